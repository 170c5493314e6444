#include "app/model/PanelRules.h"

#include <algorithm>
#include <cmath>

namespace zovaz {

double catScale(double scale) { return std::max(scale, 0.1); }

const ScreenInfo* chooseCatScreen(const std::vector<ScreenInfo>& screens, std::optional<std::uint32_t> catScreenID) {
    if (catScreenID) {
        for (const auto& s : screens)
            if (s.displayID && *s.displayID == *catScreenID)
                return &s;
    }
    for (const auto& s : screens)
        if (s.visibleFrame.y() > s.frame.y() + 1)
            return &s;
    return screens.empty() ? nullptr : &screens.front();
}

double dockBandOf(const ScreenInfo& screen) {
    const double band = screen.visibleFrame.y() - screen.frame.y();
    return band > 0 ? band : 0;
}

QRectF catPanelFrame(const ScreenInfo* screen, double windowHeight) {
    if (!screen)
        return {};
    return {screen->frame.x(), screen->visibleFrame.y(), screen->frame.width(), windowHeight};
}

QRectF iconPanelFrame(const ScreenInfo* screen) {
    if (!screen)
        return {};
    return {screen->frame.x(), screen->frame.y(), screen->frame.width(), dockBandOf(*screen) + 120};
}

bool panelExpanded(const CatPose& cat) { return cat.carrierMode || cat.introRunning || cat.isHeld || cat.dropping || cat.panelStage >= 2; }

double wantedPanelHeight(const CatPose& cat, double visibleHeight) { return panelExpanded(cat) ? std::max(380.0, visibleHeight) : 380.0; }

int catPanelLayer(const CatPose& cat) { return (cat.panelStage != 0 || cat.dropping) ? PanelLayer::topmost : PanelLayer::above; }

bool framesDiffer(const QRectF& a, const QRectF& b) {
    return std::abs(a.y() - b.y()) > 0.5 || std::abs(a.x() - b.x()) > 0.5 || std::abs(a.width() - b.width()) > 0.5 ||
           std::abs(a.height() - b.height()) > 0.5;
}

QPointF toCatPoint(const QPointF& p, const QRectF& panel, double scale) {
    const double s = catScale(scale);
    return {(p.x() - panel.x()) / s, (p.y() - panel.y()) / s};
}

bool hoversCat(const CatPose& cat, const QPointF& p, bool panelVisible) {
    const double y0 = cat.carrierMode ? cat.carrierY : cat.heldY;
    const double h = cat.carrierMode ? 130 : 100;
    return panelVisible && !cat.inTrash && !cat.editMode && !cat.catInside && std::abs(p.x() - cat.x) < 46 && p.y() >= y0 && p.y() < y0 + h;
}

bool hitsBowl(const CatPose& cat, const QPointF& p, bool panelVisible) {
    if (!panelVisible || cat.carrierMode || cat.focusMode || cat.dockEditMode || !cat.toyNone)
        return false;
    bool hit = false;
    for (const auto& piece : cat.furniture) {
        if (!piece.bowl)
            continue;
        double w = 20, t = 48;
        if (piece.pixelWidth && piece.pixelHeight) {
            w = *piece.pixelWidth;
            t = 2 * *piece.pixelHeight + 8;
        }
        w = std::max(w, 28.0);
        if (w > std::abs(p.x() - piece.x) && p.y() >= 0 && p.y() < t)
            hit = true;
    }
    return hit;
}

namespace {
bool inFixedBand(const QPointF& p) { return p.x() >= 20 && p.x() <= 380 && p.y() >= 140 && p.y() <= 190; }
} // namespace

bool hitsEditable(const CatPose& cat, const QPointF& p) {
    if (cat.focusMode && std::abs(p.x() - cat.x) < 64 && p.y() >= cat.carrierY && p.y() < cat.carrierY + 130)
        return true;
    if (cat.dockEditMode) {
        if (inFixedBand(p))
            return true;
        for (const auto& d : cat.dockDecor)
            if (std::abs(p.x() - d.x) < std::max(45.0, d.width / 2) && p.y() >= 0 && p.y() < d.height + 34)
                return true;
    }
    if (!cat.editMode)
        return false;
    if (inFixedBand(p))
        return true;
    for (const auto& piece : cat.furniture) {
        double w = 20, t = 74;
        if (piece.pixelWidth && piece.pixelHeight) {
            w = *piece.pixelWidth;
            t = 2 * *piece.pixelHeight + 34;
        }
        w = std::max(w, 45.0);
        if (w > std::abs(p.x() - piece.x) && p.y() >= 0 && p.y() < t)
            return true;
    }
    return false;
}

bool panelTakesMouse(const CatPose& cat, bool hovering, bool bowlHover, const QPointF& p) {
    if (!cat.editMode && !cat.focusMode && !cat.dockEditMode && !hovering && !cat.isHeld && !bowlHover)
        return false;
    if (cat.isDragging || cat.isHeld)
        return true;
    if (hovering || bowlHover)
        return true;
    return hitsEditable(cat, p);
}

QRectF catClickRect(const QRectF& panel, double x, double s) { return {panel.x() + (x - 50) * s, panel.y(), 100 * s, 110 * s}; }

bool globalClickPets(const CatPose& cat, bool panelExists, bool panelVisible, const QRectF& panel, const QPointF& mouse) {
    if (!panelExists || !panelVisible || cat.catInside || cat.editMode || cat.focusMode || cat.dockEditMode || !cat.toyNone)
        return false;
    // Half-open, like a point-in-rectangle test of the desktop: the left and bottom
    // edges belong to the rectangle, the right and top edges do not.
    const QRectF r = catClickRect(panel, cat.x, cat.scale).normalized();
    return mouse.x() >= r.left() && mouse.x() < r.right() && mouse.y() >= r.top() && mouse.y() < r.bottom();
}

double dropX(double mouseX, const QRectF& screenFrame, double scale, double minX, double maxX) {
    const double x = (mouseX - screenFrame.x()) / catScale(scale);
    return std::min(std::max(x, minX), std::max(maxX, minX + 10));
}

} // namespace zovaz
