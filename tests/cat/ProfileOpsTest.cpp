/*
 * Runs the profile's operations on bones, ownership, decorations, skins and companions against a
 * Defaults built without a path, checking the returned values and in places the stored ones. The
 * fixture builds a fresh profile for each test and counts its changed signals as saves. Case
 * tables run in order on that one profile, so what a row bought or set is still there for the
 * next. The skin tests install static lookup functions and put empty ones back at the end.
 */
#include "app/profile/Profile.h"
#include "app/profile/ProfileKeys.h"
#include "app/room/DecorCatalogue.h"
#include "platform/core/Clock.h"
#include "platform/core/Defaults.h"
#include "platform/core/MemoryLoginItem.h"

#include <gtest/gtest.h>

#include "support/QtPrinting.h"

#include <limits>
#include <memory>

using namespace zovaz;
namespace keys = zovaz::profilekeys;

namespace {

// The profile is declared after the three objects it is built from, so they exist before it and
// are destroyed after it.
struct Ops : ::testing::Test {
    Defaults defaults;
    ManualClock clock;
    MemoryLoginItem login;
    std::unique_ptr<Profile> p = std::make_unique<Profile>(defaults, clock, login);
    int saves = 0;

    void SetUp() override {
        // Connected once the constructor has run, so the saves made by loading are not counted.
        QObject::connect(p.get(), &Profile::changed, [this] { ++saves; });
    }
    // Reaches n by adding the difference, which is negative when the balance has to fall: from 6
    // to 0 it adds -6. Clearing the counter leaves the test with just its own saves.
    void withBones(qint64 n) {
        p->addBones(n - p->bones());
        saves = 0;
    }
    const Decor& decor(const char* id) {
        const Decor* d = findDecor(QString::fromLatin1(id));
        EXPECT_NE(d, nullptr) << id;
        return *d;
    }
};

PlacedDecor item(const QString& id, const QString& decor) {
    PlacedDecor p;
    p.id = id;
    p.decor = decor;
    return p;
}

} // namespace

TEST_F(Ops, SpendingNeverTakesTheBalanceBelowZero) {
    struct Case {
        qint64 bones, amount;
        bool paid;
        qint64 after;
    };
    // A charge of 0 counts as paid and still announces one change. A refused charge, such as 11
    // from 10, leaves the balance and announces nothing.
    const Case cases[] = {
        {10, 0, true, 10},   {10, 4, true, 6}, {10, 10, true, 0},
        {10, 11, false, 10}, {0, 1, false, 0}, {10, -5, false, 10}, // a negative charge would be a gift
    };
    for (const Case& c : cases) {
        withBones(c.bones);
        EXPECT_EQ(p->spendBones(c.amount), c.paid) << c.bones << " - " << c.amount;
        EXPECT_EQ(p->bones(), c.after);
        EXPECT_EQ(saves, c.paid ? 1 : 0);
        EXPECT_EQ(defaults.integer(keys::bones), c.after);
    }
}

TEST_F(Ops, BuyingChargesOnceAndOnlyWhatIsAffordable) {
    struct Case {
        const char* what;
        qint64 bones;
        const char* id;
        qint64 price;
        bool owned;
        qint64 after;
    };
    // The order of the rows matters: the hat bought for 30 in the second row is why the third
    // leaves all 50 bones.
    const Case cases[] = {
        {"already owned: free whatever the price", 5, "bed.0", 100, true, 5},
        {"exactly affordable", 30, "acc.hat", 30, true, 0},
        {"bought again: not charged twice", 50, "acc.hat", 30, true, 50},
        {"too dear", 29, "room.2", 30, false, 29},
        {"free", 0, "tub.1", 0, true, 0},
        {"negative price refused", 10, "tub.2", -5, false, 10},
    };
    for (const Case& c : cases) {
        withBones(c.bones);
        EXPECT_EQ(p->buy(c.id, c.price), c.owned) << c.what;
        EXPECT_EQ(p->owns(c.id), c.owned) << c.what;
        EXPECT_EQ(p->bones(), c.after) << c.what;
        EXPECT_EQ(defaults.textList(keys::owned).contains(c.id), c.owned) << c.what;
    }
}

TEST_F(Ops, AddingBonesNeverLeavesANegativeBalance) {
    withBones(3);
    p->addBones(4);
    EXPECT_EQ(p->bones(), 7);
    p->addBones(-10);
    EXPECT_EQ(p->bones(), 0);
    // 7 - 10 stops at 0, and the clamped call still counts as a change like the one before it.
    EXPECT_EQ(saves, 2);
    // Adding saturates: 5 more on top of the largest qint64 changes nothing. A charge of -1 is
    // refused at that balance, where subtracting it would overflow.
    p->addBones(std::numeric_limits<qint64>::max());
    p->addBones(5);
    EXPECT_EQ(p->bones(), std::numeric_limits<qint64>::max());
    EXPECT_FALSE(p->spendBones(-1));
    // A stored negative balance reads as 0.
    Defaults d;
    d.setInteger(keys::bones, -40);
    EXPECT_EQ(Profile(d, clock, login).bones(), 0);
}

