/*
 * Holds the market's tables and decides what an item's state is, what a purchase does and which
 * skins belong to a group. Style functions look up a family by its field and derive the item id,
 * title, price and state from it and an index. A purchase runs in two steps: the ask functions
 * check the balance and leave a pending purchase in HomeState, and the effect stored in it runs
 * only when that is carried out. The skin functions work on lists passed to them and change no
 * state.
 */
#include "app/home/MarketRules.h"

#include "app/art/Skins.h"
#include "app/home/HomeState.h"
#include "app/localisation/L10n.h"
#include "app/market/AccessoryCatalogue.h"
#include "app/profile/Extras.h"
#include "app/profile/Profile.h"
#include "app/room/DecorCatalogue.h"

#include <algorithm>

namespace zovaz {

namespace {

// The columns are field, id prefix, count and price. The counts must fit the title lists and hues
// below: 4 house names, 6 tub names, 15 room names and 6 bed hues.
constexpr StyleFamily families[] = {
    {StyleField::house, "house.", 4, 0}, {StyleField::tub, "tub.", 6, 25},    {StyleField::carrier, "carrier.", 8, 30},
    {StyleField::bed, "bed.", 6, 20},    {StyleField::room, "room.", 15, 60}, {StyleField::bunny, "bunny.", 8, 0},
};

constexpr double bedHues[] = {0, 45, 100, 160, 220, 290};

} // namespace

const StyleFamily& styleFamily(StyleField field) {
    for (const StyleFamily& f : families)
        if (f.field == field)
            return f;
    // A field missing from the table would get the house family, so a new field needs its own
    // entry.
    return families[0];
}

QString styleItemId(StyleField field, int index) { return QString::fromLatin1(styleFamily(field).prefix) + QString::number(index); }

const QStringList& roomColourNames() {
    static const QStringList names = {
        QStringLiteral("KREM"),    QStringLiteral("CELIK"),   QStringLiteral("SEFTALI"), QStringLiteral("LILA"), QStringLiteral("ADACAYI"),
        QStringLiteral("TURKUAZ"), QStringLiteral("LIMON"),   QStringLiteral("GRI"),     QStringLiteral("MOR"),  QStringLiteral("KAHVE"),
        QStringLiteral("BEYAZ"),   QStringLiteral("GOKYUZU"), QStringLiteral("INDIGO"),  QStringLiteral("NANE"), QStringLiteral("GUL"),
    };
    return names;
}

QString styleTitle(StyleField field, int index) {
    static const QStringList house = {QStringLiteral("MAVI"), QStringLiteral("YESIL"), QStringLiteral("MOR"), QStringLiteral("TURUNCU")};
    static const QStringList tub = {QStringLiteral("GRI"),   QStringLiteral("MAVI"), QStringLiteral("YESIL"),
                                    QStringLiteral("PEMBE"), QStringLiteral("KREM"), QStringLiteral("LILA")};
    switch (field) {
    // value() returns an empty string for an index outside the list, so a bad index gives a card
    // without a name instead of a failed access.
    case StyleField::house: return house.value(index);
    case StyleField::tub: return tub.value(index);
    case StyleField::room: return roomColourNames().value(index);
    // Cages and beds have numbers for names, counted from 1: index 0 is "KAFES 1".
    case StyleField::carrier: return QStringLiteral("KAFES ") + QString::number(index + 1);
    case StyleField::bed: return QStringLiteral("YATAK ") + QString::number(index + 1);
    case StyleField::bunny: return QString();
    }
    return QString();
}

// An index outside the table takes the nearest end: -1 gives 0 degrees and 9 gives 290.
double bedHueFor(int index) { return bedHues[std::clamp(index, 0, 5)]; }

int styleValue(const Profile& profile, StyleField field) {
    switch (field) {
    case StyleField::house: return profile.houseStyle();
    case StyleField::tub: return profile.tubStyle();
    case StyleField::carrier: return profile.carrierStyle();
    case StyleField::bed: return profile.bedStyle();
    case StyleField::room: return profile.roomID();
    case StyleField::bunny: return profile.bunnyStyle();
    }
    return 0;
}

void useStyle(Profile& profile, StyleField field, int value) {
    // Each setter saves the profile.
    switch (field) {
    case StyleField::house: profile.setHouseStyle(value); break;
    case StyleField::tub: profile.setTubStyle(value); break;
    case StyleField::carrier: profile.setCarrierStyle(value); break;
    case StyleField::bed: profile.setBedStyle(value); break;
    case StyleField::room: profile.setRoomID(value); break;
    case StyleField::bunny: profile.setBunnyStyle(value); break;
    }
}

ItemState styleState(const Profile& profile, StyleField field, int index) {
    // The style in use is tested first, so it shows as in use even when it has a price and its id
    // is not among the owned ones.
    if (styleValue(profile, field) == index)
        return ItemState::inUse;
    if (styleFamily(field).price == 0 || profile.owns(styleItemId(field, index)))
        return ItemState::usable;
    return ItemState::forSale;
}

QString accessoryItemId(const AccessoryDef& def) { return QStringLiteral("acc.") + def.id; }
QString decorItemId(const Decor& decor) { return QStringLiteral("decor.") + decor.id; }

ItemState accessoryState(const Profile& profile, const Extras& extras, const AccessoryDef& def) {
    if (extras.accessory() == def.id)
        return ItemState::inUse;
    return profile.owns(accessoryItemId(def)) ? ItemState::usable : ItemState::forSale;
}

bool affordable(const Profile& profile, qint64 price) { return profile.bones() >= price; }

void MarketActions::askBuy(qint64 price, const QString& id, const QString& title, std::function<void()> apply) const {
    // The balance is checked before the dialog opens, and nothing is taken from it here. A balance
    // equal to the price is enough.
    if (profile_.bones() < price) {
        state_.showToast(QStringLiteral("KILCIK YETMIYOR"));
        return;
    }
    state_.setPending(PendingPurchase{id, price, title, std::move(apply), false});
}

void MarketActions::askBuyDecor(const Decor& decor, const QString& id, qint64 count) const {
    if (profile_.bones() < decor.price) {
        state_.showToast(QStringLiteral("KILCIK YETMIYOR"));
        return;
    }
    // Another copy: the card's title as the card shows it, then "+1", kept
    // whole until shown so the title is never split into its words.
    const QString title = count >= 1 ? L10n::compose(QStringLiteral("%@ +1"), {decor.title}) : decor.title;
    // The effect holds a copy of this object, the decoration and the count, since the card that
    // asked may be gone when it runs.
    state_.setPending(PendingPurchase{id, decor.price, title, [a = *this, id, decor, count] { a.storeDecor(id, decor, count); }, true});
}

void MarketActions::storeDecor(const QString& id, const Decor& decor, qint64 count) const {
    profile_.addOwned(id);
    // The counter is set to a value, not raised: with count 2 it becomes 3, whatever it held
    // before.
    profile_.setCounter(QStringLiteral("dq.") + decor.id, count + 1);
    state_.showToast(QStringLiteral("DEPOYA EKLENDI"));
}

void MarketActions::buyStyle(StyleField field, int index) const {
    // The effect only puts the style to use; unlike storeDecor() it records no ownership. It
    // captures the profile itself and not this object, so it stays valid after these actions are
    // destroyed.
    askBuy(styleFamily(field).price, styleItemId(field, index), styleTitle(field, index),
           [&profile = profile_, field, index] { useStyle(profile, field, index); });
}

void MarketActions::buyAccessory(const AccessoryDef& def) const {
    askBuy(def.price, accessoryItemId(def), def.title, [a = *this, def] { a.wearAccessory(def); });
}

void MarketActions::wearAccessory(const AccessoryDef& def) const { extras_.setAccessory(def.id); }

// An empty id stands for wearing nothing, which is what the accessories page tests for.
void MarketActions::removeAccessory() const { extras_.setAccessory(QString()); }

void MarketActions::selectSkin(const CatSkin& skin) const { profile_.setSkinID(skin.id); }

void MarketActions::selectCompanion(const CatSkin& skin, bool isCompanion) const {
    // Works as a toggle: a skin that is already the companion is cleared with an empty id.
    profile_.setCompanionID(isCompanion ? QString() : skin.id);
}

bool isKittenSheet(const QString& sheet) {
    return sheet.startsWith(QLatin1String("kitten_")) || sheet.startsWith(QLatin1String("pixcat_"));
}

QList<CatSkin> skinGroup(const QList<CatSkin>& all, SkinGroup group) {
    QList<CatSkin> out;
    for (const CatSkin& s : all) {
        // The groups can overlap. A seasonal kitten is in both seasonal and kittens, and a kitten
        // with a special animation is in both legendary and kittens. A seasonal adult is in
        // seasonal alone.
        const bool seasonal = s.season.has_value();
        const bool kitten = isKittenSheet(s.sheet);
        const bool special = specialAnims().contains(s.id);
        bool in = false;
        switch (group) {
        case SkinGroup::seasonal: in = seasonal; break;
        case SkinGroup::adult: in = !kitten && !special && !seasonal; break;
        case SkinGroup::legendary: in = special && !seasonal; break;
        case SkinGroup::kittens: in = kitten; break;
        }
        if (in)
            out << s;
    }
    return out;
}

QList<CatSkin> sortSkins(QList<CatSkin> list, int sort) {
    if (sort == 1)
        std::stable_sort(list.begin(), list.end(), [](const CatSkin& a, const CatSkin& b) {
            // Both titles are brought to one composed form, so a letter written as one code point
            // or as letter plus mark sorts alike. The order is by code point, not by language.
            return a.title.normalized(QString::NormalizationForm_C) < b.title.normalized(QString::NormalizationForm_C);
        });
    return list;
}

QList<NamedAnim> skinPreviewAnimations(const CatSkin& skin) {
    const auto strip = [](int row, int frames, double fps) { return SpriteAnim{kCurrentSkinSheet, row, frames, fps, 64, 64, -1}; };
    SpriteAnim eat = strip(10, 4, 4);
    // This id is tested before the special animations, so its fixed strip wins if it has an entry
    // there too. 1216 is 19 times 64, the row times the cell height.
    if (skin.id == QLatin1String("santa"))
        eat = SpriteAnim{kCurrentSkinSheet, 19, 8, 5, 64, 64, 1216};
    else if (specialAnims().contains(skin.id))
        eat = specialAnims().value(skin.id);
    // The order is the button order, and the preview sheet selects by position. YURU and KOS share
    // row 5 and differ only in speed, 8 against 14 frames a second.
    QList<NamedAnim> out = {
        {QStringLiteral("OTUR"), strip(0, 6, 6)},      {QStringLiteral("YURU"), strip(5, 6, 8)},
        {QStringLiteral("KOS"), strip(5, 6, 14)},      {QStringLiteral("UYU"), strip(3, 4, 2)},
        {QStringLiteral("ESNE"), strip(4, 10, 8)},     {QStringLiteral("YE"), eat},
        {QStringLiteral("DANS"), strip(11, 4, 6)},     {QStringLiteral("MIYAV"), strip(13, 2, 3)},
        {QStringLiteral("OYNA"), strip(18, 7, 10)},    {QStringLiteral("ZIPLA"), strip(6, 12, 14)},
        {QStringLiteral("YUVARLAN"), strip(14, 4, 6)},
    };
    for (int i = 0; i < skin.specials.size(); ++i)
        out << NamedAnim{QStringLiteral("OZEL ") + QString::number(i + 1), skin.specials[i].anim};
    return out;
}

} // namespace zovaz
