#include "app/partner/PartnerCat.h"
#include "app/market/AccessoryCatalogue.h"
#include "platform/core/Random.h"

#include <gtest/gtest.h>

using namespace zovaz;
using Mode = PartnerCat::Mode;

namespace {

constexpr double kMin = 100, kMax = 900;

struct Visitor {
    ScriptedRandom random;
    PartnerCat cat{&random};
    double now = 1'800'000'000.0;
    PartnerSnapshot snap{.name = QStringLiteral("Pamuk"), .skin = QString(), .acc = QString(), .state = QStringLiteral("sit")};
    bool enabled = true;

    Visitor() {
        snap.ts = now;
        PartnerCat::installLookups({{}, [](const QString& id) { return findAccessory(id) != nullptr; }});
    }
    // Runs ticks of 1/30 s for `seconds`; returns how many hearts came.
    int run(double seconds, double ownX = 300, double minX = kMin, double maxX = kMax) {
        int hearts = 0;
        for (int i = 0; i < int(seconds * 30); ++i) {
            now += 1.0 / 30;
            hearts += cat.tick(now, snap, enabled, 1.0 / 30, ownX, minX, maxX);
        }
        return hearts;
    }
    bool step(double ownX = 300) {
        now += 1.0 / 30;
        return cat.tick(now, snap, enabled, 1.0 / 30, ownX, kMin, kMax);
    }
};

} // namespace

TEST(PartnerCat, WalksInFromTheRightToBesideTheLocalCat) {
    Visitor v;
    v.step(300);
    EXPECT_TRUE(v.cat.active);
    EXPECT_EQ(v.cat.mode, Mode::walk);
    EXPECT_NEAR(v.cat.x, kMax + 60 - 2, 0.01); // one step of 60 pt/s
    EXPECT_FALSE(v.cat.facingRight);
    EXPECT_EQ(v.cat.target, 470);
    EXPECT_EQ(v.cat.name, "Pamuk");

    // Near the right end the target is clamped; with a range of nothing, hi = minX + 1.
    Visitor w;
    w.step(850);
    EXPECT_EQ(w.cat.target, kMax);
    Visitor narrow;
    narrow.now += 1.0 / 30;
    narrow.cat.tick(narrow.now, narrow.snap, true, 0, 300, 500, 400);
    EXPECT_EQ(narrow.cat.x, 561);

    // Arrived: it sits for a drawn 4 to 8 s, then chooses again.
    v.random.then(6);
    v.run(10); // (960 - 470) / 60 = 8.2 s
    EXPECT_EQ(v.cat.mode, Mode::sit);
    EXPECT_NEAR(v.cat.x, 470, 4);
}

TEST(PartnerCat, LeavesWhenThePartnerIsAwayAndComesBackWithoutANewEntrance) {
    for (const char* why : {"stale", "disabled", "missing"}) {
        Visitor v;
        v.random.then(6);
        v.run(10);
        ASSERT_EQ(v.cat.mode, Mode::sit) << why;
        if (QLatin1String(why) == QLatin1String("stale"))
            v.snap.ts = v.now - 150;
        else if (QLatin1String(why) == QLatin1String("disabled"))
            v.enabled = false;
        else
            v.snap.skin = QStringLiteral("gone"), v.enabled = false;
        v.step();
        EXPECT_TRUE(v.cat.leaving) << why;
        EXPECT_EQ(v.cat.target, kMax + 80) << why;
        v.run(3);
        const double x = v.cat.x;
        // Fresh again while walking off: turns back from where it is.
        v.enabled = true;
        v.snap.ts = v.now;
        v.step();
        EXPECT_FALSE(v.cat.leaving) << why;
        EXPECT_NEAR(v.cat.x, x - 2, 0.01) << why;
        // Away for good: off the Dock on arrival; the look stays.
        v.enabled = false;
        v.run(20);
        EXPECT_FALSE(v.cat.active) << why;
        EXPECT_EQ(v.cat.name, "Pamuk") << why;
    }
    // An absent visitor with a stale snapshot stays away.
    Visitor away;
    away.snap.ts = away.now - 150;
    away.step();
    EXPECT_FALSE(away.cat.active);
}

TEST(PartnerCat, MeetingsGiveAHeartAtMostEveryTwentySeconds) {
    Visitor v;
    v.random.then(6);
    v.run(10);
    // A meeting: v in [0.5, 0.85), then the side (the right one: ownX + 70).
    v.random.then(0.6).then(0.2);
    int hearts = v.run(11.5);
    EXPECT_EQ(hearts, 1);
    EXPECT_NEAR(v.cat.x, 370, 4);
    EXPECT_FALSE(v.cat.facingRight) << "faces the local cat, on its left";
    EXPECT_FALSE(v.cat.visiting);
    // The next meeting, after the 7 s sit, comes within 20 s of the first: no heart.
    v.random.then(0.6).then(0.9);
    hearts = v.run(10);
    EXPECT_NEAR(v.cat.x, 230, 4);
    EXPECT_EQ(hearts, 0);
    // After a sit of 8 s more than 20 s have passed: a meeting gives a heart again.
    v.random.then(0.4).then(8).then(0.6).then(0.2);
    EXPECT_EQ(v.run(14), 1);
}

TEST(PartnerCat, CopiesThePartnersSleepAndReactsToGifts) {
    Visitor v;
    v.random.then(6);
    v.run(10);
    v.snap.state = QStringLiteral("sleep");
    v.run(6);
    EXPECT_EQ(v.cat.mode, Mode::sleep);
    v.run(10.1);
    EXPECT_EQ(v.cat.mode, Mode::sleep) << "again, as long as the word stays";

    v.cat.receiveGift(PartnerGift::fish, 300);
    EXPECT_EQ(v.cat.mode, Mode::eat);
    EXPECT_NEAR(v.cat.until - v.now, 6, 1e-9);
    v.cat.receiveGift(PartnerGift::hello, 300);
    EXPECT_EQ(v.cat.mode, Mode::meow);
    v.cat.receiveGift(PartnerGift::heart, 880);
    EXPECT_EQ(v.cat.mode, Mode::walk);
    EXPECT_EQ(v.cat.target, 940) << "not clamped";
    EXPECT_TRUE(v.cat.visiting);

    // Walking off, a gift changes nothing.
    v.enabled = false;
    v.step();
    v.cat.receiveGift(PartnerGift::heart, 300);
    EXPECT_EQ(v.cat.target, kMax + 80);
}

TEST(PartnerCat, WearsOnlyAccessoriesTheCatalogueKnows) {
    ASSERT_FALSE(accessoryCatalog().isEmpty());
    const QString known = accessoryCatalog().front().id;
    struct Case {
        QString acc;
        QStringList want;
    } cases[] = {{known, {known}}, {QStringLiteral("no-such-hat"), {}}, {QString(), {}}};
    for (const Case& c : cases) {
        Visitor v;
        v.snap.acc = c.acc;
        v.step();
        EXPECT_EQ(v.cat.accessories, c.want) << c.acc.toStdString();
    }
}
