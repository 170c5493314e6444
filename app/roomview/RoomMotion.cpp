/*
 * Springs carry the room's items to their spots: sync takes in the wanted places and lifts, and
 * pose, poses and moving answer for a later instant. Nothing is stepped from frame to frame: a
 * spring's place is worked out from its state when its target last changed, so skipped frames do
 * no harm. `now` is in seconds and must come from one clock throughout. still_ joins the two
 * sides: moving sets it when the springs rest, sync clears it.
 */
#include "app/roomview/RoomMotion.h"

#include "app/room/DecorCatalogue.h"

#include <QSet>

#include <cmath>
#include <numbers>

namespace zovaz {

namespace {

// The offset from the target and its speed `t` seconds after the spring was
// let go with `x0` and `v0`.
struct Motion {
    double x, v;
};
Motion springAt(const SpringParams& p, double x0, double v0, double t) {
    // The floor keeps a response of 0 from dividing by zero.
    const double w0 = 2 * std::numbers::pi / std::max(1e-6, p.response);
    const double zeta = std::max(0.0, p.dampingFraction);
    if (zeta < 1) {
        const double wd = w0 * std::sqrt(1 - zeta * zeta);
        const double decay = std::exp(-zeta * w0 * t);
        const double a = x0;
        // b is chosen so that the speed at t = 0 comes out as v0: b * wd - zeta * w0 * a = v0.
        const double b = (v0 + zeta * w0 * x0) / wd;
        const double c = std::cos(wd * t), s = std::sin(wd * t);
        return {decay * (a * c + b * s), decay * ((b * wd - zeta * w0 * a) * c - (a * wd + zeta * w0 * b) * s)};
    }
    // Critically damped (a stiffer damping is taken as critical).
    const double decay = std::exp(-w0 * t);
    const double b = v0 + w0 * x0;
    return {(x0 + b * t) * decay, (b - w0 * (x0 + b * t)) * decay};
}

} // namespace

void SpringValue::retarget(double target, double now) {
    // An unchanged target leaves the spring on its course, so syncing the same room again does not
    // restart it.
    if (target == target_)
        return;
    // Both readings depend on the old target, start and offset, so they come before those are
    // overwritten.
    const double v = value(now);
    speed_ = velocity(now);
    offset_ = v - target;
    target_ = target;
    start_ = now;
}

double SpringValue::value(double now) const { return target_ + springAt(params_, offset_, speed_, std::max(0.0, now - start_)).x; }

double SpringValue::velocity(double now) const { return springAt(params_, offset_, speed_, std::max(0.0, now - start_)).v; }

bool SpringValue::settled(double now) const {
    const Motion m = springAt(params_, offset_, speed_, std::max(0.0, now - start_));
    // Both tests are needed: in a bounce the offset passes through 0 at speed.
    return std::abs(m.x) < 1e-3 && std::abs(m.v) < 1e-2;
}

void RoomMotion::sync(const QList<PlacedDecor>& placed, const std::optional<QString>& held, const DecorMetricsFn& metrics, double now) {
    still_ = false;
    QSet<QString> present;
    for (const PlacedDecor& p : placed) {
        const Decor* d = findDecor(p.decor);
        if (!d)
            continue;
        present.insert(p.id);
        const QPointF origin = roomPlacement(p, *d, placed, metrics).origin;
        const double lift = held == p.id ? 1 : 0;
        auto it = items_.find(p.id);
        if (it == items_.end()) {
            items_.insert(p.id, Item{SpringValue(roomMoveSpring, origin.x()), SpringValue(roomMoveSpring, origin.y()),
                                     SpringValue(roomLiftSpring, lift)});
            continue;
        }
        it->x.retarget(origin.x(), now);
        it->y.retarget(origin.y(), now);
        it->lift.retarget(lift, now);
    }
    // An item that left the room loses its springs; if it comes back, it starts at rest on its
    // spot.
    for (auto it = items_.begin(); it != items_.end();)
        it = present.contains(it.key()) ? std::next(it) : items_.erase(it);
}

std::optional<RoomItemPose> RoomMotion::pose(const QString& id, double now) const {
    const auto it = items_.constFind(id);
    if (it == items_.cend())
        return std::nullopt;
    return RoomItemPose{QPointF(it->x.shown(now), it->y.shown(now)), it->lift.shown(now)};
}

QHash<QString, RoomItemPose> RoomMotion::poses(double now) const {
    QHash<QString, RoomItemPose> out;
    for (auto it = items_.cbegin(); it != items_.cend(); ++it)
        out.insert(it.key(), RoomItemPose{QPointF(it->x.shown(now), it->y.shown(now)), it->lift.shown(now)});
    return out;
}

bool RoomMotion::moving(double now) const {
    if (still_)
        return false;
    for (const Item& i : items_)
        if (!i.x.settled(now) || !i.y.settled(now) || !i.lift.settled(now))
            return true;
    still_ = true;
    return false;
}

} // namespace zovaz
