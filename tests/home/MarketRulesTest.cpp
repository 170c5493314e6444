/*
 * Runs the market's buying, wearing and sorting rules against an in-memory profile, with no window
 * and a hand-driven clock. Each purchase case sets up a balance, presses a market action, answers
 * a pending confirmation with yes, and then compares the toast and the profile with what is
 * expected. A second Profile built over the same Defaults is read back each time, so a change that
 * stayed in memory fails the case. The remaining tests cover the state a card shows, the grouping
 * and order of skins, and the list of preview animations.
 */
#include "app/home/MarketRules.h"
#include "app/art/Skins.h"
#include "app/home/HomeState.h"
#include "app/localisation/L10n.h"
#include "app/market/AccessoryCatalogue.h"
#include "app/profile/Extras.h"
#include "app/profile/Profile.h"
#include "app/room/DecorCatalogue.h"
#include "platform/core/Clock.h"
#include "platform/core/Defaults.h"
#include "platform/core/MemoryLoginItem.h"
#include "platform/core/Scheduler.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace zovaz;

namespace {

// Members are built in the order they are declared, and the later ones are constructed from the
// earlier ones: the scheduler from the clock, the profile from defaults, clock and login, the
// actions from state, profile and extras. Keep that order when adding a member.
struct Market {
    ManualClock clock{1'800'000'000.0};
    ManualScheduler scheduler{clock};
    Defaults defaults;
    MemoryLoginItem login;
    Profile profile{defaults, clock, login};
    Extras extras{defaults};
    HomeState state{profile, scheduler, defaults};
    MarketActions market{state, profile, extras};

    // Spends the whole balance first because addBones adds to what is there. From then on the
    // balance is exactly n, whatever a fresh profile starts with.
    void setBones(qint64 n) {
        profile.spendBones(profile.bones());
        profile.addBones(n);
    }
    // Presses "EVET" on whatever is pending; false when nothing was.
    bool confirm() {
        // Dereferencing an empty pending value would be undefined, so cases that opened no
        // confirmation leave here.
        if (!state.pending())
            return false;
        state.confirmPurchase(*state.pending());
        return true;
    }
    // No toast and an empty toast both come out as an empty string, which is what a case expecting
    // "" relies on.
    QString toast() const { return state.toast().value_or(QString()); }

    // What a fresh start reads back from the store.
    QString stored() {
        // New objects over the same defaults see what was written there, not what the live profile
        // holds in memory.
        Profile again{defaults, clock, login};
        Extras extrasAgain{defaults};
        QStringList owned(again.owned().begin(), again.owned().end());
        // Sorted so that two snapshots of the same owned items compare equal whatever order they
        // are iterated in.
        std::sort(owned.begin(), owned.end());
        QStringList counters;
        for (auto it = again.counters().begin(); it != again.counters().end(); ++it)
            counters << it.key() + QLatin1Char('=') + QString::number(it.value());
        // Each arg call fills the lowest marker left, so the calls must follow the numbering; the
        // call with two strings fills %2 and %3 together. A case without a check of its own is
        // compared on these six values alone.
        return QStringLiteral("bones=%1 owned=[%2] counters=[%3] bed=%4 room=%5 acc=%6")
            .arg(again.bones())
            .arg(owned.join(QLatin1Char(',')), counters.join(QLatin1Char(',')))
            .arg(again.bedStyle())
            .arg(again.roomID())
            .arg(extrasAgain.accessory());
    }
};

// Prices and ids are read from the first catalogue entry, so the cases hold when the catalogue is
// repriced. Both catalogues must have at least one entry.
const Decor& aDecor() { return decorCatalog().first(); }
const AccessoryDef& anAccessory() { return accessoryCatalog().first(); }

} // namespace

TEST(MarketRules, PurchasesStoreWhatWasPaidForAndAFailureChangesNothing) {
    const Decor& decor = aDecor();
    const AccessoryDef& acc = anAccessory();
    // The number of copies is kept under this counter key, apart from the ownership entry named by
    // decorItemId.
    const QString dq = QStringLiteral("dq.") + decor.id;
    // One purchase scenario. setup runs before the snapshot of the store and act after it, so what
    // setup writes is not counted as a change.
    struct Case {
        const char* name;
        std::function<void(Market&)> setup;
        std::function<void(Market&)> act;
        // Looked at straight after act, before the yes is given.
        bool opensConfirmation;
        const char* toast;
        std::function<void(Market&)> check; // empty: the store must not have changed
    };
    const Case cases[] = {
        {"exact balance buys room colour 14 and leaves 0", [](Market& m) { m.setBones(60); },
         [](Market& m) { m.market.buyStyle(StyleField::room, 14); }, true, "SATIN ALINDI",
         [](Market& m) {
             // The balance was 60 and the price is 60, so equality is enough to buy.
             EXPECT_EQ(m.profile.bones(), 0);
             EXPECT_TRUE(m.profile.owns(QStringLiteral("room.14")));
             EXPECT_EQ(m.profile.roomID(), 14);
         }},
        {"one bone short only shows the toast", [](Market& m) { m.setBones(19); }, [](Market& m) { m.market.buyStyle(StyleField::bed, 3); },
         false, "KILCIK YETMIYOR", nullptr},
        {"the balance fell before the yes: nothing applied", [](Market& m) { m.setBones(30); },
         [](Market& m) {
             // With 30 bones the confirmation opens; spending 10 leaves 20, which no longer covers
             // the price. The balance is therefore tested again at the yes, and the 20 stay
             // untouched.
             m.market.buyStyle(StyleField::carrier, 2);
             m.profile.spendBones(10);
         },
         true, "KILCIK YETMIYOR",
         [](Market& m) {
             EXPECT_EQ(m.profile.bones(), 20);
             EXPECT_FALSE(m.profile.owns(QStringLiteral("carrier.2")));
             EXPECT_EQ(m.profile.carrierStyle(), 0);
         }},
        {"an owned colour is never charged twice",
         [](Market& m) {
             // The confirmation still opens for an owned colour, but the yes applies it without
             // taking bones, so 50 remain.
             m.setBones(50);
             m.profile.addOwned(QStringLiteral("bed.2"));
         },
         [](Market& m) { m.market.buyStyle(StyleField::bed, 2); }, true, "SATIN ALINDI",
         [](Market& m) {
             EXPECT_EQ(m.profile.bones(), 50);
             EXPECT_EQ(m.profile.bedStyle(), 2);
         }},
        {"a first decoration: owned, counted 1", [](Market& m) { m.setBones(1000); },
         [&](Market& m) { m.market.askBuyDecor(decor, decorItemId(decor), m.profile.decorOwnedCount(decor)); }, true, "SATIN ALINDI",
         [&](Market& m) {
             EXPECT_EQ(m.profile.bones(), 1000 - decor.price);
             EXPECT_TRUE(m.profile.owns(decorItemId(decor)));
             EXPECT_EQ(m.profile.counter(dq), 1);
         }},
        {"a second decoration is charged again and counted 2",
         [&](Market& m) {
             // Recreates the situation after a first purchase: the item owned and its counter at
             // 1.
             m.setBones(1000);
             m.profile.addOwned(decorItemId(decor));
             m.profile.setCounter(dq, 1);
         },
         [&](Market& m) {
             m.market.askBuyDecor(decor, decorItemId(decor), m.profile.decorOwnedCount(decor));
             // Set before translating so that the title is compared in Turkish whatever language
             // was in force. This has to happen inside act, while the purchase is still pending.
             L10n::setLanguage(L10n::Lang::tr);
             EXPECT_EQ(L10n::translate(m.state.pending()->title), decor.title + QStringLiteral(" +1"));
         },
         true, "SATIN ALINDI",
         [&](Market& m) {
             EXPECT_EQ(m.profile.bones(), 1000 - decor.price);
             EXPECT_EQ(m.profile.counter(dq), 2);
         }},
        {"a decoration owned before counters counts 1, then 2",
         [&](Market& m) {
             // Owned with no counter written. decorOwnedCount reads that as one copy, so the
             // purchase stores 2 and not 1.
             m.setBones(1000);
             m.profile.addOwned(decorItemId(decor));
         },
         [&](Market& m) {
             EXPECT_EQ(m.profile.decorOwnedCount(decor), 1);
             m.market.askBuyDecor(decor, decorItemId(decor), m.profile.decorOwnedCount(decor));
         },
         true, "SATIN ALINDI", [&](Market& m) { EXPECT_EQ(m.profile.counter(dq), 2); }},
        {"a decoration without the bones", [&](Market& m) { m.setBones(decor.price - 1); },
         [&](Market& m) { m.market.askBuyDecor(decor, decorItemId(decor), 0); }, false, "KILCIK YETMIYOR", nullptr},
        {"buying an accessory puts it on", [&](Market& m) { m.setBones(acc.price); }, [&](Market& m) { m.market.buyAccessory(acc); }, true,
         "SATIN ALINDI",
         [&](Market& m) {
             EXPECT_EQ(m.profile.bones(), 0);
             EXPECT_TRUE(m.profile.owns(accessoryItemId(acc)));
             EXPECT_EQ(m.extras.accessory(), acc.id);
             EXPECT_EQ(accessoryState(m.profile, m.extras, acc), ItemState::inUse);
         }},
        {"taking it off keeps it owned",
         [&](Market& m) {
             // Owned and worn directly, without going through a purchase, so the case tests the
             // removal alone.
             m.profile.addOwned(accessoryItemId(acc));
             m.extras.setAccessory(acc.id);
         },
         [](Market& m) { m.market.removeAccessory(); }, false, "",
         [&](Market& m) {
             // Wearing and owning are stored apart: taking the accessory off clears the worn id,
             // and the ownership left behind makes the card usable instead of for sale.
             EXPECT_EQ(m.extras.accessory(), QString());
             EXPECT_EQ(accessoryState(m.profile, m.extras, acc), ItemState::usable);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case, so no balance, toast or owned item carries over.
        Market m;
        c.setup(m);
        const QString before = m.stored();
        c.act(m);
        EXPECT_EQ(m.state.pending().has_value(), c.opensConfirmation);
        // The result is ignored on purpose: where nothing is pending this does nothing, and the
        // toast from act is the one compared below.
        m.confirm();
        // A yes must close the confirmation whether the purchase succeeded or failed.
        EXPECT_FALSE(m.state.pending());
        EXPECT_EQ(m.toast(), QString::fromUtf8(c.toast));
        if (c.check) {
            c.check(m);
        } else {
            EXPECT_EQ(m.stored(), before);
        }
        // What the next start reads is what the running window shows.
        Profile again{m.defaults, m.clock, m.login};
        EXPECT_EQ(again.bones(), m.profile.bones());
        EXPECT_EQ(again.owned(), m.profile.owned());
        EXPECT_EQ(again.counters(), m.profile.counters());
    }
}

TEST(MarketRules, CardStatesFollowTheProfile) {
    Market m;
    // A fresh profile: index 0 of every family in use, other houses free, the rest for sale.
    for (StyleField f : {StyleField::house, StyleField::tub, StyleField::carrier, StyleField::bed, StyleField::room})
        EXPECT_EQ(styleState(m.profile, f, 0), ItemState::inUse);
    EXPECT_EQ(styleState(m.profile, StyleField::house, 1), ItemState::usable);
    // The bunny is not part of the loop above; its index 7 can be used without having been bought.
    EXPECT_EQ(styleState(m.profile, StyleField::bunny, 7), ItemState::usable);
    EXPECT_EQ(styleState(m.profile, StyleField::tub, 1), ItemState::forSale);
    // Using an owned colour needs no purchase.
    m.profile.addOwned(QStringLiteral("tub.4"));
    // Acts on the profile directly and not through the market actions, which is why no
    // confirmation or toast may appear below.
    useStyle(m.profile, StyleField::tub, 4);
    EXPECT_EQ(styleState(m.profile, StyleField::tub, 4), ItemState::inUse);
    // Tub 0 was never added to the owned items, yet it stays usable once another tub is chosen.
    EXPECT_EQ(styleState(m.profile, StyleField::tub, 0), ItemState::usable);
    EXPECT_FALSE(m.state.pending());
    EXPECT_FALSE(m.state.toast());
    EXPECT_EQ(Profile(m.defaults, m.clock, m.login).tubStyle(), 4);
}

TEST(MarketRules, SkinGroupsAndOrders) {
    // Kittens and adults differ here in the prefix of the third field, kitten_ against cat_,
    // besides their id and title.
    const auto kitten = [](const char* id, const char* title, bool season) {
        CatSkin s{QString::fromLatin1(id), QString::fromLatin1(title), QStringLiteral("kitten_") + QLatin1String(id), {}, std::nullopt};
        if (season)
            s.season = CatSkin::Season{};
        return s;
    };
    CatSkin adult{QStringLiteral("a"), QStringLiteral("ZEYTIN"), QStringLiteral("cat_a"), {}, std::nullopt};
    CatSkin adult2{QStringLiteral("b"), QStringLiteral("ARSLAN"), QStringLiteral("cat_b"), {}, std::nullopt};
    // Kittens and adults are interleaved so that the expected strings also show that a group keeps
    // the order of its input.
    const QList<CatSkin> all = {adult, kitten("k", "MINIK", true), adult2, kitten("p", "PAMUK", false)};
    const auto ids = [](const QList<CatSkin>& l) {
        QStringList out;
        for (const CatSkin& s : l)
            out << s.id;
        return out.join(QLatin1Char(','));
    };
    // A kitten with a season is in both lists.
    EXPECT_EQ(ids(skinGroup(all, SkinGroup::seasonal)), QStringLiteral("k"));
    EXPECT_EQ(ids(skinGroup(all, SkinGroup::kittens)), QStringLiteral("k,p"));
    EXPECT_EQ(ids(skinGroup(all, SkinGroup::adult)), QStringLiteral("a,b"));
    // ARSLAN (b) comes before ZEYTIN (a) under order 1, while order 0 gives them as they came in.
    EXPECT_EQ(ids(sortSkins(skinGroup(all, SkinGroup::adult), 1)), QStringLiteral("b,a"));
    EXPECT_EQ(ids(sortSkins(skinGroup(all, SkinGroup::adult), 0)), QStringLiteral("a,b"));
    // A seasonal skin with its own eating move is seasonal only.
    for (const CatSkin& s : allSkins()) {
        // Runs over the real catalogue, one skin at a time, so a newly added skin is covered
        // without touching the test.
        if (s.season && specialAnims().contains(s.id)) {
            EXPECT_FALSE(skinGroup({s}, SkinGroup::legendary).size());
        }
    }
}

TEST(MarketRules, PreviewAnimationsEndWithTheSpecialMoves) {
    CatSkin plain{QStringLiteral("x"), QStringLiteral("X"), QStringLiteral("cat_x"), {}, std::nullopt};
    // A skin without special moves has 11 entries; index 5 is the one that a skin's own eating
    // move replaces further down.
    EXPECT_EQ(skinPreviewAnimations(plain).size(), 11);
    EXPECT_EQ(skinPreviewAnimations(plain)[5].anim.row, 10);
    CatSkin moves = plain;
    moves.specials = {SpecialMove{SpriteAnim{kCurrentSkinSheet, 20, 3, 5}}, SpecialMove{SpriteAnim{kCurrentSkinSheet, 21, 3, 5}}};
    const auto list = skinPreviewAnimations(moves);
    // An assertion that stops the test, because the lines after it index up to 12. The two moves
    // follow the 11 standard entries at 11 and 12, and their names count from 1.
    ASSERT_EQ(list.size(), 13);
    EXPECT_EQ(list[11].name, QStringLiteral("OZEL 1"));
    EXPECT_EQ(list[12].name, QStringLiteral("OZEL 2"));
    EXPECT_EQ(list[12].anim.row, 21);
    CatSkin santa = plain;
    // Everything but the id is copied from plain, so the different eating animation can come from
    // the id alone.
    santa.id = QStringLiteral("santa");
    const SpriteAnim eat = skinPreviewAnimations(santa)[5].anim;
    EXPECT_EQ(eat.top(), 1216);
    EXPECT_EQ(eat.frames, 8);
    EXPECT_EQ(eat.fps, 5);
}
