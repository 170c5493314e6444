#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace zovaz {

// Screen space here is the cat's screen space: points, x to the right, y upward
// from the bottom edge of the first screen. Only the window-system seam converts
// from and to the window system's own coordinates.

// One connected screen.
struct ScreenInfo {
    QRectF frame;                           // the whole screen
    QRectF visibleFrame;                    // without the desktop's panels and the dock band
    std::optional<std::uint32_t> displayID; // stable id of the output; none when unknown
};

// Stacking layers of the overlay panels (all above ordinary windows); a panel in
// a higher layer is kept above those in lower ones.
namespace PanelLayer {
inline constexpr int above = 25;           // the cat panel, normally
inline constexpr int menu = 101;           // the icon panel
inline constexpr int topmost = 2147483630; // the cat panel while it climbs or falls
} // namespace PanelLayer

// What the overlay's hit tests read of the cat model, in cat coordinates:
// x from the left edge of the cat's screen, heights upward from the top of the
// dock band, one unit = one screen point / max(scale, 0.1).
struct CatPose {
    struct Piece { // a furniture piece on the dock
        bool bowl = false;
        double x = 0;
        // pixel size of the frame image of its art, none when the art is missing
        std::optional<double> pixelWidth, pixelHeight;
    };
    struct Decor { // a dock decoration as drawn
        double x = 0;
        double width = 0; // drawn width (sprite width x its dock scale)
        double height = 0;
    };

    double x = 300;
    double scale = 1;
    double heldY = 0;
    double carrierY = 0;
    bool carrierMode = false;
    bool inTrash = false;
    bool editMode = false;
    bool focusMode = false;
    bool dockEditMode = false;
    bool catInside = false; // in its house
    bool toyNone = true;    // no pointer toy chosen
    bool isHeld = false;
    bool isDragging = false;
    bool dropping = false;
    bool introRunning = false;
    int panelStage = 0;
    // How tall the scene must be for the whole speech bubble (points above
    // the dock line, its margin included); 0 without one.
    double bubbleRoom = 0;
    std::vector<Piece> furniture;
    std::vector<Decor> dockDecor;
    // The controls the overlay draws while an editing mode is on (the edit
    // banner, the remove buttons), each as it is drawn: left, bottom (cat
    // coordinates, y up), width and height.
    std::vector<QRectF> controls;
};

double catScale(double scale); // max(scale, 0.1)

// The screen the cat lives on: the remembered one when connected, else the one
// whose bottom holds the dock, else the first. Null when there is no screen.
const ScreenInfo* chooseCatScreen(const std::vector<ScreenInfo>& screens, std::optional<std::uint32_t> catScreenID);

QRectF catPanelFrame(const ScreenInfo* screen, double windowHeight);
QRectF iconPanelFrame(const ScreenInfo* screen);
double dockBandOf(const ScreenInfo& screen);

bool panelExpanded(const CatPose& cat);
// 380 points, or the visible height while expanded; taller while a speech
// bubble of several lines needs it (up to the visible height).
double wantedPanelHeight(const CatPose& cat, double visibleHeight);
// The panel's height the speech bubble needs beyond the usual 380 points, in
// steps of 40 (a bubble that rises with the Dock's magnified icons does not
// resize the panel on every frame); 0 while it fits the usual height.
double bubblePanelHeight(const CatPose& cat);
int catPanelLayer(const CatPose& cat);
// Frames that differ by more than half a point in any edge or size.
bool framesDiffer(const QRectF& a, const QRectF& b);

// A screen point in cat coordinates relative to the cat panel.
QPointF toCatPoint(const QPointF& screenPoint, const QRectF& catPanel, double scale);

bool hoversCat(const CatPose& cat, const QPointF& p, bool panelVisible);
// Some bowl is under the pointer (before the cat's own hover takes precedence).
bool hitsBowl(const CatPose& cat, const QPointF& p, bool panelVisible);
bool hitsEditable(const CatPose& cat, const QPointF& p);
// Whether the cat panel takes mouse events, given the hover results of this check.
bool panelTakesMouse(const CatPose& cat, bool hovering, bool bowlHover, const QPointF& p);
// Everywhere the pointer check would have the panel take the mouse, drags
// aside: the cat, the bowls and what can be edited, as rectangles in cat
// coordinates (left, bottom, width, height). The panel takes presses there
// at once, before the check has seen the pointer arrive.
std::vector<QRectF> mouseArea(const CatPose& cat, bool panelVisible);

// The rectangle (screen space) in which a click that went through the panels pets the cat.
QRectF catClickRect(const QRectF& catPanel, double x, double scale);
bool globalClickPets(const CatPose& cat, bool panelExists, bool panelVisible, const QRectF& catPanel, const QPointF& mouse);

// Where a cat dropped on another screen lands, in cat coordinates.
double dropX(double mouseX, const QRectF& screenFrame, double scale, double minX, double maxX);

} // namespace zovaz
