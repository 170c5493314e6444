// zovaz-sim: runs the cat model headless on virtual time and prints what it
// does, so behaviour can be looked at and two runs compared line by line.
//
//   zovaz-sim [--seed N] [--hours H] [--every S] [--hunger V] [--hygiene V]
//             [--energy V] [--happiness V] [--sleeping] [--relaxed]
//             [--dock FILE] [--script FILE] [--actions N] [--birthday M-D]
//             [--start YYYY-MM-DD] [--trace] [--frame-loop]
//
// Prints one "needs" line every S virtual seconds (and at the start and end)
// and one "state" line for every state the cat is set to. The same arguments
// give the same output.
//
// --dock reads the walking range, the Trash and the Dock icons from a small
// JSON fixture: {"screenWidth": 1440, "minX": 70, "maxX": 1400, "trashX": 1360,
// "icons": [{"title": "Files", "x": 200}, ...]}.
// --script plays user actions at given virtual seconds, one per line:
//   <seconds> <action> [arguments]      (# starts a comment)
// with the actions feed, pet, bath, sleep, ball, yarn, toy wand|laser|none,
// pickup <x> <height>, drop, focus on|off, carrier on|off, edit on|off,
// furniture bed|post|tree, quit [<icon x>] and weather
// clear|cloudy|fog|rain|snow|storm <degrees> [<city>]; the notification popups
// the cat climbs: popup <x> <y> <width> <height> (points, y down from the top
// of the screen), popup remove (the newest) and popup clear; and the desktop's
// services, which reach the cat through the same wiring as in the app:
// music on|off [<track id>] (a player's report: playing or paused), track (the
// player plays a new track), music leave (the playing player leaves), network
// on|off, battery <percent> ac|battery, calendar <seconds ahead> [allday]
// [<title>] (an event in the calendar; the watcher finds it on its poll),
// suspend and resume (the machine goes to sleep and wakes); the application in
// front: front <desktop id> [full] (full: its window fills the screen) or front
// none, and a copy made in it: copy text|image.
// --actions adds about N random user actions per virtual hour.
// --birthday sets the cat's birthday (month-day).
// --start begins the run at 10:10 local time on that day (the season decides
// the leaf pile and the seasonal acts); otherwise on a fixed January day.
// The cat's hobbies and scenes can be started by script too: hobby <0-4>
// (book, headphones, yarn ball, box, snowman), leafpile, and
// act snowman|snowball|icecream|sunbathe|flower.
//
// The cat's own side activities run as in the app; its weather fetches get a
// random report, and its rare moments are told as the album tells them (the
// bubble only: no picture is taken). The run ends with a line counting the bunny's visits, the
// cuckoo chimes, the DJ runs, the focus rewards, the weather reactions and the
// birthdays, then one counting the guests, the games of hide-and-seek and the
// games in which the pointer found the cat, then one counting the app roles and
// the clipboard clips.
// --trace also prints the actions, the effects, the speech bubbles and the
// cat's position.
// --frame-loop ticks the cat from the application's frame loop, which lets
// pass the frames in which the cat says nothing would change (on the same
// instants as the every-frame run, so the two runs print the same); the end
// then adds a line counting the frames run and let pass.
//
// After every tick the run checks that the needs stay within 0 to 100, that
// nothing is NaN, and that the cat, the ball and the mouse stay within the
// walking range (the cat may stand up to 120 beyond an end to use a cat tree
// there, and a stay on the popups takes it up to 110 beyond the screen's
// right edge; the ball rolls up to 20 beyond), that the bunny and the
// turntable stay on the Dock, that the cat is hidden only during a chime or a
// game (never both), that a guest stays near the Dock and that the hiding
// cat's tail shows only while it hides, over a place on the walking range.
// The laptop and a clip's stops lie within the walking range, and a role's
// laptop comes only with its role.
// A broken rule is printed and the run exits with status 1.
#include "LifeActivities.h"
#include "app/activities/LifeServices.h"
#include "app/activities/Moments.h"
#include "app/shell/NotificationWatch.h"
#include "platform/core/CommandLine.h"
#include "platform/core/FrameLoop.h"
#include "platform/sim/ScriptedClipboard.h"
#include "platform/sim/ScriptedFrontWindow.h"
#include "platform/sim/ScriptedLifeServices.h"
#include "platform/sim/ScriptedPopups.h"
#include "tests/support/SimCatWorld.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstdio>
#include <map>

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
    QString dock;
    QString script;
    double actionsPerHour = 0;
    int birthMonth = 0;
    int birthDay = 0;
    bool trace = false;
    bool frameLoop = false;
    std::optional<double> startAt;
};

