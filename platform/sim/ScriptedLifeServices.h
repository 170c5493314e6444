/*
 * Stands in for the desktop's services with callbacks and data held in memory. The network and
 * music classes keep the callbacks given to start() and play events through them; battery and
 * desktop activity hand back their fields; calendar, web and location answer through a callback
 * passed with the request. No thread or timer is involved: a callback runs inside the call that
 * triggers it, so the code under test may be entered again before that call returns.
 */
#pragma once

#include "platform/core/LifeSeams.h"

#include <QHash>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace zovaz {

// Scripted sides of the desktop's services, for tests and tools: each one
// answers what the script set, and its say/emit calls play the events.

class ScriptedNetwork final : public NetworkWatch {
public:
    void start(std::function<void(bool)> onChange) override { onChange_ = std::move(onChange); }
    void report(bool online) {
        if (onChange_)
            onChange_(online);
    }
    // Stays false when start() was given an empty function.
    bool started() const { return bool(onChange_); }

private:
    std::function<void(bool)> onChange_;
};

class ScriptedMusic final : public MusicPlayers {
public:
    void start(std::function<void(const QString&, const QString&)> report, std::function<void()> left) override {
        report_ = std::move(report);
        left_ = std::move(left);
    }
    void report(const QString& state, const QString& track) {
        if (report_)
            report_(state, track);
    }
    void playerLeft() {
        if (left_)
            left_();
    }

private:
    std::function<void(const QString&, const QString&)> report_;
    std::function<void()> left_;
};

class ScriptedBattery final : public BatterySource {
public:
    std::optional<BatteryReading> reading;
    int reads = 0;
    std::optional<BatteryReading> read() override {
        ++reads;
        return reading;
    }
};

class ScriptedCalendar final : public CalendarSource {
public:
    bool running = true;
    std::vector<CalendarEvent> all;
    bool available() const override { return running; }
    // Picks events by their start alone, both ends included: for 100 to 200, starts of 100 and 200
    // are kept and a start of 90 is not, however long that event lasts. `running` is not
    // consulted, and `done` is called unchecked, so it must not be empty.
    void events(double from, double to, std::function<void(std::vector<CalendarEvent>)> done) override {
        std::vector<CalendarEvent> out;
        for (const auto& e : all)
            if (e.start >= from && e.start <= to)
                out.push_back(e);
        done(std::move(out));
    }
};

class ScriptedDesktopActivity final : public DesktopActivity {
public:
    std::optional<FrontApp> front;
    double idle = 0;
    QString own = QStringLiteral("zovaz");
    std::optional<FrontApp> frontmost() override { return front; }
    double idleSeconds() override { return idle; }
    QString ownID() const override { return own; }
};

// Answers GETs from a table keyed by path; a path without an entry gets
// nothing. Each request's URL is recorded. Answers are held until release()
// when `hold` is set.
class ScriptedWeb final : public WebGet {
public:
    QHash<QString, QByteArray> bodies;
    std::vector<QUrl> requests;
    bool hold = false;
    std::deque<std::function<void()>> held;

    void get(const QUrl& url, std::function<void(std::optional<QByteArray>)> done) override {
        requests.push_back(url);
        // Looked up by path alone, so URLs that differ only in host or query share a body. The
        // body is copied now; changing `bodies` later does not alter a held answer.
        const auto it = bodies.constFind(url.path());
        std::optional<QByteArray> body = it == bodies.cend() ? std::nullopt : std::optional<QByteArray>(*it);
        if (hold)
            held.push_back([done = std::move(done), body] { done(body); });
        else
            done(body);
    }
    void release() {
        while (!held.empty()) {
            // Taken off the queue before it runs, because the callback may call get() and append
            // to `held`. With `hold` still set, that new answer goes out in this same loop.
            auto f = std::move(held.front());
            held.pop_front();
            f();
        }
    }
};

// A location service that answers when told to, or never.
class ScriptedLocation final : public LocationSource {
public:
    int requests = 0;
    int cancels = 0;
    std::function<void(std::optional<GeoFix>)> pending;
    void locate(std::function<void(std::optional<GeoFix>)> done) override {
        ++requests;
        // One request is kept at a time: a second locate() replaces the first, whose callback is
        // then never called.
        pending = std::move(done);
    }
    // `pending` stays in place, so answer() still delivers after a cancel.
    void cancel() override { ++cancels; }
    void answer(std::optional<GeoFix> fix) {
        if (auto f = std::move(pending)) {
            // Reset before the call, so that a locate() made inside the callback is kept for the
            // next answer(). The move alone does not guarantee an empty function.
            pending = nullptr;
            f(std::move(fix));
        }
    }
};

} // namespace zovaz
