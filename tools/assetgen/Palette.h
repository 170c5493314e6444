#pragma once

// The generator's fixed colours, read from palette.txt: one palette per
// section ("cat", "props", "ui") and the bath's tub colours.

#include <QHash>
#include <QList>
#include <QRgb>
#include <QString>

namespace assetgen {

// Reads `dir`/palette.txt; false (with a message in `error`) on a malformed line.
bool readPalettes(const QString& dir, QString& error);

// The letters of a section; empty before readPalettes or for an unknown section.
QHash<char, QRgb> palette(const QString& section);
// The tubs' colours, in the order of the bath sheet's rows.
QList<QRgb> tubColours();

} // namespace assetgen
