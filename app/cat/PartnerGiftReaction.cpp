// The cat's side of a gift from the partner: the visitor reacts first, then the
// cat shows the gift with effects, a speech bubble and, for a heart or a fish,
// a little more happiness.
#include "app/cat/CatBrain.h"
#include "app/localisation/L10n.h"

#include <algorithm>

namespace zovaz {

void CatBrain::receiveGift(PartnerGift gift) {
    // The gift came with the partner's latest state: a name changed with it is
    // the one to say, though the visiting cat takes it only on its next tick.
    // The partner's cat goes by its own name; a nameless one is "your love".
    const auto& latest = partner_.partner();
    const QString known = latest && !latest->name.isEmpty() ? latest->name : partnerCat->name;
    const QString name = known.isEmpty() ? QStringLiteral("Sevgilin") : L10n::verbatim(known);
    partnerCat->receiveGift(gift, x);
    const double gx = partnerCat->active ? partnerCat->x : x + 120;
    const QString sign = partnerGiftEmoji(gift);
    QString phrase;
    switch (gift) {
    case PartnerGift::heart:
        happiness = std::min(happiness() + 6, 100.0);
        addEffect(sign, gx, -90, 70, 1.8, 34);
        addEffect(sign, x, -art.skinScale(105), 55, 1.6, 30);
        if (state == CatState::sitting || state == CatState::walking)
            setState(CatState::petted, 2.2);
        phrase = QStringLiteral("sana kalp gönderdi");
        break;
    case PartnerGift::fish:
        happiness = std::min(happiness() + 4, 100.0);
        addEffect(sign, gx, -90, 60, 1.8, 34);
        addEffect(sign, x, -art.skinScale(105), 55, 1.6, 30);
        phrase = QStringLiteral("sana balık gönderdi");
        break;
    case PartnerGift::hello:
        addEffect(sign, gx, -90, 60, 1.8, 34);
        addEffect(sign, x, -art.skinScale(105), 55, 1.6, 30);
        if (art.meow)
            art.meow();
        phrase = QStringLiteral("sana selam gönderdi");
        break;
    }
    say(L10n::compose(QStringLiteral("%@ %@ %@"), {L10n::verbatim(sign), name, phrase}), 4);
}

} // namespace zovaz
