// Turns the text sources under resources/ into the images and sounds that the
// app loads by name:
//   zovaz-assetgen <resources dir> <output dir>
// The same sources always give the same bytes.
#include "Assets.h"
#include "Output.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() != 3) {
        err << "usage: zovaz-assetgen <resources dir> <output dir>\n";
        return 2;
    }
    if (!QDir().mkpath(args[2])) {
        err << "cannot create " << args[2] << "\n";
        return 1;
    }
    assetgen::Output out(args[2]);
    QString error;
    if (!assetgen::generateAll(args[1], out, error) || !out.writeManifest()) {
        err << "zovaz-assetgen: " << (error.isEmpty() ? out.error() : error) << "\n";
        return 1;
    }
    return 0;
}
