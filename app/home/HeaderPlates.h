#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

class QPainter;

namespace zovaz {

struct SpriteAnim;

// The status plate at the top of the home window: the cat's portrait in its current
// skin, the hunger and energy bars and the bones count, 76 x 28 atlas pixels at k
// points each.
struct HudCard {
    double hunger = 0;
    double energy = 0;
    qint64 bones = 0;
    qreal k = 1;

    QSizeF size() const { return {76 * k, 28 * k}; }
    // `now`: seconds since 1970, for the portrait's animation.
    void paint(QPainter& p, QPointF topLeft, double now) const;

    // The strip of the portrait.
    static SpriteAnim portraitStrip();
    // Where the portrait's frame box lies relative to the plate's corner, and its size
    // (the sprite size per 64-pixel cell) for the current skin.
    struct Portrait {
        QPointF offset;
        double size = 0;
    };
    Portrait portrait() const;
    // Filled pixels of a 49-pixel bar for a need 0 to 100.
    static int barPixels(double value);
};

// The backdrop of rows of tilted paw prints, 96 points apart, every other row
// shifted by half a step; it overflows the area to the right and below.
struct PawPattern {
    struct Grid {
        int cols = 0;
        int rows = 0;
    };
    static Grid grid(QSizeF area);
    // The centre of paw i and its rotation in degrees.
    static QPointF centre(int i, int cols);
    void paint(QPainter& p, const QRectF& area) const;
};

} // namespace zovaz
