#pragma once

#include <QString>

namespace zovaz {

// The sprite sheet of a partner's skin id: the adult skins, then the kittens;
// an id no catalogue holds gives the sheet of the local cat's own skin.
QString partnerSheet(const QString& skinId);

} // namespace zovaz