// Nothing when the run goes on with `o`; else the exit status.
std::optional<int> parse(int argc, char** argv, Options& o) {
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Runs the cat model on virtual time and prints its needs and states."));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Random seed."), QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption hours(QStringLiteral("hours"), QStringLiteral("Virtual time to run."), QStringLiteral("H"),
                                   QStringLiteral("2"));
    const QCommandLineOption every(QStringLiteral("every"), QStringLiteral("Seconds between needs lines."), QStringLiteral("S"),
                                   QStringLiteral("600"));
    const QCommandLineOption hunger(QStringLiteral("hunger"), QStringLiteral("Starting hunger."), QStringLiteral("V"));
    const QCommandLineOption hygiene(QStringLiteral("hygiene"), QStringLiteral("Starting hygiene."), QStringLiteral("V"));
    const QCommandLineOption energy(QStringLiteral("energy"), QStringLiteral("Starting energy."), QStringLiteral("V"));
    const QCommandLineOption happiness(QStringLiteral("happiness"), QStringLiteral("Starting happiness."), QStringLiteral("V"));
    const QCommandLineOption sleeping(QStringLiteral("sleeping"), QStringLiteral("Start asleep."));
    const QCommandLineOption relaxed(QStringLiteral("relaxed"), QStringLiteral("Relaxed mode: the needs do not fall."));
    const QCommandLineOption dock(QStringLiteral("dock"), QStringLiteral("Dock fixture (JSON)."), QStringLiteral("FILE"));
    const QCommandLineOption script(QStringLiteral("script"), QStringLiteral("User actions at given seconds."), QStringLiteral("FILE"));
    const QCommandLineOption actions(QStringLiteral("actions"), QStringLiteral("Random user actions per hour."), QStringLiteral("N"),
                                     QStringLiteral("0"));
    const QCommandLineOption birthday(QStringLiteral("birthday"), QStringLiteral("The cat's birthday."), QStringLiteral("M-D"));
    const QCommandLineOption trace(QStringLiteral("trace"), QStringLiteral("Also print actions, effects and positions."));
    const QCommandLineOption frameLoop(QStringLiteral("frame-loop"), QStringLiteral("Tick the cat from the frame loop."));
    const QCommandLineOption startDay(QStringLiteral("start"), QStringLiteral("The day the run begins."), QStringLiteral("YYYY-MM-DD"));
    p.addOptions({seed, hours, every, hunger, hygiene, energy, happiness, sleeping, relaxed, dock, script, actions, birthday, trace,
                  startDay, frameLoop});
    if (const auto answered = answerCommandLine(p, argc, argv))
        return answered;

    bool ok = true;
    auto number = [&](const QCommandLineOption& opt, double lo, double hi) {
        bool good = false;
        const double v = p.value(opt).toDouble(&good);
        if (!good || !(v >= lo && v <= hi)) {
            std::fprintf(stderr, "zovaz-sim: --%s must be a number from %g to %g\n", qPrintable(opt.names().first()), lo, hi);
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
    o.dock = p.value(dock);
    o.script = p.value(script);
    o.actionsPerHour = number(actions, 0, 3600);
    o.trace = p.isSet(trace);
    o.frameLoop = p.isSet(frameLoop);
    if (p.isSet(birthday)) {
        const QStringList parts = p.value(birthday).split(u'-');
        o.birthMonth = parts.value(0).toInt();
        o.birthDay = parts.value(1).toInt();
        if (parts.size() != 2 || o.birthMonth < 1 || o.birthMonth > 12 || o.birthDay < 1 || o.birthDay > 31) {
            std::fprintf(stderr, "zovaz-sim: --birthday must be month-day, e.g. 3-14\n");
            ok = false;
        }
    }
    if (p.isSet(startDay)) {
        const QDate day = QDate::fromString(p.value(startDay), Qt::ISODate);
        if (!day.isValid()) {
            std::fprintf(stderr, "zovaz-sim: --start must be a date, e.g. 2026-11-27\n");
            ok = false;
        } else {
            o.startAt = double(QDateTime(day, QTime(10, 10)).toSecsSinceEpoch());
        }
    }
    return ok ? std::nullopt : std::optional<int>(2);
}

// The Dock fixture.
bool loadDock(const QString& path, CatBrain& cat) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "zovaz-sim: cannot read %s\n", qPrintable(path));
        return false;
    }
    const auto doc = QJsonDocument::fromJson(file.readAll());
    if (!doc.isObject()) {
        std::fprintf(stderr, "zovaz-sim: %s is not a JSON object\n", qPrintable(path));
        return false;
    }
    const auto o = doc.object();
    cat.setScreenWidth(o.value(QStringLiteral("screenWidth")).toDouble(cat.dock.screenWidth));
    CatBrain::DockReading reading;
    reading.scale = cat.scale;
    reading.minX = o.value(QStringLiteral("minX")).toDouble(cat.dock.minX);
    reading.maxX = o.value(QStringLiteral("maxX")).toDouble(cat.dock.maxX);
    if (o.contains(QStringLiteral("trashX")))
        reading.trashX = o.value(QStringLiteral("trashX")).toDouble();
    if (!(reading.minX < reading.maxX) || !std::isfinite(reading.minX) || !std::isfinite(reading.maxX)) {
        std::fprintf(stderr, "zovaz-sim: the walking range of %s is empty\n", qPrintable(path));
        return false;
    }
    for (const auto& v : o.value(QStringLiteral("icons")).toArray()) {
        const auto icon = v.toObject();
        const QString title = icon.value(QStringLiteral("title")).toString();
        const double x = icon.value(QStringLiteral("x")).toDouble();
        if (title.isEmpty() || !std::isfinite(x))
            continue;
        reading.icons.push_back(DockIcon::make(title, {}, x, QRectF(x - 24, 0, 48, 48)));
    }
    cat.applyDockReading(std::move(reading));
    return true;
}

