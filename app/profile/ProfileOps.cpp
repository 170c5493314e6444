// Bones and possessions: the profile's economy.
#include "app/profile/Profile.h"

#include "app/room/DecorCatalogue.h"
#include "app/room/RoomSnapping.h"

#include <algorithm>
#include <limits>

namespace zovaz {

namespace {

const QString kDecorOwned = QStringLiteral("decor.");
const QString kDecorCount = QStringLiteral("dq.");

// Hue rotation of the bed per style, in degrees.
constexpr double kBedHues[] = {0, 45, 100, 160, 220, 290};

} // namespace

// Addition overflows only when both operands have the same sign, so the sign of the amount alone
// tells which limit was passed: the maximum for a gain, 0 for a loss.
qint64 addToBalance(qint64 balance, qint64 amount) {
    qint64 sum = 0;
    if (__builtin_add_overflow(balance, amount, &sum))
        return amount > 0 ? std::numeric_limits<qint64>::max() : 0;
    return std::max<qint64>(0, sum);
}

bool Profile::spendBones(qint64 amount) {
    // Without the check for a negative amount, the subtraction below would raise the balance.
    if (amount < 0 || bones_ < amount)
        return false;
    bones_ -= amount;
    save();
    return true;
}

bool Profile::buy(const QString& itemId, qint64 price) {
    if (owned_.contains(itemId))
        return true;
    if (price < 0 || bones_ < price)
        return false;
    bones_ -= price;
    save();
    owned_.insert(itemId);
    save();
    return true;
}

void Profile::addBones(qint64 amount) {
    bones_ = addToBalance(bones_, amount);
    save();
}

qint64 Profile::decorOwnedCount(const Decor& decor) const {
    auto it = counters_.constFind(kDecorCount + decor.id);
    // A stored count wins over the owned id, so a counter of 0 means no pieces even when the
    // "decor." id is owned.
    if (it != counters_.cend())
        return std::max<qint64>(0, *it);
    return owned_.contains(kDecorOwned + decor.id) ? 1 : 0;
}

qint64 Profile::decorAvailable(const Decor& decor) const {
    const qint64 inRoom = std::count_if(placed_.cbegin(), placed_.cend(), [&](const PlacedDecor& p) { return p.decor == decor.id; });
    // With 3 owned and 1 in the room this gives 2; with more placed than owned it gives 0.
    return std::max<qint64>(0, decorOwnedCount(decor) - inRoom);
}

QString Profile::placeDecor(const Decor& decor, const DecorMetricsFn& metrics) {
    return placeDecor(autoPlaceDecor(decor, placed_, std::nullopt, metrics));
}

QString Profile::placeDecor(const PlacedDecor& item) {
    placed_.append(item);
    save();
    // The counter only rises, so placing again after the room was emptied leaves it alone until
    // the old highest number is passed.
    raiseCounter(QStringLiteral("placed"), placed_.size());
    return item.id;
}

void Profile::toggleDockDecor(const QString& decorId) {
    const qsizetype i = dockDecor_.indexOf(decorId);
    if (i >= 0)
        dockDecor_.removeAt(i);
    else
        dockDecor_.append(decorId);
    save();
}

QString Profile::currentSkinID() const {
    const auto& resolve = skinFacts().resolve;
    return resolve ? resolve(skinID_) : skinID_;
}

std::optional<QString> Profile::companionSkin() const {
    if (companionID_.isEmpty())
        return std::nullopt;
    const auto& isKitten = skinFacts().isKitten;
    if (!isKitten || !isKitten(companionID_))
        return std::nullopt;
    if (companionID_ == skinID_)
        return std::nullopt;
    return companionID_;
}

// The clamp keeps the index inside the six-entry table: style 7 reads 290, style -1 reads 0.
double Profile::bedHue() const { return kBedHues[std::clamp(bedStyle_, 0, 5)]; }

// Each full pair on the Dock earns one bone, counting at most ten decorations: 5 give 2, 12 give
// 5.
int Profile::dockDecorBonus() const { return int(std::min<qsizetype>(dockDecor_.size(), 10) / 2); }

qint64 Profile::catchReward(qint64 base) const {
    const QString skin = currentSkinID();
    const auto& isSpecial = skinFacts().isSpecial;
    int multiplier = 1;
    if (isSpecial && isSpecial(skin))
        multiplier = 3;
    else if (skin.startsWith(QStringLiteral("pix_")))
        multiplier = 2;
    // The bonus is added after multiplying, so it is never scaled: base 10 with a special skin and
    // 4 Dock decorations pays 10 * 3 + 2 = 32.
    return base * multiplier + dockDecorBonus();
}

} // namespace zovaz
