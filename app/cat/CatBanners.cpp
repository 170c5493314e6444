// The cat's stay on the desktop's notification popups: it walks to them,
// climbs the left edge, hops onto the lowest one, looks around, walks off the
// right edge of the screen, peeks back in, climbs up out of sight and jumps in
// onto the highest popup with room above it. A popup that vanishes under it
// makes it fall.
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
constexpr double climbLimit = 25; // seconds climbing the left edge
constexpr double walkSpeed = 252; // points a second to the popups
constexpr double tiredWalkSpeed = 100.8;
constexpr double hopSpeed = 650;     // points a second of a hop, plus 0.8 s
constexpr double offRightWalk = 165; // points a second walking off the right edge
constexpr double behindClimb = 110;  // points a second climbing behind the edge
constexpr double perchCycle = 7;     // seconds of the resting cycle on the top popup
constexpr qint64 peekKey = 77;       // panel.perchSaid key of the peek effect

std::vector<PanelPerch> sortedByTop(std::vector<PanelPerch> list) {
    std::stable_sort(list.begin(), list.end(), [](const PanelPerch& a, const PanelPerch& b) { return a.topH < b.topH; });
    return list;
}

QString perchesLine(std::size_t count) { return QStringLiteral("Panel durakları: %1 bulundu").arg(count); }

double length(const QPointF& p) { return std::hypot(p.x(), p.y()); }

// What the stay measures afresh on every tick.
struct Measures {
    double W = 0, H = 0;
    double catHeight = 90, catTop = 38, footGap = 0;
    double topLimit = 0;
};

Measures measure(const CatBrain& cat) {
    Measures m;
    const double s = std::max(0.1, cat.scale());
    m.H = cat.dock.fullHeight / s;
    m.W = cat.dock.screenWidth / s;
    const SpriteAnim body = catStrip(QStringLiteral("sit"), 6);
    if (const auto bounds = cat.art.opaqueBounds ? cat.art.opaqueBounds(body) : std::nullopt) {
        m.catHeight = 2.0 * bounds->height();
        m.catTop = 2.0 * bounds->top();
        m.footGap = 2.0 * (cat.art.currentFrameHeight(body) - (bounds->top() + bounds->height()));
    }
    m.topLimit = m.H - m.catHeight - m.catTop - 60;
    return m;
}

} // namespace

