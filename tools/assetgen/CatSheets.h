#pragma once

#include "Sources.h"

#include <QImage>

namespace assetgen {

// The whole sprite sheet of a skin: the everyday rows, then its extra moves.
QImage catSheet(const SkinSpec& skin, const Sources& src);
// One frame of the named pose, as the sheets draw it (for tests and tools).
Grid catFrame(const Look& look, const QString& pose, int i, int n);
// The bath sheet: six tubs, seven frames each, the cat in the foam.
QImage bathSheet(const SkinSpec& skin);

} // namespace assetgen
