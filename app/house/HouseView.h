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
    // The "z": its opacity and top-left corner at `now` (seconds since 1970),
    // in the house's own points (before the hover's growth).
    static double zOpacity(double now);
    static QRectF zBox(double now);
    // The same by the pulse (-1 to 1) that moves it.
    static double zPulse(double now);
    static double zOpacityAt(double pulse);
    static QRectF zBoxAt(double pulse);
    // The pulse in the steps the look tells apart: -zSteps to zSteps, and
    // the pulse a step stands for.
    static constexpr int zSteps = 40;
    static int zStep(double now);
    static double zStepPulse(int step) { return double(step) / zSteps; }
    // Panel points that hold every "z" with its shadow, wherever it pulses
    // (without the hover's growth).
    static QRect zRange() { return {62, 16, 26, 38}; }
    // Where the doorway shows the cat, in the house's own points (before the hover's growth).
    static QRectF doorwayMask() { return {30.4, -5.76, 41.6, 101.6}; }

    // The "z" to keep and pass as preparedZ (needs the application's fonts).
    static QStaticText zText();

    // What the picture shows: it changes whenever the picture does.
    struct Look {
        int house = 0;
        bool catInside = false;
        bool hover = false;
        int catFrame = 0;
        int zStep = 0;
        bool operator==(const Look&) const = default;
    };
    Look look(double now) const;
    // The cat's frame shown at `now` while it is inside, and an instant that
    // shows a given one.
    int catFrame(double now) const;
    double catFrameInstant(int frame) const;
    // Names the pixels of the cat's frame as the art has them: another
    // picture of the skin (a new skin, the art loaded again) has another key.
    qint64 catFrameArtKey(int frame) const;

    // paintHouse() then, while the cat is inside, paintZ() at the pulse of `now`.
    void paint(QPainter& p, double now) const;
    // The house with the cat in the doorway, without the "z".
    void paintHouse(QPainter& p, double now) const;
    // The "z" alone.
    void paintZ(QPainter& p, double pulse) const;
};

} // namespace zovaz
