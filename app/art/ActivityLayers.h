#pragma once

#include "app/model/ActivityRecords.h"

#include <QImage>
#include <QRectF>

#include <optional>

class QPainter;

namespace zovaz {

// The side activities' pictures on the overlay. Like the other layers they
// paint in ground coordinates (scene points from the scene's bottom-left
// corner, y downward, the Dock line at y = 0) and say what they cover.

// How far the bunny's house is sunk below the Dock line (h its drawn height,
// s its resting depth), t seconds into the visit's phase: it rises in 1.2 s
// while peeking and sinks out of sight in 1 s while leaving.
double bunnyLift(const Bunny& bunny, double h, double s, double t);
// The treat of a kind (0-3) cut from its sheet; null without the sheet.
QImage bunnyFoodImage(int kind);

// The bunny's visit: its house, the treat and the bunny.
struct BunnyLayer {
    Bunny bunny;
    QRectF bounds(double now) const;
    void paint(QPainter& p, double now) const;
};

// A prop standing beside the cat (the DJ's turntable, ...), drawn with its
// pixel sprite.
struct HobbyPropView {
    HobbyProp prop;
    double fps() const;
    QRectF bounds(double now) const;
    // Changes whenever the drawn pixels do: kind, place, size, frame, bob.
    QString look(double now) const;
    void paint(QPainter& p, double now) const;
};

// The cuckoo clock of a chime, with the cat's head popping out of its door
// once it has landed.
struct CuckooClockView {
    HobbyProp prop;
    std::optional<CuckooState> bird;
    QRectF bounds() const;
    void paint(QPainter& p, double now) const;
};

// The cat's head popping out of the clock application's Dock icon, for the
// icon panel: y downward from the panel's bottom edge, the icon's rect with y
// up from that edge; `s` is the cat's display scale.
struct CuckooPop {
    CuckooState chime;
    double s = 1;
    bool smallSkin = false;
    double pixel() const;
    QRectF bounds() const; // empty without an icon
    void paint(QPainter& p, double now) const;
};

} // namespace zovaz