bool CatBrain::perchListsMatch(const std::vector<PanelPerch>& a, const std::vector<PanelPerch>& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i)
        if (std::abs(a[i].topH - b[i].topH) >= 14 || std::abs(a[i].minX - b[i].minX) >= 14)
            return false;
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
        facingRight = true;
        panel.panelStage = 6;
        panel.stageClock = now();
        setState(CatState::panelWalk, 0);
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
    const double W = m.W, H = m.H, footGap = m.footGap, topLimit = m.topLimit;
    double leftX = panel.panelEdgeX;
    if (!panel.perches.empty()) {
        leftX = panel.perches.front().minX;
        for (const PanelPerch& p : panel.perches)
            leftX = std::min(leftX, p.minX);
    }
    const PanelPerch* first = panel.perches.empty() ? nullptr : &panel.perches.front();
    const double firstTop = first ? first->topH : 0;
    const double secondTop = panel.perches.size() >= 2 ? panel.perches[1].topH : (first ? first->topH : 0);
    const PanelPerch* target = nullptr;
    for (auto it = panel.perches.rbegin(); it != panel.perches.rend(); ++it)
        if (H - it->topH >= m.catHeight + 70) {
            target = &*it;
            break;
        }
    if (!target && first)
        target = first;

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
        panel.hopDur = length(panel.hopTo - panel.hopFrom) / hopSpeed + 0.8;
        panel.hopArc = arc;
        panel.hopStart = t;
        panel.hopFromWall = fromWall;
        panel.afterHop = after;
        facingRight = panel.hopTo.x() > x;
        panel.panelStage = 3;
        setState(CatState::panelHop, 0);
    };

    switch (panel.panelStage) {
    case 1: {
        heldY = 0;
        const double speed = (hunger <= 0 || desktop.lowBattery) ? tiredWalkSpeed : walkSpeed;
        if (walkStep(leftX - 46, speed, dt)) {
            facingRight = true;
            enter(2, CatState::panelClimb);
            if (hooks.layoutChanged)
                hooks.layoutChanged();
        }
        return;
    }
    case 2: {
        const double s = t - motion.stateStart;
        const double climbTop = first ? firstTop - 30 : topLimit - 45;
        heldY += std::max(14.0, (0.45 * std::sin(3 * s) + 0.55) * 80) * dt;
        if (heldY >= climbTop || s > climbLimit) {
            heldY = std::min(climbTop, heldY());
            if (!first) {
                panel.perchFinal = false;
                enter(5, CatState::panelHang);
                addEffect(QStringLiteral("👀"), x, -art.skinScale(110), 30, 1.8, 30);
            } else {
                const double tx = random().uniform(first->minX + 40, std::max(first->minX + 41, first->maxX - 80));
                startHop(QPointF(tx, firstTop - footGap), 70, true, AfterHop::perch);
            }
        }
        return;
    }
    case 3: {
        const double p = std::min(1.0, (t - panel.hopStart) / panel.hopDur);
        x = panel.hopFrom.x() + (panel.hopTo.x() - panel.hopFrom.x()) * p;
        heldY = panel.hopFrom.y() + (panel.hopTo.y() - panel.hopFrom.y()) * p + panel.hopArc * 4 * p * (1 - p);
        const double rot = panel.hopFromWall ? -90 * (1 - std::min(1.0, p / 0.3)) : 0;
        if (panel.panelRot != rot)
            panel.panelRot = rot;
        if (p < 1)
            return;
        x = panel.hopTo.x();
        heldY = panel.hopTo.y();
        panel.panelRot = 0;
        addEffect(QStringLiteral("💨"), x, -(heldY + 8), 14, 0.7, 22);
        switch (panel.afterHop) {
        case AfterHop::perch: {
            panel.perchStart = t;
            panel.perchSaid.clear();
            const double r = random().uniform(-90, 90);
            panel.perchWalkX = first ? std::min(first->maxX - 30, std::max(first->minX + 30, x + r)) : x - 30;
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
        } else {
            facingRight = true;
            enter(6, CatState::panelWalk);
        }
        return;
    }
    case 6:
        x += offRightWalk * dt;
        if (x > W + 90 || t - panel.stageClock > 12) {
            x = W + 90;
            enter(7, CatState::panelPerch);
            panel.perchPhase = 1;
        }
        return;
    case 7:
        if (t - panel.stageClock > 0.9) {
            if (panel.perches.size() >= 2)
                enter(8, CatState::panelPerch);
            else
                enter(9, CatState::panelClimb);
        }
        return;
    case 8: {
        if (panel.perches.empty()) {
            enter(9, CatState::panelClimb);
            return;
        }
        const double s = t - panel.stageClock;
        const double nearX = W - 4, farX = W + 90;
        heldY = secondTop - footGap;
        facingRight = true;
        if (panel.perchPhase != 1)
            panel.perchPhase = 1;
        if (s < 0.6) {
            const double u = 1 - s / 0.6;
            x = farX + (nearX - farX) * (1 - u * u);
        } else if (s < 3) {
            x = nearX + 9 * std::sin(5 * (s - 0.6));
            if (!panel.perchSaid.contains(peekKey)) {
                panel.perchSaid.insert(peekKey);
                addEffect(QStringLiteral("👋"), W - 70, -(heldY + 110), 28, 1.8, 28);
            }
        } else if (s < 3.6) {
            x = nearX + (farX - nearX) * (s - 3) / 0.6;
        } else {
            x = farX;
            enter(9, CatState::panelClimb);
        }
        return;
    }
    case 9: {
        x = W + 110;
        facingRight = false;
        const bool toTop = panel.perches.size() >= 2 && target;
        const double c = toTop ? target->topH - footGap : topLimit;
        const double climbTarget = std::max(0.0, c - 10);
        heldY += behindClimb * dt;
        if (t - desktop.lastTrack > 0.7) {
            desktop.lastTrack = t;
            addEffect(QStringLiteral("🐾"), W - 22, -(heldY + 60), 10, 1, 22);
        }
        if (heldY >= climbTarget) {
            heldY = climbTarget;
            if (toTop)
                startHop(QPointF(std::min(target->maxX - 40, std::max(target->minX + 40, target->maxX - 80)), target->topH - footGap), 55,
                         false, AfterHop::finalSit);
            else
                startHop(QPointF(std::max(100.0, W - 120), topLimit), 40, false, AfterHop::finalHang);
        }
        return;
    }
    default:
        // Hanging at the top (stage 5), and any stage the machine does not know.
        heldY = topLimit;
        if (t - motion.stateStart > hangLimit)
            endPanelStay();
        return;
    }
}

} // namespace zovaz
