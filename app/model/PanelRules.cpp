/*
 * Works out where the overlay panels sit, how tall and how high in the stack the cat panel is, and
 * whether a pointer position belongs to the cat, a bowl or something editable. The functions keep
 * no state: each result follows from the screens, the CatPose and the points passed in. A screen
 * point goes through toCatPoint first, then hoversCat and hitsBowl give the flags that
 * panelTakesMouse combines with hitsEditable. mouseArea describes the same regions as rectangles,
 * so a changed size or condition in one of those tests has to be changed there too.
 */
#include "app/model/PanelRules.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zovaz {

// The floor keeps the divisions in toCatPoint and dropX away from zero when the scale is zero or
// negative.
double catScale(double scale) { return std::max(scale, 0.1); }

// The result points into the caller's vector, so it is valid only while that vector lives
// unchanged. An ID that matches no connected screen falls through to the dock test.
const ScreenInfo* chooseCatScreen(const std::vector<ScreenInfo>& screens, std::optional<std::uint32_t> catScreenID) {
    if (catScreenID) {
        for (const auto& s : screens)
            if (s.displayID && *s.displayID == *catScreenID)
                return &s;
    }
    // A bottom inset of one point or less does not count as a dock, so rounding in the frames
    // cannot select a screen.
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
    // The panel's bottom edge is the bottom of the visible frame, which makes y = 0 in cat
    // coordinates the top of the dock band.
    return {screen->frame.x(), screen->visibleFrame.y(), screen->frame.width(), windowHeight};
}

QRectF iconPanelFrame(const ScreenInfo* screen) {
    if (!screen)
        return {};
    // Unlike the cat panel, this one starts at the screen's very bottom and covers the dock band
    // plus 120 points: a band of 70 gives a height of 190.
    return {screen->frame.x(), screen->frame.y(), screen->frame.width(), dockBandOf(*screen) + 120};
}

bool panelExpanded(const CatPose& cat) { return cat.carrierMode || cat.introRunning || cat.isHeld || cat.dropping || cat.panelStage >= 2; }

double wantedPanelHeight(const CatPose& cat, double visibleHeight) {
    const double most = std::max(380.0, visibleHeight);
    // Expansion sets the lower bound and the bubble can only raise it, capped at the visible
    // height. With 1000 visible points, bubbleRoom 405 and scale 1, a collapsed panel gets 440 and
    // an expanded one 1000.
    return std::max(panelExpanded(cat) ? most : 380.0, std::min(most, bubblePanelHeight(cat)));
}

double bubblePanelHeight(const CatPose& cat) {
    const double needed = cat.bubbleRoom * catScale(cat.scale);
    // Exactly 380 still fits and gives 0, while 381 rounds up to 400, so the smallest result other
    // than 0 is 400.
    return needed > 380 ? std::ceil(needed / 40) * 40 : 0;
}

// Stage 1 already lifts the panel to the top layer, although panelExpanded enlarges it only from
// stage 2.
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
    // In carrier mode the hover box follows carrierY and is 130 high; otherwise it starts at heldY
    // and is 100 high. The lower edge counts as inside, the upper edge does not.
    const double y0 = cat.carrierMode ? cat.carrierY : cat.heldY;
    const double h = cat.carrierMode ? 130 : 100;
    return panelVisible && !cat.inTrash && !cat.editMode && !cat.catInside && std::abs(p.x() - cat.x) < 46 && p.y() >= y0 && p.y() < y0 + h;
}

namespace {
bool inFixedBand(const QPointF& p) { return p.x() >= 20 && p.x() <= 380 && p.y() >= 140 && p.y() <= 190; }

bool onControl(const CatPose& cat, const QPointF& p) {
    // Since y grows upward here, QRectF's top() is the lower edge of the control and bottom() the
    // upper one.
    return std::any_of(cat.controls.begin(), cat.controls.end(),
                       [&](const QRectF& r) { return p.x() >= r.left() && p.x() < r.right() && p.y() >= r.top() && p.y() < r.bottom(); });
}

// The half-width and height of a furniture piece's edit area (edit mode) or bowl area.
std::pair<double, double> pieceReach(const CatPose::Piece& piece, bool bowl) {
    double w = 20, t = bowl ? 48 : 74;
    // The pixel width is used as a half-width, so the area spans two units per pixel across, as
    // the height does. Art of 30 x 16 pixels gives {30, 40} for a bowl and {45, 66} for editing,
    // where the minimum of 45 applies. The defaults stand unless both sizes are known.
    if (piece.pixelWidth && piece.pixelHeight) {
        w = *piece.pixelWidth;
        t = 2 * *piece.pixelHeight + (bowl ? 8 : 34);
    }
    return {std::max(w, bowl ? 28.0 : 45.0), t};
}
} // namespace

