#pragma once

#include "app/model/ShellRecords.h"

#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

class QPainter;

namespace zovaz {

class CatBrain;

// The yarn's thread in the icon panel: it leaves the Dock's top edge where the
// yarn ball was thrown, dips to the icons' middle, waves across the icons,
// passing in front of one and behind the next, and climbs to the rolling ball.
// Once the ball has gone it stays 2 s and fades out over 4 s.
//
// Canvas coordinates: the icon panel's own points, origin at its top-left
// corner, y downward; the Dock band is the panel's bottom `band` points.

// The trail at an instant: the x positions it passes (panel points), the height
// of its end above the band's top edge (panel points) and its opacity.
struct YarnTrailPoints {
    std::vector<double> points;
    double ballHeight = 0;
    double fade = 1;
    bool operator==(const YarnTrailPoints&) const = default;
};

// `s` is the panel points per scene point.
YarnTrailPoints yarnTrail(const CatBrain& brain, double now, double s);

// The median of the icons' middle heights (y up from the panel's bottom), or
// 0.45 x band without icons; the median icon width, or 0.8 x band.
double yarnIconsMiddle(const std::vector<DockIcon>& icons, double band);
double yarnIconWidth(const std::vector<DockIcon>& icons, double band);

// The thread's path on a canvas `height` points high; empty for fewer than two points.
QPainterPath yarnPath(const std::vector<double>& points, double height, double band, double mid, double ballHeight, double iconWidth);
// What the thread may be drawn in (even-odd): the canvas (or the part of it in
// `window`) less every second icon (positions 1, 3, 5, ...), so that the thread
// seems to pass behind those.
QPainterPath yarnClip(const std::vector<DockIcon>& icons, const QSizeF& canvas, const QRectF& window = QRectF());

// One frame of the thread.
struct YarnLayer {
    YarnTrailPoints trail;
    double band = 0;
    double mid = 0;
    double iconWidth = 0;
    std::vector<DockIcon> icons;

    static YarnLayer at(const CatBrain& brain, double now);

    QPainterPath path(const QSizeF& canvas) const;
    // What it covers on the canvas; empty when it draws nothing.
    QRectF bounds(const QSizeF& canvas) const;
    // Changes whenever the picture does.
    QString look() const;
    void paint(QPainter& p, const QSizeF& canvas) const;

    // The thread cut into columns `width` points wide, each with a look that
    // changes only when the picture inside it does: as the ball rolls on, only
    // the columns around the thread's end change, since the wave stands still.
    struct Tile {
        qint64 column; // x / width, rounded down
        QRectF rect;
        QString look;
    };
    std::vector<Tile> tiles(const QSizeF& canvas, double width = 64) const;
};

} // namespace zovaz
