#pragma once

#include "app/art/SpriteViews.h"
#include "app/cat/CatRecords.h"
#include "app/model/SpriteAnim.h"

#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>

#include <optional>

class QPainter;

namespace zovaz {

// The things on the Dock around the cat. Each view paints one model record at
// an instant in ground coordinates (scene points from the scene's bottom-left
// corner, y downward, the Dock line at y = 0) and says which rectangle it
// covers, so the overlay can repaint just that and hit-test what is drawn.

// The prop art of a piece of furniture.
PropArt furnitureArt(FurnitureKind kind);
// The pixel size of a piece's picture (drawn at twice that), none without one:
// what the pointer check measures a piece's edit or bowl area by.
std::optional<QSize> furniturePixelSize(FurnitureKind kind, int variant);

// A bed, cat tree, bowl or scratching post standing on the Dock.
struct FurnitureView {
    Furniture item;
    bool editing = false;
    double bedHue = 0; // degrees; the bed is drawn in the chosen colour

    QSizeF pieceSize() const;
    QRectF pieceRect() const;  // the piece: what a drag takes
    QRectF removeRect() const; // the remove button (edit mode only)
    QRectF bounds() const;
    // Bowls move at any time; the other pieces only while editing.
    bool draggable() const { return item.kind == FurnitureKind::bowl || editing; }
    void paint(QPainter& p, bool removeDown = false) const;
};

// A box tipping food into a bowl.
struct PourView {
    Pour pour;
    QRectF bounds(double now) const;
    void paint(QPainter& p, double now) const;
};

// The toy mouse.
struct MouseView {
    Mouse mouse;
    QRectF bounds(double now) const;
    void paint(QPainter& p, double now) const;
};

// A fish flying into a bowl.
struct FishView {
    Fish fish;
    QRectF bounds(double now) const;
    void paint(QPainter& p, double now) const;
};

// The ball or yarn ball.
struct BallView {
    Ball ball;
    QRectF bounds() const;
    void paint(QPainter& p, double now) const;
};

// The wand toy, its image centred on the tip (x, height above the Dock).
struct WandView {
    double x = 0;
    double h = 0;
    QRectF bounds() const;
    void paint(QPainter& p, double now) const;
};

// The pet carrier with the cat sitting behind its grille.
struct CarrierView {
    double x = 0;
    double carrierY = 0;
    int variant = 0;
    double spriteStart = 0; // when the carrier appeared: the cat's strip starts then

    QRectF carrierRect() const; // the carrier: what a drag takes
    QRectF windowRect() const;  // the 36 x 54 window the cat looks through
    SpriteView sprite() const;
    // Where the cat's box lies (ground coordinates) before the window's clip.
    QRectF spriteBox() const;
    QRectF bounds() const { return carrierRect().united(windowRect()); }
    void paint(QPainter& p, double now) const;
};

} // namespace zovaz
