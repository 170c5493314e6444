/*
 * Walks a cat to and fro on a repeating timer, each tick turning the clock time since the last one
 * into a step and announcing a changed position through changed().
 */
#include "tests/shell/StandInCat.h"

#include "platform/core/Clock.h"

#include <algorithm>
#include <cmath>

namespace zovaz {

StandInCat::StandInCat(Scheduler& scheduler, const Clock& clock, QObject* parent) : QObject(parent), scheduler_(scheduler), clock_(clock) {}

// The timer's callback holds `this`, so it must not outlive the cat.
StandInCat::~StandInCat() {
    if (timer_)
        scheduler_.cancel(*timer_);
}

void StandInCat::setWindowHeight(double h) {
    windowHeight_ = h;
    Q_EMIT changed();
}

void StandInCat::setWalkingRange(double lo, double hi) {
    minX_ = lo;
    maxX_ = hi;
}

void StandInCat::setIsHovering(bool h) {
    hovering_ = h;
    Q_EMIT changed();
}

void StandInCat::setX(double x) {
    pose_.x = x;
    Q_EMIT changed();
}

void StandInCat::startTimers() {
    lastTick_ = clock_.now();
    timer_ = scheduler_.repeat(1.0 / 30.0, [this] { tick(); });
}

void StandInCat::pet() {
    ++pets_;
    Q_EMIT changed();
}

void StandInCat::tick() {
    const double now = clock_.now();
    // A late tick counts for at most a quarter second: at speed 40 the cat moves 10 points, not a
    // leap.
    const double dt = std::clamp(now - lastTick_, 0.0, 0.25);
    lastTick_ = now;
    if (speed_ == 0 || hovering_)
        return;
    double x = pose_.x + speed_ * dt;
    if (x > maxX_ || x < minX_) {
        speed_ = -speed_;
        // The inner max keeps the bounds in order, as std::clamp requires, even if the range was
        // set with hi below lo.
        x = std::clamp(x, minX_, std::max(minX_, maxX_));
    }
    if (std::abs(x - pose_.x) > 1e-9) {
        pose_.x = x;
        Q_EMIT changed();
    }
}

} // namespace zovaz
