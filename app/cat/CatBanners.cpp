// The cat's stay on the desktop's notification popups. The daemons float their
// popups near the top of the screen, at its right edge, for a few seconds, so
// the cat runs along the Dock to the screen's right edge (a Dock that ends
// before it, to its end, and leaps from there onto the edge), climbs that edge up
// to just below the popups, hops onto the lowest popup with room above it,
// looks around, and hops on to the highest popup with room above it, where it
// sits. A popup with room above it has the screen's top edge and every other
// popup clear of the cat standing on it. Without such a popup the cat climbs
// under the lowest one instead and hangs upside down from its bottom edge, its
// paws on the edge, when there is room for it there; else it sits on top of
// the highest popup when the cat fits below the screen's top, and else it
// stays on the Dock until the popups change. The cat never leaves the screen
// and never covers a popup's text. A popup that vanishes under it makes it
// fall.
#include "app/cat/CatBrain.h"

#include "app/model/StripLayout.h"
#include "app/profile/Profile.h"
#include "platform/core/Random.h"

#include <algorithm>
#include <cmath>

namespace zovaz {

namespace {

constexpr double stayLimit = 150; // seconds a stay lasts at most
constexpr double hangLimit = 120; // seconds hanging at the top
constexpr double climbLimit = 25; // seconds climbing the screen's edge
constexpr double walkSpeed = 252; // points a second to the popups, at least
constexpr double tiredWalkSpeed = 100.8;
// A popup shows for five to ten seconds: the way there takes about three.
constexpr double screenWalkTime = 1.5; // seconds the cat runs across the whole screen, unless tired
constexpr double climbTime = 0.8;      // seconds up the screen's edge
constexpr double hopSpeed = 650;       // points a second of a hop, plus hopTime
constexpr double hopTime = 0.45;
constexpr double pawGrip = 2;  // how far the hanging cat's paws reach over a popup's bottom edge
constexpr double headRoom = 8; // above the cat's frame standing on a popup, below the popup above it
// The leap from the Dock's end onto the screen's edge: the cat takes off with
// its middle this far beyond the walking range (its front paws on the last
// icon's edge), grips the edge this high above the Dock's line, and its arc
// rises with the distance.
constexpr double takeOffBeyondRange = 30;
constexpr double gripHeight = 40;
constexpr double perchCycle = 7; // seconds of the resting cycle on the top popup

std::vector<PanelPerch> sortedByTop(std::vector<PanelPerch> list) {
    std::stable_sort(list.begin(), list.end(), [](const PanelPerch& a, const PanelPerch& b) { return a.topH < b.topH; });
    return list;
}

QString perchesLine(std::size_t count) { return QStringLiteral("Panel durakları: %1 bulundu").arg(count); }

double length(const QPointF& p) { return std::hypot(p.x(), p.y()); }

// What the stay measures afresh on every tick, in points of the cat's screen,
// for the cat as the overlay draws it.
struct Measures {
    double W = 0, H = 0;
    double catHeight = 90, catTop = 38, footGap = 0;
    double frameHeight = 128; // the drawn frame, the cat's feet footGap above its bottom
    double topLimit = 0;
    // From the cat's middle to the screen's right edge while it climbs it:
    // turned onto its side, its feet touch the edge.
    double edgeGap = 64;