TEST_F(Ops, DecorationCountsComeFromTheQuantityThenTheOwnedSet) {
    // One decoration goes by three strings: bed0 in the catalogue, decor.bed0 in the owned set and
    // dq.bed0 for the counter with its quantity. Without a counter, the owned id counts as one.
    const Decor& bed = decor("bed0");
    EXPECT_EQ(p->decorOwnedCount(bed), 0);
    p->addOwned("decor.bed0");
    EXPECT_EQ(p->decorOwnedCount(bed), 1);
    p->setCounter("dq.bed0", 0); // a quantity of 0 wins over the owned id
    EXPECT_EQ(p->decorOwnedCount(bed), 0);
    EXPECT_EQ(p->decorAvailable(bed), 0);

    p->setCounter("dq.bed0", 3);
    // Two of the five placed items are bed0, so 3 owned less 2 placed leaves 1 available.
    QList<PlacedDecor> room;
    for (int i = 0; i < 5; ++i)
        room << item(QString::number(i), i < 2 ? "bed0" : "yarn1");
    p->setPlaced(room);
    EXPECT_EQ(p->decorAvailable(bed), 1);
    for (auto& r : room)
        r.decor = "bed0";
    p->setPlaced(room);
    EXPECT_EQ(p->decorAvailable(bed), 0); // five placed, three owned: never negative
}

TEST_F(Ops, TogglingADockDecorationTwiceRestoresTheList) {
    // Toggling appends an absent id and removes a present one, so the others keep their order.
    p->toggleDockDecor("yarn0");
    p->toggleDockDecor("condo1");
    EXPECT_EQ(p->dockDecor(), (QStringList{"yarn0", "condo1"}));
    saves = 0;
    p->toggleDockDecor("plantS2");
    p->toggleDockDecor("plantS2");
    EXPECT_EQ(p->dockDecor(), (QStringList{"yarn0", "condo1"}));
    EXPECT_EQ(saves, 2);
    p->toggleDockDecor("yarn0");
    EXPECT_EQ(defaults.textList(keys::dockDecor), QStringList{"condo1"});
}

// Styles outside 0 to 5 take the hue of the nearest end: 9 gives 290 as 5 does.
TEST_F(Ops, BedHueClampsTheStyle) {
    const std::pair<int, double> cases[] = {{0, 0}, {1, 45}, {2, 100}, {3, 160}, {4, 220}, {5, 290}, {9, 290}, {-1, 0}};
    for (auto [style, hue] : cases) {
        p->setBedStyle(style);
        EXPECT_EQ(p->bedHue(), hue) << style;
    }
}

namespace {

// A small skin catalogue: the default cat, a pixel skin, a seasonal skin, a
// skin with an extra animation, and two kittens.
Profile::SkinFacts fakeSkins() {
    // The list is captured by value because the functions outlive this call. An unknown id
    // resolves to zovaz, and the kitten prefix alone does not make an unknown id a kitten.
    const QStringList known{"zovaz", "pix_luna", "santa", "ninja", "kitten_grey", "kitten_ginger"};
    Profile::SkinFacts f;
    f.resolve = [known](const QString& id) { return known.contains(id) ? id : QStringLiteral("zovaz"); };
    f.isKitten = [known](const QString& id) { return known.contains(id) && id.startsWith("kitten_"); };
    f.isSpecial = [](const QString& id) { return id == "santa" || id == "ninja"; };
    return f;
}

} // namespace

TEST_F(Ops, CatchRewardMultipliesBySkinAndAddsTheDockBonus) {
    Profile::setSkinFacts(fakeSkins());
    struct Case {
        const char* skin;
        int dockDecorations;
        qint64 base, reward;
    };
    // The rows fit base times 1 for zovaz, 2 for pix_luna and 3 for a special skin, plus one for
    // every two decorations up to 5. So pix_luna with 3 gives 2 + 1 = 3, and with 12 gives 2 + 5 =
    // 7.
    const Case cases[] = {
        {"zovaz", 0, 1, 1},  {"pix_luna", 3, 1, 3}, {"pix_luna", 12, 1, 7}, {"santa", 0, 1, 3},
        {"ninja", 1, 2, 6},  {"zovaz", 10, 2, 7},   {"pix_gone", 0, 2, 2}, // unknown skin: the default cat
        {"zovaz", 11, 1, 6},
    };
    for (const Case& c : cases) {
        p->setSkinID(c.skin);
        // The dock list carries over between rows, so it is trimmed from the end or grown to size.
        // Naming each new entry after the current size keeps it absent from the list; toggling a
        // present one would shrink the list instead.
        while (p->dockDecor().size() > c.dockDecorations)
            p->toggleDockDecor(p->dockDecor().last());
        while (p->dockDecor().size() < c.dockDecorations)
            p->toggleDockDecor(QStringLiteral("d%1").arg(p->dockDecor().size()));
        EXPECT_EQ(p->catchReward(c.base), c.reward) << c.skin << " with " << c.dockDecorations;
    }
    Profile::setSkinFacts({});
}

TEST_F(Ops, CompanionIsAKittenOtherThanTheCatsOwnSkin) {
    Profile::setSkinFacts(fakeSkins());
    struct Case {
        const char* skin;
        const char* companion;
        std::optional<QString> result;
    };
    // A companion has to be a known kitten and differ from the worn skin: kitten_grey goes with
    // zovaz but not with itself.
    const Case cases[] = {
        {"zovaz", "", std::nullopt},
        {"zovaz", "kitten_grey", QString("kitten_grey")},
        {"kitten_grey", "kitten_grey", std::nullopt},
        {"zovaz", "santa", std::nullopt}, // an adult skin
        {"zovaz", "kitten_nope", std::nullopt},
    };
    for (const Case& c : cases) {
        p->setSkinID(c.skin);
        p->setCompanionID(c.companion);
        EXPECT_EQ(p->companionSkin(), c.result) << c.skin << " / " << c.companion;
    }
    Profile::setSkinFacts({});
    p->setSkinID("zovaz");
    p->setCompanionID("kitten_grey");
    EXPECT_EQ(p->companionSkin(), std::nullopt); // no catalogue installed: no kitten known
}
