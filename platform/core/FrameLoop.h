#pragma once

#include "platform/core/Scheduler.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace zovaz {

class Clock;

// The one frame beat of the application: thirty times a second it runs its
// participants in the order they were added, one after the other, so that a
// frame shows the tick just taken. A frame runs the participants that asked
// for it, and every one after the first that asked for it or changed
// something in it (wake()); the others sit it out (nothing of theirs would
// change), unless something changed since they were asked.
//
// After each frame it asks every participant when it next needs a frame (a time
// at or before now: the next one). While all of them lie ahead, the beat stops
// and one single-shot timer waits for the earliest; wake() (a command, a
// published change, the pointer) starts the beat again at once. A participant
// that cannot tell asks for the next frame.
//
// A participant may also name a time by which it would like a frame for
// something that can wait a little (a look around once a second): that
// need joins the next frame of a participant with a cadence (the house's
// pictures), when one comes within its cadence; otherwise it is met on time.
class FrameLoop {
public:
    static constexpr double interval = 1.0 / 30.0;

    struct Participant {
        std::function<void()> frame;
        // The earliest time this participant needs a frame, asked after a
        // frame unless one before it needs the next frame; none: every frame.
        std::function<double(double now)> nextFrameAt = {};
        // At most one frame in this many seconds (0: every frame).
        double every = 0;
        // When it would like a frame for what may wait up to a cadence's
        // frame (see above); none: nothing of the kind.
        std::function<double(double now)> softFrameAt = {};
    };

    FrameLoop(Scheduler& scheduler, const Clock& clock);
    ~FrameLoop();
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    // Participants run in the order added.
    void add(Participant participant);
    void start();
    void stop();
    // Something changed outside a frame: the beat starts again (called
    // during a frame it does nothing, the frame's end asks anyway).
    void wake();

    // Keeps the beat running while asleep and lets its frames pass, so that
    // the frames that do run fall on the same instants as those of a loop
    // that never sleeps (runs on virtual time compare the two); every
    // participant runs in every frame that runs.
    void setKeepsBeat(bool keep) { keepsBeat_ = keep; }

    bool running() const { return running_; }
    bool asleep() const { return asleep_; }
    // Until when it sleeps (meaningful while asleep()).
    double wakeAt() const { return wakeAt_; }
    // Frames run and frames let pass by the kept beat, since the start.
    std::uint64_t frames() const { return frames_; }
    std::uint64_t skipped() const { return skipped_; }
    // The last beat, run or let pass, before the frame now running (outside a
    // frame: at or before `now`). A sleeping loop without a kept beat counts
    // its beats from the last frame it ran.
    double beatBefore(double now) const;

private:
    struct Entry {
        Participant p;
        std::optional<double> last; // when it last ran
        // When it asked for its next frame (-inf: it was not asked, or
        // something changed since: the next frame).
        double due = -std::numeric_limits<double>::infinity();
        // Its last answers (the cadence applied), which hold until it runs
        // or something changes: until then it is not asked again.
        double firm = -std::numeric_limits<double>::infinity();
        double look = std::numeric_limits<double>::infinity();
        bool stale = true;
    };
    void beat();
    void runFrame();
    void startBeat();
    // The next frame is needed: the beat runs (it may have been asleep).
    void keepBeating();
    void cancelTimers();
    // Everyone runs in the next frame (a change they were not asked about).
    void stirAll();

    Scheduler& scheduler_;
    const Clock& clock_;
    std::vector<Entry> entries_;
    std::optional<Scheduler::TimerId> beat_;
    std::optional<Scheduler::TimerId> alarm_;
    bool running_ = false;
    bool asleep_ = false;
    bool inFrame_ = false;
    bool woken_ = false;
    bool again_ = false;      // a change during the frame that earlier participants missed
    bool stirred_ = false;    // a change during the frame: those after run
    std::size_t current_ = 0; // the participant running
    bool keepsBeat_ = false;
    double wakeAt_ = 0;
    double lastBeat_ = 0;  // the last beat (kept beat) or frame run
    double priorBeat_ = 0; // the one before it
    std::uint64_t frames_ = 0;
    std::uint64_t skipped_ = 0;
};

} // namespace zovaz