    // Room for the cat standing anywhere on top of the popup: below the
    // screen's top edge, and no other popup beside or above it within the
    // cat's frame (with what it wears on its head).
    bool roomAbove(const PanelPerch& p, const std::vector<PanelPerch>& all) const {
        return H - p.topH >= catHeight + 70 && clearAbove(p, all);
    }
    // Room for the cat anywhere on top of the popup below the screen's top
    // edge, with no other popup in its frame: the top of a stack that leaves
    // no room for the cat to hang beneath it.
    bool fitsOnTop(const PanelPerch& p, const std::vector<PanelPerch>& all) const {
        return H - p.topH >= catTop + catHeight && clearAbove(p, all);
    }
    bool clearAbove(const PanelPerch& p, const std::vector<PanelPerch>& all) const {
        const double reach = frameHeight / 2;
        const double low = p.topH, high = p.topH - footGap + frameHeight + headRoom;
        return std::none_of(all.begin(), all.end(), [&](const PanelPerch& o) {
            const double oBottom = o.bottomH.value_or(o.topH);
            return &o != &p && o.topH > low && oBottom < high && o.maxX > p.minX - reach && o.minX < p.maxX + reach;
        });
    }
    // The lowest and the highest popup with room above it; null when none has.
    const PanelPerch* lowestToStandOn(const std::vector<PanelPerch>& perches) const {
        for (const PanelPerch& p : perches)
            if (roomAbove(p, perches))
                return &p;
        return nullptr;
    }
    const PanelPerch* highestToStandOn(const std::vector<PanelPerch>& perches) const {
        for (auto it = perches.rbegin(); it != perches.rend(); ++it)
            if (roomAbove(*it, perches))
                return &*it;
        return nullptr;
    }
    // The height the cat hangs at, upside down (its picture turned about its
    // middle, so its paws are catTop + catHeight above the frame's bottom),
    // its paws holding the popup's bottom edge; at the top of the screen
    // without a popup.
    double hangHeight(const PanelPerch* p) const {
        if (!p || !p->bottomH)
            return topLimit;
        return std::min(*p->bottomH + pawGrip - catTop - catHeight, topLimit);
    }
    // Room to hang under the popup at x: the hanging cat above the Dock and
    // no other popup beside or below it within its frame.
    bool roomBelow(const PanelPerch& p, double x, const std::vector<PanelPerch>& all) const {
        if (!p.bottomH)
            return false;
        const double at = hangHeight(&p);
        if (at < 0)
            return false;
        const double reach = frameHeight / 2, low = at + catTop, high = *p.bottomH;
        return std::none_of(all.begin(), all.end(), [&](const PanelPerch& o) {
            const double oBottom = o.bottomH.value_or(o.topH);
            return &o != &p && o.topH > low && oBottom < high && o.maxX > x - reach && o.minX < x + reach;
        });
    }
};

Measures measure(const CatBrain& cat) {
    Measures m;
    const double s = std::max(0.1, cat.scale());
    m.H = cat.dock.fullHeight / s;
    m.W = cat.dock.screenWidth / s;
    const double k = cat.art.currentPixelSize();
    const SpriteAnim body = catStrip(QStringLiteral("sit"), 6);
    m.frameHeight = k * cat.art.currentFrameHeight(body);
    if (const auto bounds = cat.art.opaqueBounds ? cat.art.opaqueBounds(body) : std::nullopt) {
        m.catHeight = k * bounds->height();
        m.catTop = k * bounds->top();
        m.footGap = k * (cat.art.currentFrameHeight(body) - (bounds->top() + bounds->height()));
    }
    // Climbing, the cat walks up the edge on its side: its feet, the bottom
    // of its walking picture, face the edge.
    const SpriteAnim climb = catStrip(QStringLiteral("walk"), 8);
    const double climbFrame = k * cat.art.currentFrameHeight(climb);
    m.edgeGap = climbFrame / 2;
    if (const auto bounds = cat.art.opaqueBounds ? cat.art.opaqueBounds(climb) : std::nullopt)
        m.edgeGap = k * (bounds->top() + bounds->height()) - climbFrame / 2;
    m.topLimit = m.H - m.catHeight - m.catTop - 60;
    return m;
}

} // namespace

bool CatBrain::perchListsMatch(const std::vector<PanelPerch>& a, const std::vector<PanelPerch>& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (std::abs(a[i].topH - b[i].topH) >= 14 || std::abs(a[i].minX - b[i].minX) >= 14)
            return false;
        // A popup replaced by a longer or shorter one is another place to hang from.
        if (a[i].bottomH && b[i].bottomH && std::abs(*a[i].bottomH - *b[i].bottomH) >= 14)
            return false;
    }
    return true;
}

void CatBrain::panelChanged(bool open, const std::vector<PanelPerch>& list, double edgeX) {
    const double t = now();
    if (open) {
        if (!profile().notifyOn() || !canAct())
            return;
        panel.panelWatching = true;
        facingRight = true;
        const double s = std::max(0.1, scale());
        if (dock.fullHeight / s > 350 && edgeX > 150) {
            panel.panelEdgeX = edgeX;
            panel.perches = sortedByTop(list);
            panel.perchFinal = false;
            panel.hopFromWall = false;
            panel.panelStart = t;
            heldY = 0;
            panel.panelInfo = perchesLine(panel.perches.size());
            panel.panelStage = 1;
            setState(CatState::panelWalk, 0);
            if (hooks.layoutChanged)
                hooks.layoutChanged();
        } else {
            addEffect(QStringLiteral("❓"), x, -art.skinScale(110), 35, 1.8, 30);
            setState(CatState::lookingAtIcon, 90);
        }
        return;
    }
    if (!panel.panelWatching)
        return;
    panel.panelWatching = false;
    panel.panelRestart.reset();
    if (panel.panelStage != 0) {
        endPanelStay();
        return;
    }
    if (state == CatState::lookingAtIcon) {
        addEffect(QStringLiteral("💭"), x, -art.skinScale(110), 35, 1.5, 28);
        setState(CatState::meowing, 1.5);
    }
}

