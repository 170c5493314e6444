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
    double lastHeart = -1e300;
    QString remoteState = QStringLiteral("sit");

    // One step. `enabled`: linked, and the local cat free to receive a guest.
    // True when a meeting has just produced a heart.
    bool tick(double now, const std::optional<PartnerSnapshot>& snapshot, bool enabled, double dt, double ownX, double minX, double maxX);
    void receiveGift(PartnerGift gift, double ownX);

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
