#pragma once

#include "app/art/DrawnLayers.h"

#include "app/art/PartnerView.h"
#include "app/pixelkit/PixelFont.h"

#include <QHash>
#include <QMap>
#include <QPointF>
#include <QRectF>
#include <QRegion>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include <functional>
#include <optional>
#include <vector>

class QPainter;

namespace zovaz {

class CatBrain;
class Profile;
struct SpeechBubble;

// The cat panel's picture: the cat and everything around it on the Dock, drawn
// from the cat model at an instant. It owns no model state.
//
// All layers stand in one scene of W x Hs unscaled points (W = max(100, screen
// width / scale), Hs = max(190, panel height / scale)), laid out from the
// scene's bottom-left corner, which sits on the panel's bottom-left corner;
// the scene is scaled by the cat's scale into the panel. Layers are kept in
// "ground" coordinates: x to the right, y downward, the Dock line at y = 0.
//
// Painting: the panel asks changedRegion() on every tick and repaints that
// region with paint(). The overlay remembers where each layer was and how it
// looked, so a still layer costs nothing, a moving one costs its old and new
// rectangles, and the panel never repaints its whole width for a small cat.
//
// Pointer: press/move/release in panel coordinates drive the gestures on the
// cat (pick up and drop, pet on a click, slide in focus mode), on the carrier,
// on the furniture and on the edit banners. takesPointerAt() says whether
// anything is drawn there that answers the pointer: the same rectangles as
// the picture.
class CatOverlayView {
public:
    CatOverlayView(CatBrain& brain, Profile& profile, double catSize = 128);
    ~CatOverlayView();

    // One layer at an instant.
    struct Layer {
        QString key;  // stable across frames ("cat", "furniture:<id>", "effect:<id>", ...)
        QRectF rect;  // what it covers, ground coordinates
        QString look; // changes whenever the picture inside `rect` changes
        std::function<void(QPainter&)> paint;
    };

    // ---- geometry
    QSizeF sceneSize() const;
    double scale() const;
    // Ground coordinates to panel-local points (origin top-left, y down).
    QTransform groundToPanel(const QSizeF& panel) const;
    QRectF panelRect(const QRectF& ground, const QSizeF& panel) const;

    // ---- device pixels
    // The device pixels per point of what the picture is painted on; none (the
    // default) draws the cat at exactly the model's scale. With one, the cat is
    // drawn at the nearest size whose art pixels are whole device pixels, so
    // they all come out equally wide; its place and its feet stay where the
    // model puts them, and the model's scale is not changed.
    void setDeviceScale(std::optional<double> pixelsPerPoint) { deviceScale_ = pixelsPerPoint; }
    std::optional<double> deviceScale() const { return deviceScale_; }
    // The cat's size as drawn (points per 64-pixel cell, before the scale).
    double drawnCatSize() const;
    // The pixels the bubbles, the focus pill, the banners and the rising words
    // lay their pixel text on; unknown while the density is.
    ScreenPixels textPixels() const;

    // ---- the picture
    // The layers at `now`, back to front.
    std::vector<Layer> layers(double now);
    // Paints the layers that meet `dirty` (panel-local; the whole panel when empty).
    void paint(QPainter& p, const QSizeF& panel, const QRegion& dirty, double now);
    // Where the picture changed since the last call (panel-local): the old and
    // new rectangles of every layer that moved, changed, came or went.
    QRegion changedRegion(const QSizeF& panel, double now);
    // Paints the layers as the last changedRegion() found them, the picture whose
    // changes it measured (at `now` when it has not looked yet).
    void paintMeasured(QPainter& p, const QSizeF& panel, const QRegion& dirty, double now);
    // Forget what was drawn: the next changedRegion() covers every layer.
    void invalidate();
    // The first instant after `now`, looking `step` by `step` up to `horizon`
    // seconds ahead, at which a layer would move or change with the model as it
    // stands; now + horizon when none does.
    double nextChangeAt(double now, double step, double horizon);

    // ---- the pointer (panel-local points)
    bool takesPointerAt(const QPointF& panelPoint, const QSizeF& panel, double now);
    void pointerPressed(const QPointF& panelPoint, const QSizeF& panel, double now);
    void pointerMoved(const QPointF& panelPoint, const QSizeF& panel, double now);
    void pointerReleased(const QPointF& panelPoint, const QSizeF& panel, double now);
    bool pointerBusy() const { return gesture_.has_value(); }
    // What can be pressed while an editing mode is on, each over its whole
    // drawn area: the edit banner, the furniture and the Dock decorations with
    // their remove buttons. Rectangles in the cat's coordinates (left, bottom,
    // width, height; y up from the Dock line); none outside the editing modes.
    std::vector<QRectF> editControls() const;

    // The cat sprite's box and its outline after the tilt (ground coordinates);
    // none while the cat is not drawn.
    std::optional<QPolygonF> catOutline(double now);

    // How tall the scene must be for the whole speech bubble to show (points
    // above the Dock line: its top where nothing holds it down, and the margin
    // above it); none without a bubble.
    std::optional<double> bubbleRoom() const;

private:
    enum class Target { none, catPickUp, catSlide, carrier, furniture, removeButton, bannerButton, dockDecor, dockDecorRemove };
    struct Gesture {
        Target target = Target::none;
        QString id{};          // the furniture piece
        QPointF pressGround{}; // where it began, in ground coordinates: the panel may
                               // grow or shrink under a drag, its bottom edge stays
        bool inside = true;    // a button: the pointer is still over it
    };
    std::optional<Gesture> hitTest(const QPointF& ground, double now);
    // The bubble of the model's text, no wider than the scene less its margins.
    SpeechBubble speechBubble() const;
    double bubbleBottom() const;
    void change(const QPointF& panelPoint, const QSizeF& panel);
    void end(const QPointF& panelPoint, const QSizeF& panel);
    QPointF toGround(const QPointF& panelPoint, const QSizeF& panel) const;

    CatBrain& brain_;
    Profile& profile_;
    double catSize_;
    std::optional<double> deviceScale_;

    // the cat's strip restarts whenever the state changes
    std::optional<int> shownState_;
    double spriteStart_ = 0;
    // the carrier's cat starts when the carrier appears
    bool carrierShown_ = false;
    double carrierStart_ = 0;
    // the partner's strip restarts when its mode or sheet changes
    PartnerSpriteClock partnerClock_;

    // gesture state
    std::optional<Gesture> gesture_;
    std::optional<QPointF> holdOrigin_;
    std::optional<double> catDragStart_;
    std::optional<QPointF> carrierStart2_;
    std::optional<double> furnitureDragStart_;
    // a Dock decoration's drag: where it started, where it is now (a fraction
    // of the span), and when the profile was last written (at most twice a second)
    std::optional<double> dockDragStart_;
    std::optional<double> dockDragFraction_;
    double dockDragWritten_ = 0;
    double pointerNow_ = 0; // the time of the pointer event being handled
    // The Dock decorations' fractions as the profile has them, with the one being dragged.
    QMap<QString, double> dockDecorFractions() const;

    DrawnLayers drawn_;                          // what was drawn last, in panel coordinates
    std::optional<std::vector<Layer>> measured_; // the layers changedRegion() last saw
    void paintLayers(QPainter& p, const QSizeF& panel, const QRegion& dirty, const std::vector<Layer>& layers) const;
};

} // namespace zovaz
