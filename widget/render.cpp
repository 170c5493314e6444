// zovaz-widget-render <folder> [scale] [languages]: draws the widget in both sizes at full,
// half and low needs and without data, in Turkish and English (or the
// comma-separated languages given), light and dark, to PNG files for review.
#include "widget/RingViews.h"

#include "platform/core/CommandLine.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QTextStream>

using namespace zovaz::widget;

// Parses the arguments, then renders each combination of size, language, theme and need twice:
// once straight to its own PNG, once as a cell of a sheet saved at the end. Exit code 1 marks a
// bad folder or scale, or a picture that fails to save.
int main(int argc, char** argv) {
    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Draws the widget in both sizes, at full, half and low needs and without data, "
                                                     "in each language, light and dark, to PNG files and one sheet."));
    options.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("Where the pictures go."));
    options.addPositionalArgument(QStringLiteral("scale"), QStringLiteral("Device pixels per point (default 1)."),
                                  QStringLiteral("[scale]"));
    options.addPositionalArgument(QStringLiteral("languages"), QStringLiteral("Comma-separated language codes (default tr,en)."),
                                  QStringLiteral("[languages]"));
    // A value here is the exit code of a run that is already finished, so no application object is
    // built for it.
    if (const auto answered = zovaz::answerCommandLine(options, argc, argv, zovaz::QtOptions::gui, 3))
        return *answered;
    // Qt reads this variable while constructing QGuiApplication, so it must be set before that.
    // Offscreen needs no display, and a platform the user has set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = options.positionalArguments();
    if (args.isEmpty())
        return zovaz::usageError(options, QStringLiteral("give the folder to draw into"));
    const QString folder = args[0];
    const qreal scale = args.size() > 1 ? args[1].toDouble() : 1;
    // Empty parts are dropped, so "tr,,en" gives two languages.
    const QStringList languages = (args.size() > 2 ? args[2] : QStringLiteral("tr,en")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (!QDir().mkpath(folder) || scale <= 0) {
        QTextStream(stderr) << "cannot write to " << folder << "\n";
        return 1;
    }
    struct Needs {
        const char* name;
        StatEntry entry;
    };
    // The sheet's width counts on four entries here; a fifth would be drawn beyond its right edge.
    const Needs needs[] = {
        {"full", {0, 100, 96, 100, 92, true}},
        {"half", {0, 52, 45, 50, 38, true}},
        {"low", {0, 18, 6, 12, 0, true}},
        {"nodata", {0, 0, 0, 0, 0, false}},
    };
    int written = 0;
    // Every picture also goes onto one sheet: a row per size, language and
    // theme, the needs from full to none across.
    const int gap = 12;
    const QSize medium = familySize(WidgetFamily::systemMedium) * scale;
    // Four columns for the needs, and four rows per language for two sizes times two themes. With
    // a 300 by 100 medium cell and two languages that is 12 + 4 * 312 = 1260 by 12 + 8 * 112 = 908
    // pixels.
    QImage sheet(gap + 4 * (medium.width() + gap), gap + 4 * int(languages.size()) * (medium.height() + gap), QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so the gaps need this fill.
    sheet.fill(QColor(128, 128, 128));
    QPainter sheetPainter(&sheet);
    int row = 0;
    for (WidgetFamily family : ZovozerStatsWidget::supportedFamilies)
        for (const QString& language : languages)
            for (const char* themeName : {"light", "dark"}) {
                int column = 0;
                for (const Needs& n : needs) {
                    StatsWidgetView view{family, n.entry, language,
                                         QLatin1String(themeName) == QLatin1String("dark") ? WidgetTheme::dark() : WidgetTheme::light()};
                    // The multi-argument arg() replaces all markers in one pass, so a "%1" inside
                    // the folder name stays as it is.
                    const QString file =
                        QStringLiteral("%1/%2-%3-%4-%5.png")
                            .arg(folder, familyName(family), QString::fromLatin1(n.name), language, QString::fromLatin1(themeName));
                    if (!view.render(scale).save(file)) {
                        QTextStream(stderr) << "cannot write " << file << "\n";
                        return 1;
                    }
                    QImage picture = view.render(scale);
                    // drawImage divides a picture's size by its pixel ratio; at ratio 2 it would
                    // fill only half the cell's width and height.
                    picture.setDevicePixelRatio(1);
                    // Cells have the medium size for both families, so a smaller picture sits at
                    // the top left of its cell.
                    sheetPainter.drawImage(gap + column * (medium.width() + gap), gap + row * (medium.height() + gap), picture);
                    ++column;
                    ++written;
                }
                ++row;
            }
    sheetPainter.end();
    sheet.save(folder + QStringLiteral("/sheet.png"));
    QTextStream(stdout) << written << " pictures in " << folder << "\n";
    return 0;
}
