/*
 * Tests the home window's state without any widgets: toasts, pending purchases, the guide, and the
 * arithmetic for window height and market columns. A manual clock and scheduler replace real time,
 * so a toast's life is stepped through exactly by calling advance(). Purchases act on a real
 * profile over in-memory parts, and the tests read back its bones and ownership together with the
 * toast and the pending purchase. A fresh Home for each scenario keeps balances, toasts and stored
 * flags from leaking into the next.
 */
#include "app/home/HomeState.h"
#include "app/profile/Profile.h"
#include "platform/core/Clock.h"
#include "platform/core/Defaults.h"
#include "platform/core/MemoryLoginItem.h"
#include "platform/core/Scheduler.h"

#include <gtest/gtest.h>

using namespace zovaz;

namespace {

// Member order matters: members are built top to bottom and destroyed in reverse, so the clock,
// defaults and login item must stand above the profile and scheduler that take them, and the state
// comes last.
struct Home {
    ManualClock clock{1'800'000'000.0};
    ManualScheduler scheduler{clock};
    Defaults defaults;
    MemoryLoginItem login;
    Profile profile{defaults, clock, login};
    HomeState state{profile, scheduler, defaults};

    QString toast() const { return state.toast().value_or(QStringLiteral("<none>")); }
};

} // namespace

TEST(HomeState, WindowHeightFollowsTheVisibleHeight) {
    // A screen with 900 visible gets the same 700 as one whose height is unknown; smaller ones
    // leave some room, 630 of 700 and 520 of 560.
    EXPECT_EQ(homeWindowHeight(900), 700);
    EXPECT_EQ(homeWindowHeight(700), 630);
    EXPECT_EQ(homeWindowHeight(560), 520);
    EXPECT_EQ(homeWindowHeight(std::nullopt), 700);
}

TEST(HomeState, ANewerToastIsNotHiddenByTheOlderOnesCheck) {
    Home h;
    h.state.showToast(QStringLiteral("A"));
    // A is shown at 0 s and B at 1 s. A's check falls due at 2 s and finds another text, so B
    // stays at 2.5 s and goes at 3 s.
    h.scheduler.advance(1.0);
    h.state.showToast(QStringLiteral("B"));
    EXPECT_EQ(h.toast(), QStringLiteral("B"));
    h.scheduler.advance(1.5); // A's check has run
    EXPECT_EQ(h.toast(), QStringLiteral("B"));
    h.scheduler.advance(0.5); // 2 s after B
    EXPECT_EQ(h.toast(), QStringLiteral("<none>"));

    // The same text twice: gone 2 s after the first showing.
    h.state.showToast(QStringLiteral("C"));
    h.scheduler.advance(1.0);
    h.state.showToast(QStringLiteral("C"));
    // The first check falls due here, one second after the second showing. It finds its own text
    // on display and clears it, so repeating a text does not extend its time.
    h.scheduler.advance(1.0);
    EXPECT_EQ(h.toast(), QStringLiteral("<none>"));
}

TEST(HomeState, ConfirmingAPurchase) {
    struct Case {
        const char* name;
        qint64 bones;
        qint64 price;
        bool repeatable;
        bool owned;
        qint64 bonesAfter;
        bool applied;
        const char* toast;
    };
    // The edge is inclusive: 40 bones buy a price of 40, 39 do not. An owned item costs nothing,
    // so 10 bones are enough and stay 10, yet its effect still runs.
    const Case cases[] = {
        {"exact price", 40, 40, false, false, 0, true, "SATIN ALINDI"},
        {"one bone short", 39, 40, false, false, 39, false, "KILCIK YETMIYOR"},
        {"already owned: free", 10, 40, false, true, 10, true, "SATIN ALINDI"},
        {"repeatable", 100, 40, true, false, 60, true, "SATIN ALINDI"},
        {"repeatable, short", 30, 40, true, false, 30, false, "KILCIK YETMIYOR"},
    };
    for (const Case& c : cases) {
        Home h;
        // Adding the difference sets the balance exactly, whatever the profile starts with.
        h.profile.addBones(c.bones - h.profile.bones());
        if (c.owned)
            h.profile.addOwned(QStringLiteral("bed.2"));
        // Counting the calls, rather than setting a flag, also catches an effect that runs twice.
        int applied = 0;
        const PendingPurchase p{QStringLiteral("bed.2"), c.price, QStringLiteral("YATAK MAVI"), [&] { ++applied; }, c.repeatable};
        h.state.setPending(p);
        h.state.confirmPurchase(p);
        EXPECT_EQ(h.profile.bones(), c.bonesAfter) << c.name;
        EXPECT_EQ(applied, c.applied ? 1 : 0) << c.name;
        EXPECT_EQ(h.toast(), QString::fromUtf8(c.toast)) << c.name;
        // The question is closed after a refused purchase too, not just after a successful one.
        EXPECT_FALSE(h.state.pending()) << c.name;
        // A repeatable purchase leaves ownership to its own effect.
        EXPECT_EQ(h.profile.owns(QStringLiteral("bed.2")), c.owned || (!c.repeatable && c.applied)) << c.name;
    }
}

TEST(HomeState, TheConfirmationsToastFollowsTheEffectsOwn) {
    Home h;
    h.profile.addBones(100);
    const PendingPurchase p{QStringLiteral("decor.bed0"), 10, QStringLiteral("YATAK GRI"),
                            [&] { h.state.showToast(QStringLiteral("DEPOYA EKLENDI")); }, true};
    // No setPending() comes first: confirmPurchase() works from the purchase it is handed. Two
    // confirmations charge twice, 100 - 2 * 10 = 80, and the closing toast replaces the one the
    // effect showed during the call.
    h.state.confirmPurchase(p);
    h.state.confirmPurchase(p);
    EXPECT_EQ(h.profile.bones(), 80);
    EXPECT_EQ(h.toast(), QStringLiteral("SATIN ALINDI"));
}

TEST(HomeState, CancellingChangesNothing) {
    Home h;
    h.profile.addBones(50);
    h.state.setPending(PendingPurchase{QStringLiteral("bed.1"), 40, QStringLiteral("YATAK"), {}, false});
    h.state.cancelPurchase();
    EXPECT_FALSE(h.state.pending());
    EXPECT_EQ(h.profile.bones(), 50);
    // No toast either: cancelling is silent.
    EXPECT_FALSE(h.state.toast());
}

TEST(HomeState, TheTourStartsOnceAfterOnboarding) {
    Home h;
    h.state.onboardedChanged(false);
    EXPECT_FALSE(h.state.guide());
    h.state.onboardedChanged(true);
    EXPECT_EQ(h.state.guide(), HomeState::Guide::tour);
    // The menu's request switches it to help; the help list's button starts the tour again.
    h.state.showHelpGuide();
    EXPECT_EQ(h.state.guide(), HomeState::Guide::help);
    h.state.startTour();
    EXPECT_EQ(h.state.guide(), HomeState::Guide::tour);
    h.state.closeGuide();
    EXPECT_FALSE(h.state.guide());
    EXPECT_TRUE(h.defaults.boolValue(QString::fromLatin1(HomeState::tutorialSeenKey)));
    // The seen flag is stored by now, so a second onboarding signal opens nothing.
    h.state.onboardedChanged(true);
    EXPECT_FALSE(h.state.guide());
}

TEST(HomeState, MarketGridColumns) {
    struct Case {
        double width;
        int cols;
        double colW;
    };
    // The column width is what the gaps leave, shared out: (320 - 20) / 3 = 100 and (319 - 10) / 2
    // = 154.5. The count never falls below 1, which keeps the division valid; a lone column takes
    // the given width as it is, even 0 or -30.
    for (const Case c : {Case{320, 3, 100}, Case{319, 2, 154.5}, Case{50, 1, 50}, Case{0, 1, 0}, Case{-30, 1, -30}}) {
        const MarketGridColumns g = marketGridColumns(c.width, 100, 10);
        EXPECT_EQ(g.count, c.cols) << c.width;
        EXPECT_DOUBLE_EQ(g.width, c.colW) << c.width;
    }
}
