#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

namespace zovaz {

// The desktop services the cat lives with. Each one calls back on the main
// thread; one that cannot run on this machine simply never calls back.

// Whether the machine is online: every report, repeats included.
class NetworkWatch {
public:
    virtual ~NetworkWatch() = default;
    virtual void start(std::function<void(bool online)> onChange) = 0;
};

// The music players' reports: the playback state ("Playing", "Paused",
// "Stopped") and the id of the current track (empty when unknown).
class MusicPlayers {
public:
    virtual ~MusicPlayers() = default;
    // `report` for each state or track a player announces, the state being
    // "Playing" while any player plays; `playerLeft` when the last player
    // playing went away without a last word.
    virtual void start(std::function<void(const QString& state, const QString& track)> report, std::function<void()> playerLeft) = 0;
};

struct BatteryReading {
    int percent = 0; // 0...100
    bool onAC = false;
    bool operator==(const BatteryReading&) const = default;
};

// The internal battery; none on a machine without one.
class BatterySource {
public:
    virtual ~BatterySource() = default;
    virtual std::optional<BatteryReading> read() = 0;
};

struct CalendarEvent {
    QString id;       // may be empty
    QString title;    // may be empty
    double start = 0; // seconds since 1970
    bool allDay = false;
};

// The user's calendars.
class CalendarSource {
public:
    virtual ~CalendarSource() = default;
    // Whether a calendar service runs here at all.
    virtual bool available() const = 0;
    // The events starting between the two times, in the calendars' order,
    // handed to `done` on the main thread (empty when nothing could be read).
    virtual void events(double from, double to, std::function<void(std::vector<CalendarEvent>)> done) = 0;
};

// The application in front and how long the user has been away from the
// keyboard and mouse.
struct FrontApp {
    QString id;   // the desktop id; empty when unknown
    QString name; // display name; may be empty
};
class DesktopActivity {
public:
    virtual ~DesktopActivity() = default;
    virtual std::optional<FrontApp> frontmost() = 0;
    virtual double idleSeconds() = 0;
    // This application's own id.
    virtual QString ownID() const = 0;
};

// One plain GET; `done` gets the body, or none when nothing arrived (no
// connection, time-out, dropped).
class WebGet {
public:
    virtual ~WebGet() = default;
    virtual void get(const QUrl& url, std::function<void(std::optional<QByteArray>)> done) = 0;
};

struct GeoFix {
    double latitude = 0;
    double longitude = 0;
    QString city; // may be empty
};

// One position from the location service; none when there is no service,
// no permission or no fix. May never answer: the caller has its own limit.
class LocationSource {
public:
    virtual ~LocationSource() = default;
    virtual void locate(std::function<void(std::optional<GeoFix>)> done) = 0;
    // Stops a request still running (the caller gave up on it).
    virtual void cancel() {}
};

} // namespace zovaz
