#pragma once

#include "app/room/RoomGeometry.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <optional>
#include <variant>

namespace zovaz {

// The three ways a decoration stands in the room.
struct FloorTarget {
    int gx = 0, gy = 0;
    bool operator==(const FloorTarget&) const = default;
};
struct HostTarget {
    QString on;
    int lvl = 0, gx = 0, gy = 0;
    bool operator==(const HostTarget&) const = default;
};
struct WallTarget {
    int side = 1, gx = 0, level = 0;
    bool operator==(const WallTarget&) const = default;
};
using PlacementTarget = std::variant<FloorTarget, HostTarget, WallTarget>;

struct SnapResult {
    std::optional<PlacementTarget> target; // none when no valid spot was found
    QList<QPointF> poly;                   // outline of the spot (or the nearest one tried)
};

// True for the small things that may stand on a shelf or a table.
bool hostEligible(const Decor& decor);

// The nearest valid spot for the item `id` of `decor` whose anchor the user
// wants at (x, y): floor cells, a host surface (preferred unless a floor spot
// is 8 units nearer) or, for wall decorations, a wall spot. The item itself is
// never an obstacle.
SnapResult snapInRoom(const QString& id, const Decor& decor, const QList<PlacedDecor>& placed, double x, double y,
                      const DecorMetricsFn& metrics);
SnapResult snapWall(const QString& id, const Decor& decor, const QList<PlacedDecor>& placed, double x, double y);

// Writes a target into a placement; id, decor, x, y, dx and dy stay.
void applyPlacementTarget(const PlacementTarget& target, PlacedDecor& item);

// A new placement with a fresh UUID id on a free spot near the middle of the
// floor or of a wall (preferredSide 0: the left wall first). When nothing is
// free it takes the back corner anyway.
PlacedDecor autoPlaceDecor(const Decor& decor, const QList<PlacedDecor>& placed, std::optional<int> preferredSide,
                           const DecorMetricsFn& metrics);

std::optional<qsizetype> placedIndex(const QList<PlacedDecor>& placed, const QString& id);
void removePlacedWithID(QList<PlacedDecor>& placed, const QString& id);

// Removes the placements with `id` and puts everything that stood on it on a
// free floor spot (keeping ids). Items whose decoration is unknown keep `on`.
QList<PlacedDecor> removePlacedAndRehome(const QList<PlacedDecor>& placed, const QString& id, const DecorMetricsFn& metrics);

// Converts placements stored with a free position only (no gx) into grid
// placements, and drops items whose host has gone onto the floor. Entries that
// had a grid cell come first, in order, then the converted ones; converted
// entries of unknown decorations are dropped.
QList<PlacedDecor> migratePlacements(const QList<PlacedDecor>& placed, const DecorMetricsFn& metrics);
// True when some entry still has no grid cell.
bool needsMigration(const QList<PlacedDecor>& placed);

} // namespace zovaz
