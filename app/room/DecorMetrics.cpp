/*
 * Derives foot metrics from the catalogue rectangle alone: bed0 gives 55 and 82.
 */
#include "app/room/DecorMetrics.h"

namespace zovaz {

DecorMetrics DecorMetrics::fallback(const Decor& decor) { return {decor.rect.width() * 0.5, decor.rect.height(), 1, 1}; }

} // namespace zovaz
