/*
 * Finds a sheet by comparing ids through both skin lists in turn, so the first equal id wins.
 */
#include "app/art/PartnerSkins.h"

#include "app/art/Skins.h"

namespace zovaz {

QString partnerSheet(const QString& skinId) {
    for (const QList<CatSkin>* list : {&allSkins(), &kittenSkins()}) {
        for (const CatSkin& s : *list) {
            if (s.id == skinId)
                return s.sheet;
        }
    }
    return currentSkin().sheet;
}

} // namespace zovaz
