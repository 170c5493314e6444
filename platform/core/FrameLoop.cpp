#include "platform/core/FrameLoop.h"

#include "platform/core/Clock.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zovaz {

namespace {
// How early a frame on a participant's cadence may be asked for (the
// scheduler's timers keep time to the millisecond).
constexpr double cadenceSlack = 2e-3;
} // namespace

FrameLoop::FrameLoop(Scheduler& scheduler, const Clock& clock) : scheduler_(scheduler), clock_(clock) {}

FrameLoop::~FrameLoop() { cancelTimers(); }

void FrameLoop::add(Participant participant) { entries_.push_back(Entry{std::move(participant), std::nullopt}); }

void FrameLoop::stirAll() {
    for (Entry& e : entries_) {
        e.due = -std::numeric_limits<double>::infinity();
        e.stale = true;
    }
}

void FrameLoop::start() {
    stirAll();
    cancelTimers();
    running_ = true;
    asleep_ = false;
    woken_ = false;
    startBeat();
}

void FrameLoop::stop() {
    cancelTimers();
    running_ = false;
    asleep_ = false;
}

void FrameLoop::cancelTimers() {
    if (beat_)
        scheduler_.cancel(*beat_);
    if (alarm_)
        scheduler_.cancel(*alarm_);
    beat_.reset();
    alarm_.reset();
}

void FrameLoop::startBeat() {
    if (alarm_)
        scheduler_.cancel(*alarm_);
    alarm_.reset();
    if (!beat_)
        beat_ = scheduler_.repeat(interval, [this] { beat(); });
}

void FrameLoop::keepBeating() {
    if (!keepsBeat_ && !beat_)
        startBeat();
}

void FrameLoop::wake() {
    if (!running_)
        return;
    if (inFrame_) {
        // A change made by a later participant: the earlier ones see it on
        // the next frame, the later ones in this one.
        if (current_ > 0)
            again_ = true;
        stirred_ = true;
        return;
    }
    woken_ = true;
    stirAll();
    if (!asleep_)
        return;
    asleep_ = false;
    if (!keepsBeat_)
        startBeat();
}

void FrameLoop::beat() {
    const double now = clock_.now();
    if (keepsBeat_) {
        priorBeat_ = lastBeat_;
        lastBeat_ = now;
    }
    if (asleep_ && now < wakeAt_) {
        ++skipped_; // only a kept beat comes here asleep
        return;
    }
    runFrame();
}

double FrameLoop::beatBefore(double now) const {
    if (keepsBeat_)
        return inFrame_ ? priorBeat_ : lastBeat_;
    if (inFrame_)
        return now - interval;
    return lastBeat_ + std::floor((now - lastBeat_) / interval + 1e-6) * interval;
}

void FrameLoop::runFrame() {
    asleep_ = false;
    woken_ = false;
    again_ = false;
    inFrame_ = true;
    const double now = clock_.now();
    if (!keepsBeat_)
        lastBeat_ = now;
    ++frames_;
    // Those that asked for a later frame sit this one out until one that
    // asked for it has run, or one changed something (with the same half
    // frame of slack as the beat).
    bool after = false;
    stirred_ = false;
    for (current_ = 0; current_ < entries_.size(); ++current_) {
        Entry& e = entries_[current_];
        after = after || stirred_;
        // Half a frame of slack: a cadence of three frames stays three frames.
        if (e.p.every > 0 && e.last && now - *e.last < e.p.every - interval / 2)
            continue;
        const bool asked = e.due <= now + interval / 2;
        if (!after && !asked && !keepsBeat_)
            continue;
        after = after || asked;
        e.last = now;
        e.stale = true;
        e.p.frame();
    }
    inFrame_ = false;
    if (!running_)
        return;

    constexpr double inf = std::numeric_limits<double>::infinity();
    // A change made by a later participant reaches the earlier ones in the
    // next frame.
    if (again_)
        stirAll();
    double next = again_ ? now : inf;
    double soft = inf;                     // the earliest need that may wait
    double cadence = inf, cadenceSpan = 0; // the next frame of a cadence, and its length
    // Asked in order until one needs the next beat (the later ones may look
    // ahead at some cost).
    const double nextBeat = now + interval / 2;
    for (Entry& e : entries_) {
        if (next < nextBeat) {
            // Those not asked run in the next frame.
            for (Entry& rest : entries_)
                if (rest.stale)
                    rest.due = -inf;
            keepBeating();
            return;
        }
        // Asked again only after it ran or something changed: until then
        // its last answers hold (nothing of its own changed meanwhile).
        if (e.stale) {
            double at = e.p.nextFrameAt ? e.p.nextFrameAt(now) : now;
            // On its cadence: a beat the whole length after the last (timers
            // may come a millisecond early), not the half frame a beat may
            // come early by.
            if (e.p.every > 0 && e.last)
                at = std::max(at, *e.last + e.p.every - cadenceSlack);
            e.firm = at;
            e.look = e.p.softFrameAt ? e.p.softFrameAt(now) : inf;
            e.stale = false;
        }
        if (e.p.every > 0 && e.last && e.firm < cadence) {
            cadence = e.firm;
            cadenceSpan = e.p.every;
        }
        e.due = std::min(e.firm, e.look);
        soft = std::min(soft, e.look);
        next = std::min(next, e.firm);
    }
    // What may wait rides on the next frame of a cadence within its length.
    if (soft < next && !(cadence <= soft + cadenceSpan))
        next = soft;
    if (next < nextBeat) {
        keepBeating();
        return;
    }
    // Nothing needs the next beat: the loop sleeps until the earliest need,
    // even one only a beat or so ahead (a cadence of a few frames, a
    // deadline), and does not beat through the frames in between.
    asleep_ = true;
    wakeAt_ = next;
    if (keepsBeat_)
        return;
    if (beat_)
        scheduler_.cancel(*beat_);
    beat_.reset();
    if (next == std::numeric_limits<double>::infinity())
        return; // until woken
    // The frame the loop wakes for starts the beat only when the frame after
    // it is needed too: a cadence (the house's pictures) wakes it for single
    // frames.
    alarm_ = scheduler_.after(next - now, [this] {
        alarm_.reset();
        runFrame();
    });
}

} // namespace zovaz
