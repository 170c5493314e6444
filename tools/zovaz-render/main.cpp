// zovaz-render: draws the cat's overlay for one moment into a PNG.
//
//   zovaz-render --fixture FILE.json --out cat.png [--backdrop]
//   zovaz-render --sim SECONDS [--seed N] [--feed] --out cat.png [--backdrop]
//   ... [--lang tr|en|es|fr|zh|hi] [--screen-width PX] [--icon-size PX]
//
// A fixture sets the model directly (state, place, toys, food, effects, modes;
// see README.md); --sim runs the cat on virtual time from a fresh start instead
// (--feed pours food first). The language, the screen's width and the Dock's
// icon size (the cat's scale as the Dock reading sets it) override the
// fixture's. The same arguments always give the same picture.
#include "OverlayStage.h"

#include "app/localisation/L10n.h"
#include "app/shell/DockScanner.h"
#include "platform/core/CommandLine.h"

#include <QGuiApplication>

#include <cstdio>

using namespace zovaz;

int main(int argc, char** argv) {
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Draws the cat's overlay for one moment into a PNG."));
    const QCommandLineOption fixture(QStringLiteral("fixture"), QStringLiteral("Model state to draw (JSON)."), QStringLiteral("FILE"));
    const QCommandLineOption sim(QStringLiteral("sim"), QStringLiteral("Run the cat this many virtual seconds, then draw."),
                                 QStringLiteral("SECONDS"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Random seed for --sim."), QStringLiteral("N"),
                                  QStringLiteral("1"));
    const QCommandLineOption feed(QStringLiteral("feed"), QStringLiteral("With --sim: feed the cat at the start."));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("PNG file to write."), QStringLiteral("FILE"));
    const QCommandLineOption backdrop(QStringLiteral("backdrop"), QStringLiteral("Draw over a grey desktop and Dock."));
    const QCommandLineOption lang(QStringLiteral("lang"), QStringLiteral("Language code."), QStringLiteral("CODE"), QStringLiteral("tr"));
    const QCommandLineOption screenWidth(QStringLiteral("screen-width"), QStringLiteral("Width of the screen (the panel) in pixels."),
                                         QStringLiteral("PX"));
    const QCommandLineOption iconSize(QStringLiteral("icon-size"),
                                      QStringLiteral("Size of the Dock's icons in pixels: the cat's scale as the Dock reading sets it."),
                                      QStringLiteral("PX"));
    p.addOptions({fixture, sim, seed, feed, out, backdrop, lang, screenWidth, iconSize});
    if (const auto answered = answerCommandLine(p, argc, argv, QtOptions::gui))
        return *answered;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zovaz-render"));

    if (!p.isSet(out) || p.isSet(fixture) == p.isSet(sim)) {
        std::fprintf(stderr, "zovaz-render: give --out and exactly one of --fixture and --sim\n");
        return 2;
    }
    bool ok = false;
    const quint64 s = p.value(seed).toULongLong(&ok);
    if (!ok) {
        std::fprintf(stderr, "zovaz-render: --seed must be a whole number\n");
        return 2;
    }
    if (!L10n::fromRawValue(p.value(lang)) || p.value(lang) == QLatin1String("auto")) {
        std::fprintf(stderr, "zovaz-render: --lang must be one of tr, en, es, fr, zh, hi\n");
        return 2;
    }
    QJsonObject overrides;
    if (p.isSet(screenWidth)) {
        const double w = p.value(screenWidth).toDouble(&ok);
        if (!ok || w < 100 || w > 16384) {
            std::fprintf(stderr, "zovaz-render: --screen-width must be a number of pixels from 100 to 16384\n");
            return 2;
        }
        overrides.insert(QStringLiteral("screenWidth"), w);
    }
    if (p.isSet(iconSize)) {
        const auto scale = DockScanner::scaleForIconWidth(p.value(iconSize).toDouble(&ok));
        if (!ok || !scale) {
            std::fprintf(stderr, "zovaz-render: --icon-size must be a number of pixels above 10\n");
            return 2;
        }
        overrides.insert(QStringLiteral("scale"), *scale);
    }
    OverlayStage stage(s);
    // Drawn as the app draws on a screen of one pixel a point.
    stage.overlay->setDeviceScale(1.0);
    stage.profile->setLanguage(p.value(lang));
    QString error;
    if (p.isSet(fixture)) {
        auto f = OverlayStage::readFixture(p.value(fixture), &error);
        if (f)
            for (auto it = overrides.begin(); it != overrides.end(); ++it)
                f->insert(it.key(), it.value());
        if (!f || !stage.apply(*f, &error)) {
            std::fprintf(stderr, "zovaz-render: %s\n", qPrintable(error));
            return 1;
        }
    } else {
        const double seconds = p.value(sim).toDouble(&ok);
        if (!ok || seconds < 0 || seconds > 86400 * 7) {
            std::fprintf(stderr, "zovaz-render: --sim must be a number of seconds from 0 to 604800\n");
            return 2;
        }
        if (overrides.contains(QStringLiteral("screenWidth")))
            stage.cat->setScreenWidth(overrides.value(QStringLiteral("screenWidth")).toDouble());
        if (overrides.contains(QStringLiteral("scale")))
            stage.cat->scale = overrides.value(QStringLiteral("scale")).toDouble();
        if (p.isSet(feed))
            stage.cat->feed(25);
        stage.run(seconds);
    }
    stage.fitPanelToBubble();
    if (!stage.picture(p.isSet(backdrop)).save(p.value(out), "PNG")) {
        std::fprintf(stderr, "zovaz-render: cannot write %s\n", qPrintable(p.value(out)));
        return 1;
    }
    return 0;
}