struct Action {
    QString name;
    QStringList args;
};

bool loadScript(const QString& path, std::multimap<double, Action>& out) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "zovaz-sim: cannot read %s\n", qPrintable(path));
        return false;
    }
    int line = 0;
    while (!file.atEnd()) {
        ++line;
        QString text = QString::fromUtf8(file.readLine());
        text = text.left(text.indexOf(u'#') < 0 ? text.size() : text.indexOf(u'#')).trimmed();
        if (text.isEmpty())
            continue;
        QStringList words = text.split(u' ', Qt::SkipEmptyParts);
        bool good = false;
        const double at = words.takeFirst().toDouble(&good);
        if (!good || at < 0 || words.isEmpty()) {
            std::fprintf(stderr, "zovaz-sim: %s:%d: expected <seconds> <action>\n", qPrintable(path), line);
            return false;
        }
        const QString name = words.takeFirst();
        out.emplace(at, Action{name, words});
    }
    return true;
}

std::optional<WeatherInfo::Kind> weatherKind(const QString& word) {
    static const std::map<QString, WeatherInfo::Kind> kinds = {
        {QStringLiteral("clear"), WeatherInfo::Kind::clear}, {QStringLiteral("cloudy"), WeatherInfo::Kind::cloudy},
        {QStringLiteral("fog"), WeatherInfo::Kind::fog},     {QStringLiteral("rain"), WeatherInfo::Kind::rain},
        {QStringLiteral("snow"), WeatherInfo::Kind::snow},   {QStringLiteral("storm"), WeatherInfo::Kind::storm},
    };
    const auto it = kinds.find(word);
    if (it == kinds.end())
        return std::nullopt;
    return it->second;
}

// The desktop's services as scripted by the actions.
struct SimServices {
    ScriptedNetwork network;
    ScriptedMusic music;
    ScriptedBattery battery;
    ScriptedCalendar calendar;
    // The application in front and the clipboard, for the app roles and clips.
    ScriptedFrontWindow front;
    ScriptedClipboard clipboard;
    QString track = QStringLiteral("track-1");
    int tracks = 1;
};

