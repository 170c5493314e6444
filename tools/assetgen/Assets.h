#pragma once

#include "Output.h"

namespace assetgen {

// Every sheet and sound, from the sources in `resourcesDir`.
bool generateAll(const QString& resourcesDir, Output& out, QString& error);

} // namespace assetgen
