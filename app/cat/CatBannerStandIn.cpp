// The cat's stay on notification banners, in its least form until the banner
// stay is built: no stay can start yet, and one found running is ended.
#include "app/cat/CatBrain.h"

namespace zovaz {

void CatBrain::updatePanel(double, double) {
    panelStage = 0;
    setState(CatState::sitting, 1);
}

} // namespace zovaz