// Carries out one action; false for one it does not know.
bool perform(CatBrain& cat, ScriptedPopups& popups, SimServices& sv, LifeServices& life, const Action& a) {
    bool lifeAction = false;
    if (const bool done = sim::performLifeAction(cat, a.name, a.args, lifeAction); lifeAction)
        return done;
    const auto arg = [&](int i, double fallback) {
        bool good = false;
        const double v = i < a.args.size() ? a.args[i].toDouble(&good) : fallback;
        return good && std::isfinite(v) ? v : fallback;
    };
    const bool on = a.args.value(0) != QStringLiteral("off");
    if (a.name == QStringLiteral("feed"))
        cat.feed(25);
    else if (a.name == QStringLiteral("pet"))
        cat.pet();
    else if (a.name == QStringLiteral("bath"))
        cat.takeBath();
    else if (a.name == QStringLiteral("sleep"))
        cat.toggleSleep();
    else if (a.name == QStringLiteral("ball"))
        cat.throwBall(false);
    else if (a.name == QStringLiteral("yarn"))
        cat.throwBall(true);
    else if (a.name == QStringLiteral("toy")) {
        const auto mode = toyModeFromText(a.args.value(0));
        if (!mode)
            return false;
        cat.setToyMode(*mode);
    } else if (a.name == QStringLiteral("pickup")) {
        cat.beginHold();
        cat.dragHeld(arg(0, cat.x), arg(1, 100));
    } else if (a.name == QStringLiteral("drop"))
        cat.releaseHold();
    else if (a.name == QStringLiteral("focus"))
        cat.setFocusMode(on);
    else if (a.name == QStringLiteral("carrier"))
        cat.setCarrier(on);
    else if (a.name == QStringLiteral("edit"))
        cat.setEditMode(on);
    else if (a.name == QStringLiteral("furniture")) {
        const auto kind = furnitureKindFromText(a.args.value(0));
        if (!kind)
            return false;
        cat.addFurniture(*kind);
    } else if (a.name == QStringLiteral("quit")) {
        std::optional<double> from;
        if (!a.args.isEmpty())
            from = arg(0, cat.x);
        cat.dropQuitFish(from, 20);
    } else if (a.name == QStringLiteral("music")) {
        if (a.args.value(0) == QStringLiteral("leave"))
            sv.music.playerLeft();
        else {
            if (a.args.size() > 1)
                sv.track = a.args[1];
            sv.music.report(on ? QStringLiteral("Playing") : QStringLiteral("Paused"), sv.track);
        }
    } else if (a.name == QStringLiteral("track")) {
        sv.track = QStringLiteral("track-%1").arg(++sv.tracks);
        sv.music.report(QStringLiteral("Playing"), sv.track);
    } else if (a.name == QStringLiteral("network"))
        sv.network.report(on);
    else if (a.name == QStringLiteral("battery")) {
        const QString source = a.args.value(1);
        if (a.args.isEmpty() || (source != QStringLiteral("ac") && source != QStringLiteral("battery")))
            return false;
        sv.battery.reading = BatteryReading{std::clamp(int(arg(0, 100)), 0, 100), source == QStringLiteral("ac")};
        life.checkBattery();
    } else if (a.name == QStringLiteral("calendar")) {
        const bool allDay = a.args.value(1) == QStringLiteral("allday");
        sv.calendar.all.push_back(CalendarEvent{QStringLiteral("event-%1").arg(sv.calendar.all.size() + 1),
                                                a.args.mid(allDay ? 2 : 1).join(u' '), cat.now() + std::max(0.0, arg(0, 60)), allDay});
    } else if (a.name == QStringLiteral("suspend"))
        cat.willSuspend();
    else if (a.name == QStringLiteral("resume"))
        cat.didResume();
    else if (a.name == QStringLiteral("weather")) {
        const auto kind = weatherKind(a.args.value(0));
        if (!kind)
            return false;
        cat.setWeather(WeatherInfo{int(arg(1, 20)), *kind, a.args.mid(2).join(u' ')});
    } else if (a.name == QStringLiteral("popup")) {
        const QString what = a.args.value(0);
        if (what == QStringLiteral("clear"))
            popups.frames.clear();
        else if (what == QStringLiteral("remove")) {
            if (!popups.frames.empty())
                popups.frames.pop_back();
        } else if (a.args.size() == 4)
            popups.frames.emplace_back(arg(0, 0), arg(1, 0), arg(2, 0), arg(3, 0));
        else
            return false;
    } else if (a.name == QStringLiteral("front")) {
        const QString id = a.args.value(0);
        if (id.isEmpty())
            return false;
        if (id == QStringLiteral("none"))
            sv.front.setFront(QString(), 0);
        else
            sv.front.setFront(id, 4242, a.args.value(1) == QStringLiteral("full"));
    } else if (a.name == QStringLiteral("copy")) {
        const QString what = a.args.value(0);
        if (what == QStringLiteral("text"))
            sv.clipboard.copy({QStringLiteral("text/plain"), QStringLiteral("UTF8_STRING")});
        else if (what == QStringLiteral("image"))
            sv.clipboard.copy({QStringLiteral("image/png")});
        else
            return false;
    } else
        return false;
    return true;
}

