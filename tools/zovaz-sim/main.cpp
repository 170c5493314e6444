// zovaz-sim: runs the cat model headless on virtual time and prints what it
// does, so behaviour can be looked at and two runs compared line by line.
//
//   zovaz-sim [--seed N] [--hours H] [--every S] [--hunger V] [--hygiene V]
//             [--energy V] [--happiness V] [--sleeping] [--relaxed]
//
// Prints one "needs" line every S virtual seconds (and at the start and end)
// and one "state" line for every state the cat is set to. The same arguments
// give the same output.
#include "app/activities/Extras.h"
#include "app/cat/CatBrain.h"
#include "app/cat/Profile.h"
#include "app/partner/PartnerService.h"
#include "platform/core/Clock.h"
#include "platform/core/Defaults.h"
#include "platform/core/Random.h"
#include "platform/core/Scheduler.h"
#include "platform/sim/MemoryLoginItem.h"
#include "platform/sim/RecordingWidgetHost.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

using namespace zovaz;

namespace {

constexpr double start = 1'800'000'000.0; // a fixed virtual start

struct Options {
    quint64 seed = 1;
    double hours = 2;
    double every = 600;
    std::optional<double> hunger, hygiene, energy, happiness;
    bool sleeping = false;
    bool relaxed = false;
};

bool parse(const QCoreApplication& app, Options& o) {
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Runs the cat model on virtual time and prints its needs and states."));
    p.addHelpOption();
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Random seed."), QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption hours(QStringLiteral("hours"), QStringLiteral("Virtual time to run."), QStringLiteral("H"), QStringLiteral("2"));
    const QCommandLineOption every(QStringLiteral("every"), QStringLiteral("Seconds between needs lines."), QStringLiteral("S"), QStringLiteral("600"));
    const QCommandLineOption hunger(QStringLiteral("hunger"), QStringLiteral("Starting hunger."), QStringLiteral("V"));
    const QCommandLineOption hygiene(QStringLiteral("hygiene"), QStringLiteral("Starting hygiene."), QStringLiteral("V"));
    const QCommandLineOption energy(QStringLiteral("energy"), QStringLiteral("Starting energy."), QStringLiteral("V"));
    const QCommandLineOption happiness(QStringLiteral("happiness"), QStringLiteral("Starting happiness."), QStringLiteral("V"));
    const QCommandLineOption sleeping(QStringLiteral("sleeping"), QStringLiteral("Start asleep."));
    const QCommandLineOption relaxed(QStringLiteral("relaxed"), QStringLiteral("Relaxed mode: the needs do not fall."));
    p.addOptions({seed, hours, every, hunger, hygiene, energy, happiness, sleeping, relaxed});
    p.process(app);

    bool ok = true;
    auto number = [&](const QCommandLineOption& opt, double lo, double hi) {
        bool good = false;
        const double v = p.value(opt).toDouble(&good);
        if (!good || !(v >= lo && v <= hi)) {
            std::fprintf(stderr, "zovaz-sim: --%s must be a number from %g to %g\n",
                         qPrintable(opt.names().first()), lo, hi);
            ok = false;
        }
        return v;
    };
    auto need = [&](const QCommandLineOption& opt) -> std::optional<double> {
        if (!p.isSet(opt))
            return std::nullopt;
        return number(opt, 0, 100);
    };
    o.seed = quint64(number(seed, 0, 9e15));
    o.hours = number(hours, 0, 24 * 30);
    o.every = number(every, 1, 1e9);
    o.hunger = need(hunger);
    o.hygiene = need(hygiene);
    o.energy = need(energy);
    o.happiness = need(happiness);
    o.sleeping = p.isSet(sleeping);
    o.relaxed = p.isSet(relaxed);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zovaz-sim"));
    Options o;
    if (!parse(app, o))
        return 2;

    ManualClock clock(start);
    ManualScheduler scheduler(clock);
    Random random(o.seed);
    Defaults defaults; // in memory: nothing of the user's is read or written
    Defaults::setShared(&defaults);
    MemoryLoginItem login;
    Profile profile(defaults, clock, login);
    Extras extras(defaults);
    extras.setRelaxed(o.relaxed);
    PartnerService partner;
    RecordingWidgetHost widget;

    CatBrain cat(CatServices{
        .clock = clock,
        .scheduler = scheduler,
        .random = random,
        .defaults = &defaults,
        .profile = &profile,
        .extras = &extras,
        .partner = &partner,
        .widgetHost = &widget,
        .stateFiles = {},
        .soundCue = {},
        .pasteboardChangeCount = {},
    });

    auto stamp = [&] { return clock.now() - start; };
    auto printNeeds = [&] {
        std::printf("%10.3f needs hunger=%.3f hygiene=%.3f energy=%.3f happiness=%.3f x=%.1f\n", stamp(),
                    cat.hunger(), cat.hygiene(), cat.energy(), cat.happiness(), cat.x());
    };
    auto printState = [&] {
        std::printf("%10.3f state %s for %.3f\n", stamp(), qPrintable(catStateName(cat.state)), cat.stateDuration);
    };

    if (o.hunger) cat.hunger = *o.hunger;
    if (o.hygiene) cat.hygiene = *o.hygiene;
    if (o.energy) cat.energy = *o.energy;
    if (o.happiness) cat.happiness = *o.happiness;
    if (o.sleeping)
        cat.setState(CatState::sleeping, 0);

    // Every call of setState restarts stateStart, also for the same state.
    double seenStart = cat.stateStart;
    CatState seenState = cat.state;
    QObject::connect(&cat, &CatBrain::changed, [&] {
        if (cat.stateStart != seenStart || cat.state != seenState) {
            seenStart = cat.stateStart;
            seenState = cat.state;
            printState();
        }
    });

    std::printf("# zovaz-sim seed=%llu hours=%g\n", static_cast<unsigned long long>(o.seed), o.hours);
    printNeeds();
    printState();
    cat.startTimers();
    scheduler.repeat(o.every, printNeeds);
    scheduler.advance(o.hours * 3600);
    if (std::fmod(o.hours * 3600, o.every) != 0)
        printNeeds();
    std::printf("# widget reloads=%d\n", widget.reloads);
    Defaults::setShared(nullptr);
    return 0;
}
