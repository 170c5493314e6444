#pragma once

#include "app/room/RoomGeometry.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QString>

#include <optional>

namespace zovaz {

// A damped spring as the window's animations define one: `response` is the
// period of the undamped spring in seconds, `dampingFraction` 1 for no
// overshoot and less for a bounce.
struct SpringParams {
    double response = 0.5;
    double dampingFraction = 1;
};

// An item following the pointer to its snapped spot, and an item lifted or
// set down by a drag.
inline constexpr SpringParams roomMoveSpring{0.2, 0.8};
inline constexpr SpringParams roomLiftSpring{0.3, 0.5};

// One value moving to its target on a spring, as a function of the time.
// A new target starts from the value and the speed it has at that instant.
class SpringValue {
public:
    SpringValue() = default;
    SpringValue(SpringParams params, double value) : params_(params), target_(value) {}

    void retarget(double target, double now);
    double target() const { return target_; }
    double value(double now) const;
    double velocity(double now) const;
    // Close enough to the target, and slow enough, to stop drawing it moving.
    bool settled(double now) const;
    // Where it is drawn: the value, or the target itself once settled.
    double shown(double now) const { return settled(now) ? target_ : value(now); }

private:
    SpringParams params_;
    double target_ = 0;
    double start_ = 0;  // when the current target was set
    double offset_ = 0; // value minus target then
    double speed_ = 0;  // the value's speed then
};

// Where an item is drawn while it springs: its origin in room units and how
// far it is lifted (0 resting, 1 lifted; the bounce goes beyond).
struct RoomItemPose {
    QPointF origin;
    double lift = 0;
};

// The springs of the room's items. Each sync takes the items' spots and the
// held item as they are now: an item seen for the first time stands at its
// spot, a changed spot or lift springs there from where the item is drawn.
class RoomMotion {
public:
    void sync(const QList<PlacedDecor>& placed, const std::optional<QString>& held, const DecorMetricsFn& metrics, double now);
    std::optional<RoomItemPose> pose(const QString& id, double now) const;
    QHash<QString, RoomItemPose> poses(double now) const;
    // Whether some item still moves. Once none does, none moves until the next sync.
    bool moving(double now) const;

private:
    struct Item {
        SpringValue x, y, lift;
    };
    QHash<QString, Item> items_;
    mutable bool still_ = false; // every spring had settled when last asked
};

} // namespace zovaz
