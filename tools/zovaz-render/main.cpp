// zovaz-render: draws the cat's overlay for one moment into a PNG.
//
//   zovaz-render --fixture FILE.json --out cat.png [--backdrop]
//   zovaz-render --sim SECONDS [--seed N] [--feed] --out cat.png [--backdrop]
//
// A fixture sets the model directly (state, place, toys, food, effects, modes;
// see README.md); --sim runs the cat on virtual time from a fresh start instead
// (--feed pours food first). The same arguments always give the same picture.
#include "OverlayStage.h"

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
    p.addOptions({fixture, sim, seed, feed, out, backdrop});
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
    OverlayStage stage(s);
    QString error;
    if (p.isSet(fixture)) {
        const auto f = OverlayStage::readFixture(p.value(fixture), &error);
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
        if (p.isSet(feed))
            stage.cat->feed(25);
        stage.run(seconds);
    }
    if (!stage.picture(p.isSet(backdrop)).save(p.value(out), "PNG")) {
        std::fprintf(stderr, "zovaz-render: cannot write %s\n", qPrintable(p.value(out)));
        return 1;
    }
    return 0;
}
