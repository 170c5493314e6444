// The calendar through a real evolution-data-server on the private session
// bus: its source registry and calendar factory run in a scratch home, whose
// local calendar holds the events written below.
#include "platform/linux/EdsCalendar.h"
#include "app/life/DesktopMonitors.h"
#include "platform/core/Clock.h"
#include "platform/core/Scheduler.h"

#include "tests/support/WaitFor.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <set>

using namespace zovaz;
using zovaz::test::waitFor;

namespace {

// The cast drops any fraction of a second, and the quoted Z marks the time as UTC, so what the
// service reads does not depend on the machine's time zone.
QByteArray utc(double t) {
    return QDateTime::fromSecsSinceEpoch(qint64(t), Qt::UTC).toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
}

// `start` and `end` are whole property lines, so the caller decides between a timed DTSTART and a
// VALUE=DATE one. `extra` goes in directly before END:VEVENT and has to bring its own line ending.
QByteArray event(const QByteArray& uid, const QByteArray& summary, const QByteArray& start, const QByteArray& end,
                 const QByteArray& extra = {}) {
    return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:" + summary + "\r\n" + start + "\r\n" + end + "\r\n" +
           extra + "END:VEVENT\r\n";
}

// A set, because the order in which the service lists the events is of no interest to the
// comparison.
std::set<QString> titles(const std::vector<CalendarEvent>& events) {
    std::set<QString> out;
    for (const auto& e : events)
        out.insert(e.title);
    return out;
}

// The registry and the calendar factory in a scratch home, ended with the test.
class EdsSession {
public:
    // Declared first and so destroyed last: the destructor has ended the processes by the time the
    // directory is removed from under them.
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    std::vector<std::unique_ptr<QProcess>> processes;