void CatBrain::updatePerches(const std::vector<PanelPerch>& list) {
    if (panel.panelStage == 0 || list.empty())
        return;
    const std::vector<PanelPerch> sorted = sortedByTop(list);
    if (sorted.size() == panel.perches.size() && perchListsMatch(sorted, panel.perches))
        return;
    if (panel.panelStage == 4 && panel.perchFinal) {
        const double footGap = measure(*this).footGap;
        const bool stillUnder = std::any_of(sorted.begin(), sorted.end(), [&](const PanelPerch& p) {
            return std::abs(p.topH - footGap - heldY) < 16 && p.minX - 20 <= x && x <= p.maxX + 20;
        });
        if (!stillUnder) {
            // The popup under the cat went away: it falls, and starts again on
            // landing when popups are still there.
            panel.perches = sorted;
            panel.panelInfo = perchesLine(sorted.size());
            panel.panelRestart = sorted;
            panel.panelStage = 0;
            panel.panelRot = 0;
            addEffect(QStringLiteral("❗"), x, -(heldY + 110), 25, 1.2, 30);
            say(QStringLiteral("OLAMAZ!"), 2);
            motion.dropping = true;
            motion.dropV = 0;
            setState(CatState::dropping, 0);
            return;
        }
    }
    panel.perches = sorted;
    panel.panelInfo = perchesLine(sorted.size());
    if (panel.panelStage == 5 || (panel.panelStage == 4 && panel.perchFinal)) {
        // Settled, and the popups changed: on to the new highest popup with
        // room above it, or under the lowest one.
        panel.panelStage = 10;
        panel.stageClock = now();
    }
}

void CatBrain::endPanelStay() {
    const qint64 was = panel.panelStage;
    panel.panelStage = 0;
    panel.panelWatching = false;
    panel.panelRot = 0;
    if (was == 0 || was == 1) {
        setState(CatState::sitting, 1);
        return;
    }
    motion.dropping = true;
    motion.dropV = 0;
    setState(CatState::dropping, 0);
}

