#include "app/life/Companion.h"

namespace zovaz {

bool Companion::tick(double, bool show, double, double catX, double, double) {
    if (active != show)
        active = show;
    if (!active)
        x = catX;
    return false;
}

} // namespace zovaz