    // The order matters: calendar file, environment, registry, factory. Each step relies on the
    // one before. On false the processes already started stay in the list, and the destructor ends
    // them.
    bool start(const QByteArray& calendar) {
        const QString data = home.filePath(QStringLiteral("data"));
        const QString folder = data + QStringLiteral("/evolution/calendar/system");
        QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/calendar.ics"));
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(calendar);
        // Closing flushes the events to disk before any service can open the calendar.
        file.close();
        const QList<std::pair<QString, QString>> vars = {{QStringLiteral("XDG_DATA_HOME"), data},
                                                         {QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config"))},
                                                         {QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache"))},
                                                         {QStringLiteral("HOME"), home.path()},
                                                         {QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory")}};
        // Whatever the bus starts by itself sees the same home.
        QMap<QString, QString> activation;
        for (const auto& [k, v] : vars) {
            env.insert(k, v);
            activation.insert(k, v);
        }
        QDBusMessage update =
            QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                           QStringLiteral("org.freedesktop.DBus"), QStringLiteral("UpdateActivationEnvironment"));
        // QtDBus can only put a map type into a message once it is registered; the bus expects a
        // dictionary of strings here.
        qDBusRegisterMetaType<QMap<QString, QString>>();
        update << QVariant::fromValue(activation);
        // A blocking call, so the bus has taken over the new environment before the first service
        // starts. Without a session bus it returns an error message, which ends the start before
        // the bus interface is used below.
        const QDBusMessage reply = QDBusConnection::sessionBus().call(update);
        if (reply.type() == QDBusMessage::ErrorMessage)
            return false;
        const QString libexec = QStringLiteral("/usr/libexec/");
        auto bus = QDBusConnection::sessionBus().interface();
        // Asks the bus for its names anew at every call, so it can serve as a wait condition. It
        // takes a predicate because the factory's name is matched by its beginning only.
        const auto owned = [bus](auto isName) {
            const QStringList names = bus->registeredServiceNames().value();
            return std::any_of(names.begin(), names.end(), isName);
        };
        // The registry first: the factory asks for it as it starts.
        run(libexec + QStringLiteral("evolution-source-registry"), {});
        if (!waitFor([&] { return owned(&EdsCalendar::isRegistryName); }))
            return false;
        run(libexec + QStringLiteral("evolution-calendar-factory"), {QStringLiteral("-r"), QStringLiteral("-b"), QStringLiteral("0")});
        return waitFor([&] {
            return owned([](const QString& n) { return n.startsWith(QStringLiteral("org.gnome.evolution.dataserver.Calendar")); });
        });
    }
    // A program that fails to start is not reported here: start() notices it when the expected bus
    // name does not appear in time. The error output goes to the test's own, where a service's
    // complaints can be read.
    void run(const QString& program, const QStringList& args) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(program, args);
        p->waitForStarted();
        processes.push_back(std::move(p));
    }
    // Each process gets up to 5 s to end by itself before it is killed, in the order they were
    // started.
    ~EdsSession() {
        for (auto& p : processes) {
            p->terminate();
            if (!p->waitForFinished(5000))
                p->kill();
        }
    }
};

} // namespace

TEST(EdsCalendarTest, TimedEventsOfALocalCalendarEachOnceAllDayOnesSkipped) {
    if (!QFileInfo::exists(QStringLiteral("/usr/libexec/evolution-calendar-factory")))
        GTEST_SKIP() << "evolution-data-server is not installed (tools/setup.sh)";
    // The calendar client inside this process needs the same settings backend as the services, so
    // this comes before its first use.
    qputenv("GSETTINGS_BACKEND", "memory");
    // Whole seconds, as the calendar format carries no fractions; the start times can then be
    // compared exactly below.
    const double now = double(QDateTime::currentSecsSinceEpoch());
    const QDate tomorrow = QDate::currentDate().addDays(1);
    // Local midnight, because an all-day event has a date without a time zone.
    const double tomorrowStart = double(QDateTime(tomorrow, QTime(0, 0)).toSecsSinceEpoch());
    const QByteArray day = tomorrow.toString(QStringLiteral("yyyyMMdd")).toLatin1();
    const QByteArray nextDay = tomorrow.addDays(1).toString(QStringLiteral("yyyyMMdd")).toLatin1();
    QByteArray ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Zovaz//Test//EN\r\n";
    ics += event("standup", "Standup", "DTSTART:" + utc(now + 60), "DTEND:" + utc(now + 960));
    ics += event("later", "Later", "DTSTART:" + utc(now + 600), "DTEND:" + utc(now + 900));
    // Overlaps the queried 90 s but began 10 minutes before them: only events that start inside
    // the window are wanted.
    ics += event("running", "Already running", "DTSTART:" + utc(now - 600), "DTEND:" + utc(now + 3000));
    // A weekly event whose occurrence this week starts in 45 s.
    ics += event("weekly", "Weekly", "DTSTART:" + utc(now + 45 - 7 * 86400), "DTEND:" + utc(now + 345 - 7 * 86400),
                 "RRULE:FREQ=WEEKLY;COUNT=3\r\n");
    // The end date is exclusive: one day long means the end is the day after.
    ics += event("holiday", "Holiday", "DTSTART;VALUE=DATE:" + day, "DTEND;VALUE=DATE:" + nextDay);
    ics += "END:VCALENDAR\r\n";
    EdsSession eds;
    ASSERT_TRUE(eds.start(ics));

    EdsCalendar calendar;
    EXPECT_TRUE(calendar.available());
    // Empty until the callback has run, which tells "no answer yet" from an answer without events.
    std::optional<std::vector<CalendarEvent>> got;
    calendar.events(now, now + 90, [&](std::vector<CalendarEvent> e) { got = std::move(e); });
    ASSERT_TRUE(waitFor([&] { return got.has_value(); }));
    EXPECT_EQ(titles(*got), (std::set<QString>{QStringLiteral("Standup"), QStringLiteral("Weekly")}));
    for (const auto& e : *got) {
        EXPECT_FALSE(e.allDay);
        // For the weekly event this is the start of the occurrence, not that of the series a week
        // earlier.
        EXPECT_EQ(e.start, e.id == QStringLiteral("standup") ? now + 60 : now + 45) << e.id.toStdString();
    }
    // The all-day event, where it begins.
    got.reset();
    calendar.events(tomorrowStart - 10, tomorrowStart + 10, [&](std::vector<CalendarEvent> e) { got = std::move(e); });
    ASSERT_TRUE(waitFor([&] { return got.has_value(); }));
    ASSERT_EQ(got->size(), 1u);
    EXPECT_EQ(got->front().title, QStringLiteral("Holiday"));
    EXPECT_TRUE(got->front().allDay);

    // The watcher on top reports the two timed events once, however often it
    // polls; the test waits for each poll's answer through a counting source.
    struct Answers : CalendarSource {
        CalendarSource& calendar;
        int count = 0;
        explicit Answers(CalendarSource& c) : calendar(c) {}
        bool available() const override { return calendar.available(); }
        void events(double from, double to, std::function<void(std::vector<CalendarEvent>)> done) override {
            // Counts and passes on in one go, so once a waiting test sees the higher count, the
            // watcher has already handled that answer.
            calendar.events(from, to, [this, done](std::vector<CalendarEvent> e) {
                ++count;
                done(std::move(e));
            });
        }
    } answers(calendar);
    QtScheduler scheduler;
    CalendarWatcher watcher(answers, SystemClock::shared(), scheduler);
    int fired = 0;
    // Set before start(), so that the first poll's events are counted too.
    watcher.onEvent = [&] { ++fired; };
    watcher.start();
    ASSERT_TRUE(waitFor([&] { return fired == 2; }));
    for (int again = 0; again < 2; ++again) {
        const int before = answers.count;
        watcher.check();
        ASSERT_TRUE(waitFor([&] { return answers.count > before; })) << again;
    }
    // Both further polls have been answered by now, so a repeated report would have raised the
    // count.
    EXPECT_EQ(fired, 2);
}

// A connection name nobody opened gives a disconnected QDBusConnection; the calendar has to say it
// is unavailable.
TEST(EdsCalendarTest, NoCalendarServiceOnTheBus) {
    EdsCalendar calendar(QDBusConnection(QStringLiteral("none")));
    EXPECT_FALSE(calendar.available());
}
