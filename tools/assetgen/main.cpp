// Turns the text sources under resources/ into the images and sounds that the
// app loads by name:
//   zovaz-assetgen <resources dir> <output dir>
// and, with --icons, the application's icon at every size of the hicolor theme
// into <output dir>/<N>x<N>/apps/zovaz.png.
// The same sources always give the same bytes.
#include "Assets.h"
#include "Icons.h"
#include "Output.h"

#include "platform/core/CommandLine.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

int main(int argc, char** argv) {
    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Turns the text sources under resources/ into the images and sounds the app loads."));
    options.addPositionalArgument(QStringLiteral("resources"), QStringLiteral("The resources folder of the source tree."));
    options.addPositionalArgument(QStringLiteral("output"), QStringLiteral("The folder the images and sounds go to."));
    const QCommandLineOption icons(QStringLiteral("icons"),
                                   QStringLiteral("Draw only the application's icon, into <output>/<N>x<N>/apps/zovaz.png at every size."));
    options.addOption(icons);
    // A value here means the command line has been dealt with, and it becomes the exit code before
    // any application object exists.
    if (const auto answered = zovaz::answerCommandLine(options, argc, argv, zovaz::QtOptions::none, 2))
        return *answered;
    QCoreApplication app(argc, argv);
    const QStringList args = options.positionalArguments();
    QTextStream err(stderr);
    if (args.size() != 2)
        return zovaz::usageError(options, QStringLiteral("give the resources folder and the output folder"));
    if (!QDir().mkpath(args[1])) {
        err << "cannot create " << args[1] << "\n";
        return 1;
    }
    if (options.isSet(icons)) {
        QString error;
        const auto drawn = assetgen::appIcons(args[0] + QStringLiteral("/art"), error);
        // One image per size, each into its own folder: size 48 goes to
        // <output>/48x48/apps/zovaz.png. The loop stops at the first failure.
        for (const auto& [size, image] : drawn) {
            const QString dir = QStringLiteral("%1/%2x%2/apps").arg(args[1]).arg(size);
            assetgen::Output out(dir);
            // The folder has to exist before the image is written, and `||` skips the write when
            // it cannot be made. In that case `out` may have no message of its own, so one is
            // built from the path.
            if (!QDir().mkpath(dir) || !out.png(QStringLiteral("zovaz"), image))
                error = out.error().isEmpty() ? QStringLiteral("cannot create ") + dir : out.error();
            if (!error.isEmpty())
                break;
        }
        // Covers both an error from appIcons and one from the loop, including when nothing was
        // drawn and the loop never ran.
        if (!error.isEmpty()) {
            err << "zovaz-assetgen: " << error << "\n";
            return 1;
        }
        return 0;
    }
    assetgen::Output out(args[1]);
    QString error;
    // The manifest is written only after everything was generated. If it fails, `error` is still
    // empty and the message comes from `out` instead.
    if (!assetgen::generateAll(args[0], out, error) || !out.writeManifest()) {
        err << "zovaz-assetgen: " << (error.isEmpty() ? out.error() : error) << "\n";
        return 1;
    }
    return 0;
}
