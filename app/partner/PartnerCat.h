#pragma once

#include "app/partner/PartnerProtocol.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace zovaz {

class Random;

// The partner's cat visiting the Dock: it walks in from the right while the
// partner is online, wanders, copies some of what the partner's cat is doing,
// meets the local cat now and then (a heart for the caller), reacts to gifts,
// and walks off to the right when the partner goes away. Driven by the cat's
// tick; positions are in the local cat's coordinates.
class PartnerCat {
public:
    enum class Mode { sit, walk, sleep, dance, eat, meow };

    // Draws come from `random` (the cat's), or from a source of its own.
    explicit PartnerCat(Random* random = nullptr);
    ~PartnerCat();

    // Drawn by the partner view.
    double x = 0;
    bool facingRight = false;
    Mode mode = Mode::sit;
    bool active = false;
    QString name;
    QString sheet;
    QStringList accessories; // none or one

    // Plain state.
    double target = 0;
    double until = 0;
    bool leaving = false;
    bool visiting = false;
    bool entering = false; // walking in from beyond the range's right end
    // A hop back onto the Dock: how high above the Dock's line (points) and
    // how fast it rises (points a second; falling below 0).
    bool hopping = false;
    double lift = 0;
    double liftSpeed = 0;
    double lastHeart = -1e300;
    QString remoteState = QStringLiteral("sit");

    // One step. `enabled`: linked, and the local cat free to receive a guest.
    // True when a meeting has just produced a heart.
    bool tick(double now, const std::optional<PartnerSnapshot>& snapshot, bool enabled, double dt, double ownX, double minX, double maxX);
    void receiveGift(PartnerGift gift, double ownX);
    // The walking range over the Dock changed (the Dock showed again shorter
    // than the screen the visitor walked meanwhile): a visitor standing beyond
    // it would stand in the air, so it hops back onto it, up a little and
    // down onto the nearer end as our cat does. One walking in or out stays
    // on its way.
    void hopOnto(double minX, double maxX);

    static constexpr double hopSpeed = 300;    // points per second, upward
    static constexpr double hopGravity = 2200; // points per second²
    // What the visitor needs of the catalogues, installed once by the app: the
    // sprite sheet for a skin id, and whether an accessory id exists. Without
    // them the sheet is the skin id itself and no accessory is worn.
    struct Lookups {
        std::function<QString(const QString&)> sheetForSkin;
        std::function<bool(const QString&)> accessoryExists;
    };
    static void installLookups(Lookups lookups);

    static constexpr double freshFor = 150.0;
    static constexpr double speed = 60.0; // points per second

private:
    void nextMode(double now, double ownX, double lo, double hi);
    double draw(double lo, double hi);
    std::unique_ptr<Random> own_;
    Random* random_;
    double now_ = 0; // the last tick's time, for gifts that arrive between ticks
};

} // namespace zovaz
