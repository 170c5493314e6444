#pragma once

#include "app/model/SpriteAnim.h"

#include <QList>
#include <QString>

#include <optional>

namespace zovaz {

// The cat sheets' strips by name, as the art sources lay them out (the layout
// and the skins' extra moves, built into the app from resources/art). The
// presentation asks for a strip by its pose name; where a strip lies on the
// sheet is written only there.

// The everyday strip `name` ("sit", "walk", ...) or a named part of one
// ("takeoff"), on the current skin's sheet in the adult geometry, played at
// `fps`. An unknown name gives the seated strip.
SpriteAnim catStrip(const QString& name, double fps);

// Every everyday strip of the adult sheets, top row first, at 8 frames a second.
const QList<SpriteAnim>& everydayStrips();

// The name of the everyday strip on `row` of the adult sheets; empty when none.
QString everydayStripName(int row);

// The strip a small sheet ("kitten" or "pixcat") plays for the everyday strip
// `name`: one of its own rows in 32 x 32 cells, keeping `fps`. None when the
// small sheets have nothing for it.
std::optional<SpriteAnim> smallSheetStrip(const QString& kind, const QString& name, double fps);

// A skin's own extra strip of the pose `pose` ("eat", ...), drawn below the
// everyday rows of its sheet; none when the skin has no such move.
std::optional<SpriteAnim> skinMoveStrip(const QString& skinId, const QString& pose);
// The ids of the skins with an extra strip of `pose`, in the order of the sources.
QStringList skinsWithMove(const QString& pose);

} // namespace zovaz