void CatBrain::updatePanel(double t, double dt) {
    const Measures m = measure(*this);
    const double W = m.W, footGap = m.footGap, topLimit = m.topLimit, edgeGap = m.edgeGap;
    const PanelPerch* lowest = panel.perches.empty() ? nullptr : &panel.perches.front();
    const PanelPerch* firstStand = m.lowestToStandOn(panel.perches);
    const PanelPerch* topStand = m.highestToStandOn(panel.perches);
    // The popup the cat stands on: the one under its feet.
    const auto under = [&]() -> const PanelPerch* {
        for (const PanelPerch& p : panel.perches)
            if (std::abs(p.topH - footGap - heldY) < 1 && p.minX - 20 <= x && x <= p.maxX + 20)
                return &p;
        return nullptr;
    };
    const auto standX = [](const PanelPerch& p) { return std::min(p.maxX - 40, std::max(p.minX + 40, p.maxX - 80)); };
    // Under a popup the cat hangs where the popup ends on the screen's side,
    // away from its text.
    const auto hangX = [&](const PanelPerch* p) {
        return p ? std::min(W - edgeGap, std::max(p->minX + 40, p->maxX - 60)) : std::max(100.0, W - 120);
    };

    if (t - panel.panelStart > stayLimit) {
        endPanelStay();
        return;
    }

    auto enter = [&](qint64 stage, CatState s) {
        panel.panelStage = stage;
        panel.stageClock = t;
        setState(s, 0);
    };
    auto startHop = [&](QPointF to, double arc, bool fromWall, AfterHop after) {
        panel.hopFrom = QPointF(x, heldY);
        panel.hopTo = to;
        panel.hopDur = length(panel.hopTo - panel.hopFrom) / hopSpeed + hopTime;
        panel.hopArc = arc;
        panel.hopStart = t;
        panel.hopFromWall = fromWall;
        panel.afterHop = after;
        facingRight = panel.hopTo.x() > x;
        panel.panelStage = 3;
        setState(CatState::panelHop, 0);
    };
    // Where the cat settles: on the highest popup with room above it, else
    // under the lowest one, else on top of the highest one; at the top of the
    // screen's edge without popups. None: every place would cover a popup.
    struct Place {
        QPointF at;
        AfterHop after;
    };
    const auto place = [&]() -> std::optional<Place> {
        if (topStand)
            return Place{QPointF(standX(*topStand), topStand->topH - footGap), AfterHop::finalSit};
        if (!lowest)
            return Place{QPointF(hangX(nullptr), topLimit), AfterHop::finalHang};
        if (m.roomBelow(*lowest, hangX(lowest), panel.perches))
            return Place{QPointF(hangX(lowest), m.hangHeight(lowest)), AfterHop::finalHang};
        if (const PanelPerch& highest = panel.perches.back(); m.fitsOnTop(highest, panel.perches))
            return Place{QPointF(standX(highest), highest.topH - footGap), AfterHop::finalSit};
        return std::nullopt;
    }();
    auto settle = [&](double arc, bool fromWall) {
        if (place) {
            startHop(place->at, arc, fromWall, place->after);
            return;
        }
        // Nowhere to go: down onto the Dock, where the stay starts again and
        // the cat waits for the popups to change.
        panel.panelRestart = panel.perches;
        panel.panelStage = 0;
        panel.panelRot = 0;
        motion.dropping = true;
        motion.dropV = 0;
        setState(CatState::dropping, 0);
    };

    switch (panel.panelStage) {
    case 1: {
        // Along the Dock to the screen's right edge, in time for the popups.
        // A Dock that ends before the edge leaves nothing to walk on beyond
        // its end: the cat runs to the end and leaps across onto the edge.
        heldY = 0;
        if (!place) {
            // The popups leave no place that covers none of them: the cat
            // sits where it is on the Dock, watching, until they change.
            if (state != CatState::panelPerch)
                setState(CatState::panelPerch, 0);
            if (panel.perchPhase != 1)
                panel.perchPhase = 1;
            return;
        }
        if (state != CatState::panelWalk)
            setState(CatState::panelWalk, 0);
        const double edge = W - edgeGap;
        const double takeOff = dock.dockBand > 0 ? std::min(edge, dock.maxX + takeOffBeyondRange) : edge;
        const double speed = (hunger <= 0 || desktop.lowBattery) ? tiredWalkSpeed : std::max(walkSpeed, W / screenWalkTime);
        if (walkStep(takeOff, speed, dt)) {
            facingRight = true;
            if (takeOff < edge - 1) {
                const double arc = std::clamp((edge - takeOff) * 0.2, 30.0, 120.0);
                startHop(QPointF(edge, std::min(gripHeight, topLimit)), arc, false, AfterHop::climb);
            } else {
                enter(2, CatState::panelClimb);
            }
            if (hooks.layoutChanged)
                hooks.layoutChanged();
        }
        return;
    }
    case 2: {
        // Up the screen's right edge to just below the popup it goes to (its
        // head under the popup's bottom edge), or to the top without popups.
        const double s = t - motion.stateStart;
        const PanelPerch* goal = firstStand ? firstStand : lowest;
        double climbTop = topLimit - 45;
        if (goal)
            climbTop = goal->bottomH ? *goal->bottomH - footGap - m.catHeight - 10 : goal->topH - 30;
        climbTop = std::clamp(climbTop, 0.0, topLimit);
        const double surge = std::max(14.0, (0.45 * std::sin(3 * s) + 0.55) * 80);
        heldY += std::max(surge, climbTop / climbTime) * dt;
        if (heldY >= climbTop || s > climbLimit) {
            heldY = std::min(climbTop, heldY());
            if (!lowest) {
                panel.perchFinal = false;
                enter(5, CatState::panelHang);
                addEffect(QStringLiteral("👀"), x, -art.skinScale(110), 30, 1.8, 30);
            } else if (firstStand) {
                const double tx = random().uniform(firstStand->minX + 40, std::max(firstStand->minX + 41, firstStand->maxX - 80));
                startHop(QPointF(tx, firstStand->topH - footGap), 70, true, AfterHop::perch);
            } else {
                settle(40, true);
            }
        }
        return;
    }
    case 3: {
        const double p = std::min(1.0, (t - panel.hopStart) / panel.hopDur);
        x = panel.hopFrom.x() + (panel.hopTo.x() - panel.hopFrom.x()) * p;
        heldY = panel.hopFrom.y() + (panel.hopTo.y() - panel.hopFrom.y()) * p + panel.hopArc * 4 * p * (1 - p);
        // Off a wall the cat turns upright in the first 30 % of the hop; onto
        // the screen's edge it turns to climb in the last 30 %.
        double rot = panel.hopFromWall ? -90 * (1 - std::min(1.0, p / 0.3)) : 0;
        if (panel.afterHop == AfterHop::climb)
            rot = -90 * std::max(0.0, (p - 0.7) / 0.3);
        if (panel.panelRot != rot)
            panel.panelRot = rot;
        if (p < 1)
            return;
        x = panel.hopTo.x();
        heldY = panel.hopTo.y();
        panel.panelRot = 0;
        if (panel.afterHop == AfterHop::climb) {
            // Gripping the edge, on up it.
            enter(2, CatState::panelClimb);
            return;
        }
        addEffect(QStringLiteral("💨"), x, -(heldY + 8), 14, 0.7, 22);
        switch (panel.afterHop) {
        case AfterHop::perch: {
            panel.perchStart = t;
            panel.perchSaid.clear();
            const double r = random().uniform(-90, 90);
            const PanelPerch* on = under();
            panel.perchWalkX = on ? std::min(on->maxX - 30, std::max(on->minX + 30, x + r)) : x - 30;
            enter(4, CatState::panelPerch);
            break;
        }
        case AfterHop::finalSit:
            captureRareMoment(QStringLiteral("ZIRVEDE"));
            panel.perchFinal = true;
            panel.perchStart = t;
            panel.perchSaid.clear();
            enter(4, CatState::panelPerch);
            break;
        case AfterHop::finalHang: enter(5, CatState::panelHang); break;
        case AfterHop::climb: break;
        }
        return;
    }
    case 4: {
        const double s = t - panel.perchStart;
        auto phase = [&](qint64 v) {
            if (panel.perchPhase != v)
                panel.perchPhase = v;
        };
        auto lookOnce = [&](qint64 key) {
            if (panel.perchSaid.contains(key))
                return;
            panel.perchSaid.insert(key);
            addEffect(QStringLiteral("👀"), x, -(heldY + 110), 30, 1.6, 28);
        };
        if (panel.perchFinal) {
            const double mod = std::fmod(s, perchCycle);
            if (mod < 3) {
                phase(1);
            } else if (mod < 4.6) {
                phase(2);
                lookOnce(qint64(std::floor(s / perchCycle)));
            } else if (mod < 6.2) {
                phase(3);
            } else {
                phase(1);
            }
            return;
        }
        if (s < 1.4) {
            phase(0);
            if (std::abs(panel.perchWalkX - x) > 4) {
                facingRight = panel.perchWalkX > x;
                x += (panel.perchWalkX > x ? 1 : -1) * 38 * dt;
            }
        } else if (s < 2.8) {
            phase(1);
        } else if (s < 4.2) {
            phase(2);
            lookOnce(1);
        } else if (const PanelPerch* on = under(); topStand && (!on || topStand->topH > on->topH + 1)) {
            // A higher popup with room above it: up there.
            startHop(QPointF(standX(*topStand), topStand->topH - footGap), 55, false, AfterHop::finalSit);
        } else {
            // The highest there is: the cat stays on it.
            captureRareMoment(QStringLiteral("ZIRVEDE"));
            panel.perchFinal = true;
            panel.perchStart = t;
            panel.perchSaid.clear();
        }
        return;
    }
    case 10:
        // The popups changed after the cat had settled: it moves only when
        // its place is no longer the one it would settle at.
        if (place && panel.afterHop == place->after && std::abs(place->at.y() - heldY) < 1 &&
            (place->after == AfterHop::finalSit ? under() != nullptr : std::abs(place->at.x() - x) < 1)) {
            panel.panelStage = place->after == AfterHop::finalSit ? 4 : 5;
            return;
        }
        settle(55, false);
        return;
    default:
        // Hanging (stage 5), and any stage the machine does not know.
        if (!lowest || panel.afterHop != AfterHop::finalHang)
            heldY = topLimit;
        if (t - motion.stateStart > hangLimit)
            endPanelStay();
        return;
    }
}

} // namespace zovaz
