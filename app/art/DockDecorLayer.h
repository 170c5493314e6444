#pragma once

#include "app/room/DecorCatalogue.h"

#include <QList>
#include <QMap>
#include <QRectF>
#include <QStringList>

#include <array>

class QPainter;

namespace zovaz {

// The decorations standing on the Dock beside the cat, in the overlay's
// ground coordinates (x along the Dock, y downward, the Dock line at 0).

// Where the decorations never moved stand: fractions of the span, outer pairs
// first, alternating left and right, working inwards.
const std::array<double, 20>& defaultDockFractions();

// The stretch of the Dock the decorations spread over: 40 points past each
// end of the cat's walking range, never narrower than 100.
struct DockDecorSpan {
    double left = 0;
    double span = 100;
    static DockDecorSpan of(double minX, double maxX);
    // The fraction of the span at `x`, clamped to 0 to 1.
    double fractionAt(double x) const;
};

struct DockDecorPlacement {
    Decor decor;
    double x = 0; // its centre
};

// What stands on the Dock, in the order of `ids`: ids the catalogue does not
// know or that cannot stand on the Dock are skipped (and use up no default
// place); a stored fraction is used as stored, else the next default one.
QList<DockDecorPlacement> dockDecorItems(const DockDecorSpan& span, const QStringList& ids, const QMap<QString, double>& fractions);

// One decoration on the Dock: the sprite at its Dock scale, standing 2 points
// into the Dock line; while editing, a dashed outline and a remove button.
struct DockDecorView {
    Decor decor;
    double x = 0;
    bool editing = false;

    QSizeF size() const;       // the rectangle's size times the Dock scale
    QRectF rect() const;       // the sprite: what a drag takes (while editing)
    QRectF removeRect() const; // the remove button (while editing)
    QRectF bounds() const;
    void paint(QPainter& p, bool removeDown = false) const;
};

} // namespace zovaz