bool hitsBowl(const CatPose& cat, const QPointF& p, bool panelVisible) {
    if (!panelVisible || cat.carrierMode || cat.focusMode || cat.dockEditMode || !cat.toyNone)
        return false;
    bool hit = false;
    for (const auto& piece : cat.furniture) {
        if (!piece.bowl)
            continue;
        const auto [w, t] = pieceReach(piece, true);
        if (w > std::abs(p.x() - piece.x) && p.y() >= 0 && p.y() < t)
            hit = true;
    }
    return hit;
}

bool hitsEditable(const CatPose& cat, const QPointF& p) {
    if (cat.focusMode && std::abs(p.x() - cat.x) < 64 && p.y() >= cat.carrierY && p.y() < cat.carrierY + 130)
        return true;
    // Whatever the overlay draws to be pressed takes the press over its whole area.
    if ((cat.dockEditMode || cat.editMode) && onControl(cat, p))
        return true;
    if (cat.dockEditMode) {
        if (inFixedBand(p))
            return true;
        // The reach is half the drawn width but at least 45 to either side, so a decoration 120
        // wide reaches 60 and a narrow one can still be grabbed.
        for (const auto& d : cat.dockDecor)
            if (std::abs(p.x() - d.x) < std::max(45.0, d.width / 2) && p.y() >= 0 && p.y() < d.height + 34)
                return true;
    }
    if (!cat.editMode)
        return false;
    if (inFixedBand(p))
        return true;
    for (const auto& piece : cat.furniture) {
        const auto [w, t] = pieceReach(piece, false);
        if (w > std::abs(p.x() - piece.x) && p.y() >= 0 && p.y() < t)
            return true;
    }
    return false;
}

bool panelTakesMouse(const CatPose& cat, bool hovering, bool bowlHover, const QPointF& p) {
    // Being held is part of this test, so a held cat keeps the mouse even after the pointer has
    // left its hover box.
    if (!cat.editMode && !cat.focusMode && !cat.dockEditMode && !hovering && !cat.isHeld && !bowlHover)
        return false;
    if (cat.isDragging || cat.isHeld)
        return true;
    if (hovering || bowlHover)
        return true;
    return hitsEditable(cat, p);
}

std::vector<QRectF> mouseArea(const CatPose& cat, bool panelVisible) {
    // The same places as the tests above, as rectangles.
    std::vector<QRectF> area;
    if (panelVisible && !cat.inTrash && !cat.editMode && !cat.catInside) {
        const double y0 = cat.carrierMode ? cat.carrierY : cat.heldY;
        area.emplace_back(cat.x - 46, y0, 92, cat.carrierMode ? 130 : 100);
    }
    if (panelVisible && !cat.carrierMode && !cat.focusMode && !cat.dockEditMode && cat.toyNone)
        for (const auto& piece : cat.furniture)
            if (piece.bowl) {
                const auto [w, t] = pieceReach(piece, true);
                area.emplace_back(piece.x - w, 0, 2 * w, t);
            }
    if (cat.focusMode)
        area.emplace_back(cat.x - 64, cat.carrierY, 128, 130);
    if (cat.dockEditMode || cat.editMode) {
        area.insert(area.end(), cat.controls.begin(), cat.controls.end());
        // The same band as inFixedBand, given as origin and size: x from 20 to 380, y from 140 to
        // 190.
        area.emplace_back(20, 140, 360, 50); // the fixed band
    }
    if (cat.dockEditMode)
        for (const auto& d : cat.dockDecor) {
            const double w = std::max(45.0, d.width / 2);
            area.emplace_back(d.x - w, 0, 2 * w, d.height + 34);
        }
    if (cat.editMode)
        for (const auto& piece : cat.furniture) {
            const auto [w, t] = pieceReach(piece, false);
            area.emplace_back(piece.x - w, 0, 2 * w, t);
        }
    return area;
}

// The rectangle is 100 x 110 cat units, centred on x and scaled to screen points. With the panel
// at x = 0, a cat at 300 and scale 2, it starts at 500 and is 200 wide and 220 high.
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
    // The upper bound is never less than minX + 10, so a screen too narrow for the limits still
    // leaves a valid range: minX 40 and maxX 20 give a result between 40 and 50.
    return std::min(std::max(x, minX), std::max(maxX, minX + 10));
}

} // namespace zovaz
