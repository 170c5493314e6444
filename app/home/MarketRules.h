#pragma once

#include "app/model/SpriteAnim.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace zovaz {

class Extras;
class HomeState;
class Profile;
struct AccessoryDef;
struct CatSkin;
struct Decor;

// What the market sells and the rules of buying and using it. The widgets of the
// market tab only show these and call them.

// The integer style fields of the profile that the market chooses.
enum class StyleField { house, tub, carrier, bed, room, bunny };

// One family of styles: its items are indices 0 to count - 1, their ids the prefix
// and the index ("bed.2"); price 0 means free and always usable.
struct StyleFamily {
    StyleField field;
    const char* prefix;
    int count;
    int price;
};
const StyleFamily& styleFamily(StyleField field);
QString styleItemId(StyleField field, int index);
// The base text naming the item on its card and in the confirmation.
QString styleTitle(StyleField field, int index);
const QStringList& roomColourNames();
// The bed's hue in degrees for a bed colour (the one the Dock's bed is drawn in).
double bedHueFor(int index);

int styleValue(const Profile& profile, StyleField field);
// Sets the field and saves.
void useStyle(Profile& profile, StyleField field, int value);

// What the last line of an item card shows.
enum class ItemState { inUse, usable, forSale };
ItemState styleState(const Profile& profile, StyleField field, int index);
ItemState accessoryState(const Profile& profile, const Extras& extras, const AccessoryDef& def);
QString accessoryItemId(const AccessoryDef& def);
QString decorItemId(const Decor& decor);
// The purchase button is drawn faint when the balance does not reach the price.
bool affordable(const Profile& profile, qint64 price);

// The market's operations on one home window. A copy acts on the same objects, so a
// pending purchase keeps its own.
class MarketActions {
public:
    MarketActions(HomeState& state, Profile& profile, Extras& extras) : state_(state), profile_(profile), extras_(extras) {}

    // A one-time purchase: too few bones only shows the toast, else the confirmation opens.
    void askBuy(qint64 price, const QString& id, const QString& title, std::function<void()> apply) const;
    // One more of a decoration; `count` is how many were owned when the button was pressed.
    void askBuyDecor(const Decor& decor, const QString& id, qint64 count) const;
    // The effect of a decoration purchase: owned, one more counted.
    void storeDecor(const QString& id, const Decor& decor, qint64 count) const;

    // The price button of a style card and of an accessory card.
    void buyStyle(StyleField field, int index) const;
    void buyAccessory(const AccessoryDef& def) const;

    void wearAccessory(const AccessoryDef& def) const;
    void removeAccessory() const;

    void selectSkin(const CatSkin& skin) const;
    void selectCompanion(const CatSkin& skin, bool isCompanion) const;

private:
    HomeState& state_;
    Profile& profile_;
    Extras& extras_;
};

// The skins page's groups and orders.
enum class SkinGroup { seasonal, adult, legendary, kittens };
QList<CatSkin> skinGroup(const QList<CatSkin>& all, SkinGroup group);
// sort 0: as given; 1: by base title, stable.
QList<CatSkin> sortSkins(QList<CatSkin> list, int sort);
bool isKittenSheet(const QString& sheet);

// The preview sheet's animations of a skin, in button order: the eleven everyday
// ones, then the skin's special moves ("OZEL 1", ...).
struct NamedAnim {
    QString name;
    SpriteAnim anim;
};
QList<NamedAnim> skinPreviewAnimations(const CatSkin& skin);

} // namespace zovaz
