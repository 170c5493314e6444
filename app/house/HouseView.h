#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;
class QStaticText;

namespace zovaz {

// The picture in the house panel: the house in its colour and, while the cat
// is inside, the cat looking out of the doorway with a pulsing "z" above it.
// It grows a little while the pointer is over it. Panel points, origin at the
// top-left corner of the 104 x 104 panel.
struct HouseView {
    int houseStyle = 0; // the profile's house colour; clamped to the four houses
    bool catInside = false;
    bool hover = false;
    double catStart = 0; // when the cat's strip started (seconds)
    // The "z" laid out once (zText()), drawn instead of laying it out on every
    // picture; the same pixels. Without it, or under the hover's growth, the
    // text is laid out.
    const QStaticText* preparedZ = nullptr;

    static QSizeF size() { return {104, 104}; }
    // The house sheet's frame drawn for a style: 0 to 3.
    static int frameFor(int houseStyle);
    // The "z": its opacity and top-left corner at `now` (seconds since 1970).
    static double zOpacity(double now);
    static QRectF zBox(double now);
    // Where the doorway shows the cat, in the house's own points (before the hover's growth).
    static QRectF doorwayMask() { return {30.4, -5.76, 41.6, 101.6}; }

    // The "z" to keep and pass as preparedZ (needs the application's fonts).
    static QStaticText zText();

    // Changes whenever the picture does.
    QString look(double now) const;
    void paint(QPainter& p, double now) const;
};

} // namespace zovaz
