// The animation browser ("Animasyonlar ve Eşyalar"): every prop sheet cut into
// its frames and every everyday strip of the cat, all playing.
//   zovaz-anim-browser [--skin ID]                     opens the window
//   zovaz-anim-browser [--skin ID] --out FILE [--width W] [--at SECONDS]
//                                                       draws the page into a PNG
#include "app/art/AnimBrowser.h"
#include "app/art/Skins.h"
#include "app/shell/ShellWindowsQt.h"
#include "platform/core/CommandLine.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdio>

using namespace zovaz;

// Parses the options, then takes one of two routes: with an output file named it paints the page
// once into an off-screen image and exits, otherwise it opens the browser window and runs the
// event loop. Both routes come after the skin choice is installed. The process returns 1 when the
// image can't be saved.
int main(int argc, char** argv) {
    QCommandLineParser args;
    args.setApplicationDescription(QStringLiteral(
        "Every prop sheet cut into its frames and every everyday strip of the cat, all playing: in a window, or drawn into a PNG."));
    args.addOption({QStringLiteral("skin"), QStringLiteral("The skin the cat rows show."), QStringLiteral("id")});
    args.addOption(
        {QStringLiteral("out"), QStringLiteral("Draw the page into this PNG instead of opening the window."), QStringLiteral("file")});
    args.addOption(
        {QStringLiteral("width"), QStringLiteral("The page's width (default 520)."), QStringLiteral("points"), QStringLiteral("520")});
    args.addOption({QStringLiteral("at"), QStringLiteral("The moment drawn, in seconds (default 0)."), QStringLiteral("seconds"),
                    QStringLiteral("0")});
    // An answered command line ends the process here with that exit code, before any QApplication
    // exists.
    if (const auto answered = answerCommandLine(args, argc, argv, QtOptions::gui))
        return *answered;
    QApplication app(argc, argv);

    const QString skin = args.value(QStringLiteral("skin"));
    // The lambda holds its own copy of the id; without the option the current source stays as it
    // is.
    if (!skin.isEmpty())
        setCurrentSkinIdSource([skin] { return skin; });

    if (args.isSet(QStringLiteral("out"))) {
        // Text that isn't a number converts to 0, so it ends up at the 200 minimum, as does 150.
        const AnimBrowser page(std::max(200.0, args.value(QStringLiteral("width")).toDouble()));
        // Height is rounded up so a fractional last row still fits: 640.2 gives 641 rows.
        QImage image(int(page.width()), int(std::ceil(page.height())), QImage::Format_ARGB32_Premultiplied);
        image.fill(QGuiApplication::palette().color(QPalette::Window));
        QPainter p(&image);
        page.paint(p, args.value(QStringLiteral("at")).toDouble());
        p.end();
        const QString out = args.value(QStringLiteral("out"));
        if (!image.save(out)) {
            std::fprintf(stderr, "zovaz-anim-browser: cannot write %s\n", qPrintable(out));
            return 1;
        }
        std::printf("%s\n", qPrintable(out));
        return 0;
    }

    ShellWindowsQt windows;
    windows.openBrowserWindow();
    QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);
    return app.exec();
}