// One random user action, and the follow-up it needs (letting go of the cat,
// putting the toy away, ending focus) some seconds later.
void randomAction(Random& r, const CatBrain& cat, double now, std::multimap<double, Action>& plan) {
    const int pick = int(r.integer(0, 16));
    auto later = [&](double lo, double hi, Action a) { plan.emplace(now + r.uniform(lo, hi), std::move(a)); };
    switch (pick) {
    case 0: plan.emplace(now, Action{QStringLiteral("feed"), {}}); break;
    case 1: plan.emplace(now, Action{QStringLiteral("pet"), {}}); break;
    case 2: plan.emplace(now, Action{QStringLiteral("bath"), {}}); break;
    case 3: plan.emplace(now, Action{QStringLiteral("sleep"), {}}); break;
    case 4: plan.emplace(now, Action{QStringLiteral("ball"), {}}); break;
    case 5: plan.emplace(now, Action{QStringLiteral("yarn"), {}}); break;
    case 6:
        plan.emplace(now, Action{QStringLiteral("toy"), {r.chance(0.5) ? QStringLiteral("wand") : QStringLiteral("laser")}});
        later(10, 90, Action{QStringLiteral("toy"), {QStringLiteral("none")}});
        break;
    case 7: {
        const double x = r.uniform(cat.dock.minX, cat.dock.maxX);
        const double h = r.uniform(0, 300);
        plan.emplace(now, Action{QStringLiteral("pickup"), {QString::number(x), QString::number(h)}});
        later(0.5, 4, Action{QStringLiteral("drop"), {}});
        break;
    }
    case 8:
        plan.emplace(now, Action{QStringLiteral("focus"), {QStringLiteral("on")}});
        // Half the periods are cut short; the others run to their reward.
        if (r.chance(0.5))
            later(60, 1800, Action{QStringLiteral("focus"), {QStringLiteral("off")}});
        break;
    case 9: {
        static const QString kinds[] = {QStringLiteral("bed"), QStringLiteral("post"), QStringLiteral("tree")};
        if (cat.furniture->size() < 6)
            plan.emplace(now, Action{QStringLiteral("furniture"), {kinds[r.integer(0, 2)]}});
        break;
    }
    case 10: plan.emplace(now, Action{QStringLiteral("quit"), {}}); break;
    case 11: {
        static const QString kinds[] = {QStringLiteral("clear"), QStringLiteral("cloudy"), QStringLiteral("fog"),
                                        QStringLiteral("rain"),  QStringLiteral("snow"),   QStringLiteral("storm")};
        plan.emplace(now, Action{QStringLiteral("weather"), {kinds[r.integer(0, 5)], QString::number(r.integer(-10, 35))}});
        break;
    }
    case 12:
        plan.emplace(now, Action{QStringLiteral("music"), {QStringLiteral("on")}});
        later(30, 200, Action{QStringLiteral("track"), {}});
        later(60, 600, Action{QStringLiteral("music"), {QStringLiteral("off")}});
        break;
    case 13: {
        // A popup at the top right of the screen for a while.
        const double w = r.uniform(250, 400), h = r.uniform(50, 140);
        const double x = cat.dock.screenWidth - w - r.uniform(0, 60), y = r.uniform(30, 300);
        plan.emplace(now,
                     Action{QStringLiteral("popup"), {QString::number(x), QString::number(y), QString::number(w), QString::number(h)}});
        later(3, 120, Action{QStringLiteral("popup"), {QStringLiteral("clear")}});
        break;
    }
    case 14: {
        // Another application comes to the front for a while.
        static const QStringList apps[] = {{QStringLiteral("code")},
                                           {QStringLiteral("org.gnome.Terminal")},
                                           {QStringLiteral("firefox"), QStringLiteral("full")},
                                           {QStringLiteral("thunderbird")},
                                           {QStringLiteral("spotify")},
                                           {QStringLiteral("org.gnome.Nautilus")},
                                           {QStringLiteral("zovaz")}};
        plan.emplace(now, Action{QStringLiteral("front"), apps[r.integer(0, 6)]});
        later(20, 900, Action{QStringLiteral("front"), {QStringLiteral("none")}});
        break;
    }
    case 15: plan.emplace(now, Action{QStringLiteral("copy"), {r.chance(0.3) ? QStringLiteral("image") : QStringLiteral("text")}}); break;
    default:
        plan.emplace(now, Action{QStringLiteral("carrier"), {QStringLiteral("on")}});
        later(30, 300, Action{QStringLiteral("carrier"), {QStringLiteral("off")}});
        break;
    }
}

