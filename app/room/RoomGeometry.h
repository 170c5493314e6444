#pragma once

#include "app/room/DecorCatalogue.h"
#include "app/room/DecorMetrics.h"
#include "app/room/PlacedDecor.h"

#include <QLineF>
#include <QList>
#include <QPointF>

#include <optional>

namespace zovaz {

// The cat's room: a 512 x 512 isometric picture (x right, y down) with a
// 16 x 16 floor grid whose back corner is grid point (0, 0), two back walls and
// the surfaces of shelves and tables. Every decoration stands on floor cells,
// on a surface of another placed item (its host) or on a wall.
namespace room {
constexpr double size = 512;
constexpr double originX = 257.5; // grid point (0, 0): the back corner of the floor
constexpr double originY = 198.5;
constexpr double halfW = 14.5;   // x step of one grid unit
constexpr double halfH = 7.6875; // y step of one grid unit
constexpr int cells = 16;
constexpr double wallLevelStep = 8; // one wall level lifts a wall item this much
constexpr double wallBandLimit = 150;
constexpr double minBandHeight = 8;
} // namespace room

// Rounds halves away from zero.
int roundHalfAway(double v);

// Grid point (i, j): i (stored as gx) runs down to the right, j (gy) down to the left.
QPointF gridPoint(double i, double j);
// Cells of wall a wall decoration covers, at least 1.
int wallCells(const Decor& decor);
// Height of a wall decoration's band above its baseline, at least 8.
double wallBandHeight(const Decor& decor);
// Surface heights of a host: four for shelves, one for tables, none else.
QList<double> hostLevels(const QString& decorId);
// True when the id is one of the framed pictures of the catalogue.
bool isFramedPictureId(const QString& decorId);

// Drawing geometry of one placement.
struct ItemPlacement {
    QPointF origin;   // top-left corner of the sprite in room space
    double depth = 0; // drawing order key: smaller is further back
    bool mirrored = false;
    QPointF anchor; // the point a drag holds and snapping aims at
};

ItemPlacement roomPlacement(const PlacedDecor& item, const Decor& decor, const QList<PlacedDecor>& placed, const DecorMetricsFn& metrics);

struct CatRoomSpot {
    bool onBed = false;
    QPointF point;
    double depth = 0;
};
// Where the cat sits: on the first bed standing on the floor, else on the floor
// in front of the middle.
CatRoomSpot catRoomSpot(const QList<PlacedDecor>& placed, const DecorMetricsFn& metrics);

// The floor grid's lines (17 along each axis), scaled by k.
QList<QLineF> gridShapeLines(double k);
// A closed outline through the points, scaled by k (empty for no points).
QList<QPointF> ghostShapePoints(const QList<QPointF>& pts, double k);

// The placement's footprint for a decoration (a x b cells).
DecorMetrics footprintOf(const Decor& decor, const DecorMetricsFn& metrics);

} // namespace zovaz