// The rules every tick must keep; the first broken one, or empty.
QString brokenRule(const CatBrain& cat) {
    const double needs[] = {cat.hunger, cat.hygiene, cat.energy, cat.happiness};
    for (double v : needs)
        if (!(v >= 0 && v <= 100))
            return QStringLiteral("a need left 0 to 100: %1").arg(v);
    if (!std::isfinite(cat.x) || !std::isfinite(cat.heldY) || !std::isfinite(cat.motion.walkTarget))
        return QStringLiteral("the cat's position is not a number");
    const double rightEdge = cat.dock.screenWidth / std::max(0.1, cat.scale());
    if (cat.x < cat.dock.minX - 120 || cat.x > std::max(cat.dock.maxX + 120, rightEdge + 110))
        return QStringLiteral("the cat left the walking range: x=%1").arg(cat.x);
    if (cat.ball->has_value()) {
        const Ball& b = *cat.ball();
        if (!std::isfinite(b.x) || !std::isfinite(b.y) || !std::isfinite(b.vx) || !std::isfinite(b.vy))
            return QStringLiteral("the ball is not a number");
        if (b.x < cat.dock.minX - 20 - 1e-6 || b.x > cat.dock.maxX + 20 + 1e-6 || b.y < 0)
            return QStringLiteral("the ball left its range: x=%1 y=%2").arg(b.x).arg(b.y);
    }
    if (cat.mouse->has_value()) {
        const double m = cat.mouse()->x;
        if (!std::isfinite(m) || m < cat.dock.minX - 1e-6 || m > cat.dock.maxX + 1e-6)
            return QStringLiteral("the mouse left the walking range: x=%1").arg(m);
    }
    for (const auto& f : cat.furniture.get())
        if (!std::isfinite(f.x) || !(f.fill >= 0 && f.fill <= 100))
            return QStringLiteral("a piece of furniture is broken: x=%1 fill=%2").arg(f.x).arg(f.fill);
    if (cat.bunny->has_value()) {
        const Bunny& b = *cat.bunny();
        // The play swings 120 either side of the treat, which lies 60 inside.
        if (!std::isfinite(b.x) || b.x < cat.dock.minX - 60 - 1e-6 || b.x > cat.dock.maxX + 60 + 1e-6 ||
            b.cageX < cat.dock.minX + 60 - 1e-6 || b.cageX > std::max(cat.dock.minX + 61, cat.dock.maxX - 60) + 1e-6)
            return QStringLiteral("the bunny left the Dock: x=%1 house=%2").arg(b.x).arg(b.cageX);
    }
    if (cat.djProp->has_value()) {
        const double d = cat.djProp()->x;
        if (!std::isfinite(d) || d < cat.dock.minX + 60 - 1e-6 || d > cat.dock.maxX - 60 + 1e-6)
            return QStringLiteral("the turntable left the Dock: x=%1").arg(d);
    }
    if (cat.activity.djActive != cat.djProp->has_value())
        return QStringLiteral("a DJ run without its turntable");
    if (cat.catHidden && !cat.cuckoo->has_value() && !cat.hideIcon->has_value())
        return QStringLiteral("the cat is hidden with no chime or game");
    if (cat.hideIcon->has_value()) {
        if (!cat.catHidden)
            return QStringLiteral("the hiding tail is left on an icon");
        if (cat.cuckoo->has_value())
            return QStringLiteral("a chime during a game of hide-and-seek");
        if (!(cat.activity.hideX >= cat.dock.minX - 1e-6 && cat.activity.hideX <= std::max(cat.dock.minX, cat.dock.maxX) + 1e-6))
            return QStringLiteral("the hiding place is off the Dock: x=%1").arg(cat.activity.hideX);
    }
    if (cat.guest->has_value()) {
        const Guest& g = *cat.guest();
        if (!std::isfinite(g.x) || !std::isfinite(g.y) || g.x < cat.dock.minX - 60 - 30 || g.x > cat.dock.maxX + 60 + 30 || g.y < 0 ||
            g.y > 240 + 30)
            return QStringLiteral("the guest left the Dock: x=%1 y=%2").arg(g.x).arg(g.y);
    }
    if (cat.clockProp->has_value() && !(cat.clockProp()->lift >= 0))
        return QStringLiteral("the cuckoo clock is below the Dock");
    if (cat.roleProp->has_value()) {
        const double l = cat.roleProp()->x;
        if (cat.apps.activeRole != QStringLiteral("code") && cat.apps.activeRole != QStringLiteral("term"))
            return QStringLiteral("a laptop without its role");
        if (!std::isfinite(l) || l < cat.dock.minX - 1e-6 || l > cat.dock.maxX + 1e-6)
            return QStringLiteral("the laptop left the walking range: x=%1").arg(l);
    }
    if (cat.apps.clip)
        for (const double stop : cat.apps.clip->stops)
            if (!std::isfinite(stop) || stop < cat.dock.minX - 1e-6 || stop > cat.dock.maxX + 1e-6)
                return QStringLiteral("a clip's stop lies off the Dock: x=%1").arg(stop);
    if (QString rule = sim::brokenLifeRule(cat); !rule.isEmpty())
        return rule;
    return {};
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (const auto answered = parse(argc, argv, o))
        return *answered;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zovaz-sim"));

    SimCatWorld<> world(o.seed);
    ManualClock& clock = world.clock;
    const double origin = o.startAt.value_or(start);
    clock.set(origin);
    ManualScheduler& scheduler = world.scheduler;
    Random userRandom(o.seed ^ 0x5ca1ab1eULL); // the user's own chance, apart from the cat's
    Defaults::setShared(&world.defaults);
    world.extras.setRelaxed(o.relaxed);
    world.extras.setCuckooOn(true);
    if (o.birthMonth) {
        world.extras.setBirthMonth(o.birthMonth);
        world.extras.setBirthDay(o.birthDay);
    }
    world.writesStateFiles = false;
    world.recordsCues = false;
    Profile& profile = world.profile;

    // Nothing in front at first; the clipboard counts the copies of the script
    // and of the random actions.
    SimServices services;
    services.front.setFront(QString(), 0);
    CatServices catServices = world.services();
    catServices.clipboard = &services.clipboard;
    CatBrain cat(catServices);
    cat.setFrontWindows(&services.front);
    cat.usageStats = &world.usage;
    cat.introPending = false;
    setRarePhotoTaker([](CatBrain& brain, const QString&) { sayPhotoKept(brain, true); });
    // The user owns every piece of furniture, so the furniture actions place one.
    for (const char* piece : {"furn.bed", "furn.post", "furn.tree"})
        profile.addOwned(QString::fromLatin1(piece));

    if (!o.dock.isEmpty() && !loadDock(o.dock, cat))
        return 2;
    std::multimap<double, Action> plan;
    if (!o.script.isEmpty() && !loadScript(o.script, plan))
        return 2;
    // The notification popups on one screen as wide as the cat's, watched as the app does.
    ScriptedPopups popups;
    const auto screen = [&cat] {
        const QRectF frame(0, 0, cat.dock.screenWidth, cat.dock.fullHeight);
        return std::optional<ScreenInfo>(ScreenInfo{frame, frame, 1u});
    };
    NotificationWatch popupWatch(popups, cat, scheduler, clock, {screen, [&cat] { return std::optional<double>(cat.dock.fullHeight); }});
    // The desktop's services, wired to the cat as the app wires the real ones.
    profile.setCalendarOn(true);
    LifeServices life({.brain = cat,
                       .profile = profile,
                       .usage = world.usage,
                       .clock = clock,
                       .scheduler = scheduler,
                       .network = &services.network,
                       .music = &services.music,
                       .battery = &services.battery,
                       .calendar = &services.calendar,
                       .desktop = nullptr,
                       .meow = {}});
    // The pointer sweeps along the Dock and up and down while a toy is out.
    cat.setPointerProvider([&]() -> std::optional<QPointF> {
        const double t = clock.now() - origin;
        return QPointF(cat.dock.minX + (cat.dock.maxX - cat.dock.minX) * (0.5 + 0.5 * std::sin(t / 3)),
                       20 + 140 * (0.5 + 0.5 * std::sin(t / 1.7)));
    });

    // The weather fetch answers on the tick after it was asked, with a report
    // of the sim's own chance.
    std::function<void(std::optional<WeatherInfo>)> weatherAnswer;
    cat.setWeatherFetch([&](std::function<void(std::optional<WeatherInfo>)> done) { weatherAnswer = std::move(done); });
    auto answerWeather = [&] {
        if (!weatherAnswer)
            return;
        static const WeatherInfo::Kind kinds[] = {WeatherInfo::Kind::clear, WeatherInfo::Kind::cloudy, WeatherInfo::Kind::fog,
                                                  WeatherInfo::Kind::rain,  WeatherInfo::Kind::snow,   WeatherInfo::Kind::storm};
        const WeatherInfo report{int(userRandom.integer(-10, 35)), kinds[userRandom.integer(0, 5)], QStringLiteral("Izmir")};
        auto done = std::move(weatherAnswer);
        weatherAnswer = nullptr;
        done(report);
        QCoreApplication::processEvents(); // the answer reaches the cat through the event loop
    };

    auto stamp = [&] { return clock.now() - origin; };
    auto printNeeds = [&] {
        std::printf("%10.3f needs hunger=%.3f hygiene=%.3f energy=%.3f happiness=%.3f x=%.1f\n", stamp(), cat.hunger(), cat.hygiene(),
                    cat.energy(), cat.happiness(), cat.x());
    };
    auto printState = [&] {
        if (o.trace)
            std::printf("%10.3f state %s for %.3f x=%.1f\n", stamp(), qPrintable(catStateName(cat.state)), cat.motion.stateDuration,
                        cat.x());
        else
            std::printf("%10.3f state %s for %.3f\n", stamp(), qPrintable(catStateName(cat.state)), cat.motion.stateDuration);
    };

    if (o.hunger)
        cat.hunger = *o.hunger;
    if (o.hygiene)
        cat.hygiene = *o.hygiene;
    if (o.energy)
        cat.energy = *o.energy;
    if (o.happiness)
        cat.happiness = *o.happiness;
    if (o.sleeping)
        cat.setState(CatState::sleeping, 0);

    // Every call of setState restarts stateStart, also for the same state.
    double seenStart = cat.motion.stateStart;
    CatState seenState = cat.state;
    QString lastEffect;
    std::optional<QString> lastBubble;
    // Chimes and DJ runs, counted as they start.
    int chimes = 0, djRuns = 0;
    sim::LifeCounts lifeCounts;
    bool chiming = false, djOn = false;
    // Guests and games, counted as they come.
    int guests = 0, games = 0;
    QString guestSeen;
    bool gameOn = false;
    // App roles and clipboard clips, counted as they start.
    int roles = 0, clips = 0;
    bool clipOn = false;
    QString role;
    QObject::connect(&cat, &CatBrain::changed, [&] {
        lifeCounts.noticeChange(cat, stamp(), o.trace);
        if (cat.cuckoo->has_value() != chiming) {
            chiming = cat.cuckoo->has_value();
            chimes += chiming;
            if (o.trace && chiming)
                std::printf("%10.3f activity cuckoo %d\n", stamp(), cat.cuckoo()->n);
        }
        if (cat.activity.djActive != djOn) {
            djOn = cat.activity.djActive;
            djRuns += djOn;
            if (o.trace)
                std::printf("%10.3f activity dj %s\n", stamp(), djOn ? "on" : "off");
        }
        if (cat.guest->has_value() && cat.guest()->id != guestSeen) {
            guestSeen = cat.guest()->id;
            ++guests;
            if (o.trace)
                std::printf("%10.3f activity guest %s\n", stamp(), qPrintable(cat.guest()->emoji));
        }
        if (cat.hideIcon->has_value() != gameOn) {
            gameOn = cat.hideIcon->has_value();
            games += gameOn;
            if (o.trace)
                std::printf("%10.3f activity hide %s\n", stamp(), gameOn ? qPrintable(cat.hideIcon()->title) : "off");
        }
        if (cat.apps.activeRole != role) {
            role = cat.apps.activeRole;
            roles += !role.isEmpty();
            if (o.trace)
                std::printf("%10.3f activity role %s\n", stamp(), role.isEmpty() ? "none" : qPrintable(role));
        }
        if (cat.apps.clip.has_value() != clipOn) {
            clipOn = cat.apps.clip.has_value();
            clips += clipOn;
            if (o.trace)
                std::printf("%10.3f activity clip %s\n", stamp(), clipOn ? qPrintable(cat.apps.clip->kind) : "off");
        }
        if (cat.motion.stateStart != seenStart || cat.state != seenState) {
            seenStart = cat.motion.stateStart;
            seenState = cat.state;
            printState();
        }
        if (o.trace && !cat.effects->empty() && cat.effects->back().id != lastEffect) {
            const Effect& e = cat.effects->back();
            lastEffect = e.id;
            std::printf("%10.3f effect %s x=%.1f\n", stamp(), qPrintable(e.emoji), e.x);
        }
        if (o.trace && cat.bubble() != lastBubble) {
            lastBubble = cat.bubble();
            if (lastBubble)
                std::printf("%10.3f bubble %s\n", stamp(), qPrintable(*lastBubble));
        }
    });

    // Random user actions: exponential gaps, about N an hour.
    if (o.actionsPerHour > 0) {
        double t = 0;
        const double end = o.hours * 3600;
        while (true) {
            t += -std::log(1 - userRandom.randomInRange(0, 1)) * 3600 / o.actionsPerHour;
            if (t >= end)
                break;
            plan.emplace(t, Action{QStringLiteral("random"), {}});
        }
    }
    int actions = 0, unknown = 0;
    // Each planned action runs on the tick that reaches its time.
    std::function<void()> playDue = [&] {
        while (!plan.empty() && plan.begin()->first <= stamp() + 1e-9) {
            const auto node = plan.extract(plan.begin());
            const Action& a = node.mapped();
            if (a.name == QStringLiteral("random")) {
                randomAction(userRandom, cat, stamp(), plan);
                continue;
            }
            if (o.trace)
                std::printf("%10.3f action %s %s\n", stamp(), qPrintable(a.name), qPrintable(a.args.join(u' ')));
            if (perform(cat, popups, services, life, a))
                ++actions;
            else
                ++unknown;
        }
    };

    int broken = 0;
    std::printf("# zovaz-sim seed=%llu hours=%g\n", static_cast<unsigned long long>(o.seed), o.hours);
    printNeeds();
    printState();
    // The frame loop ticks the cat; the needs lines ask for the frames just
    // before them, so that they read the needs as ticked.
    FrameLoop frames(scheduler, clock);
    const double end = clock.now() + o.hours * 3600;
    double nextLine = clock.now() + o.every;
    if (o.frameLoop) {
        frames.setKeepsBeat(true);
        addCatToFrames(frames, cat);
        frames.add({[] {}, [&](double) { return std::min(nextLine, end) - 2 * FrameLoop::interval; }});
        frames.start();
        cat.startSaveTimer();
    } else {
        cat.startTimers();
    }
    popupWatch.start();
    life.startServices();
    // Created after the cat's tick with the same period: runs right after it.
    scheduler.repeat(1.0 / 30, [&] {
        const QString rule = brokenRule(cat);
        if (!rule.isEmpty()) {
            if (broken < 10)
                std::printf("%10.3f # invariant broken: %s\n", stamp(), qPrintable(rule));
            ++broken;
        }
        answerWeather();
        playDue();
    });
    scheduler.repeat(o.every, [&] {
        printNeeds();
        nextLine += o.every;
    });
    scheduler.advance(o.hours * 3600);
    if (std::fmod(o.hours * 3600, o.every) != 0)
        printNeeds();
    std::printf("# widget reloads=%d\n", world.widget.reloads);
    std::printf("# activities bunny=%lld cuckoo=%d dj=%d focus=%lld weather=%lld birthday=%d\n",
                static_cast<long long>(profile.counter(QStringLiteral("bunny"))), chimes, djRuns,
                static_cast<long long>(profile.counter(QStringLiteral("focus"))),
                static_cast<long long>(profile.counter(QStringLiteral("weather"))),
                int(world.defaults.integer(QStringLiteral("x.bdayYear"), 0) != 0));
    std::printf("# visitors guest=%d hide=%d found=%lld\n", guests, games, static_cast<long long>(profile.counter(QStringLiteral("hide"))));
    std::printf("# roles role=%d clip=%d\n", roles, clips);
    lifeCounts.print();
    if (!plan.empty() || actions || unknown)
        std::printf("# actions=%d unknown=%d\n", actions, unknown);
    std::printf(broken ? "# invariants broken=%d\n" : "# invariants kept\n", broken);
    if (o.frameLoop)
        std::printf("# frames run=%llu passed=%llu\n", static_cast<unsigned long long>(frames.frames()),
                    static_cast<unsigned long long>(frames.skipped()));
    Defaults::setShared(nullptr);
    return broken || unknown ? 1 : 0;
}
