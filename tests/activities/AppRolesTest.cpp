/*
 * Checks how the application in front gives the cat a role, and how that role ends. The id table
 * and the full-screen test are called directly; the other tests put an id into a scripted front
 * window, move a hand-driven clock and run the role tick, then read the cat's role, props, state
 * and effects. No time passes unless a test moves the clock, so limits can be hit to the second. A
 * normal end leaves a cool-down that holds the same role back, while a quiet end leaves none, and
 * several tests rest on that difference.
 */
#include "app/activities/AppRoles.h"

#include "../cat/CatRun.h"
#include "app/profile/Extras.h"
#include "platform/sim/ScriptedFrontWindow.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

using namespace zovaz;
using namespace zovaz::test;

namespace {

// A calm sitting cat with a scripted front application, its role tick run by
// hand at chosen times.
struct Roles {
    // Holds the clock, the random source and the switches the tests steer. It and `desk` come
    // before `cat`, so the cat is destroyed first and does not outlive what it points to.
    CatFixture f;
    ScriptedFrontWindow desk;
    std::unique_ptr<CatBrain> cat;

    Roles() {
        cat = f.make();
        calm(*cat);
        // Hobbies, guests and hiding are put off for good; one of them starting by itself would
        // take the cat out of the sitting state the tests begin from.
        cat->schedule.nextHobbyAt = cat->schedule.nextGuestAt = cat->schedule.nextHideAt = Clock::distantFuture;
        cat->hooks.frontWindows = &desk;
        cat->setState(CatState::sitting, 1000);
    }
    double now() const { return f.clock.now(); }
    // Moves the clock on by `dt` and runs the role tick.
    void step(double dt) {
        // The clock moves first, so the tick and the cat's own clock agree on the time.
        f.clock.advance(dt);
        cat->updateRole(now());
    }
    // Ticks once a second for `seconds`.
    void run(double seconds) {
        // Many short ticks, not one long one: time away is counted from the reading that first
        // notices it. A fraction is cut off, so run(3.7) makes three ticks.
        for (int i = 0; i < int(seconds); ++i)
            step(1);
    }
    // Looks through the effects the cat has at this moment.
    bool saw(const QString& emoji) const {
        for (const Effect& e : cat->effects())
            if (e.emoji == emoji)
                return true;
        return false;
    }
};

} // namespace

// Ids come in several forms: reverse-DNS, plain names, names with a vendor in front and names
// ending in ".desktop". A vendor's prefix must end at a dot, so "com.jetbrains.intellij" is "code"
// while "com.jetbrainsish" is nothing. An id without a role, and the empty id, give an empty
// string.
TEST(AppRoles, TheTableKnowsOtherDesktopsAndLinuxIds) {
    const std::pair<const char*, const char*> cases[] = {
        {"com.microsoft.VSCode", "code"},
        {"code", "code"},
        {"com.jetbrains.intellij", "code"},
        {"jetbrains-pycharm", "code"},
        {"com.apple.Terminal", "term"},
        {"org.gnome.Terminal", "term"},
        {"debian-xterm.desktop", "term"},
        {"org.kde.konsole", "term"},
        {"com.apple.mail", "mail"},
        {"org.mozilla.Thunderbird", "mail"},
        {"com.spotify.client", "music"},
        {"org.gnome.Rhythmbox3", "music"},
        {"firefox", ""},
        {"", ""},
        {"com.jetbrainsish", ""},
        {"org.gnome.Nautilus", ""},
    };
    for (auto [id, role] : cases)
        EXPECT_EQ(appRoleCategory(QString::fromLatin1(id)), QString::fromLatin1(role)) << id;
    // Viewers are kept in a list of their own: "firefox" has no category above, since it counts
    // only while it is full screen.
    EXPECT_TRUE(watchAppBundleIDs().contains(QStringLiteral("org.mozilla.firefox")));
    EXPECT_TRUE(watchAppBundleIDs().contains(QStringLiteral("firefox")));
    EXPECT_TRUE(watchAppBundleIDs().contains(QStringLiteral("vlc")));
    ScriptedFrontWindow desk;
    desk.setFront(QStringLiteral("vlc.desktop"), 42, true);
    // The id with its ".desktop" ending is taken for a viewer as well.
    EXPECT_TRUE(isFullScreenViewer(desk, QStringLiteral("vlc.desktop"), 42));
}

// The window fills the screen it is on; a second monitor below or beside the
// first has its top far from y = 0.
TEST(AppRoles, AFullScreenWindowIsMeasuredAgainstItsOwnScreen) {
    // In `stacked` the second screen starts at y = 800 and ends at 1880; in `sideBySide` it starts
    // at x = 1280, with its top at 200. A window at (1280, 0) with the size of that screen
    // therefore begins 200 pixels above it and does not fill it.
    const std::vector<QRect> stacked{QRect(0, 0, 1280, 800), QRect(0, 800, 1920, 1080)};
    const std::vector<QRect> sideBySide{QRect(0, 0, 1280, 800), QRect(1280, 200, 1920, 1080)};
    const struct {
        QRect window;
        const std::vector<QRect>* screens;
        bool full;
    } cases[] = {
        {QRect(0, 0, 1280, 800), &stacked, true},          {QRect(0, 800, 1920, 1080), &stacked, true}, // on the lower screen
        {QRect(1280, 200, 1920, 1080), &sideBySide, true},                                              // on a screen whose top is at 200
        {QRect(1280, 0, 1920, 1080), &sideBySide, false}, // as tall, but sticks out above its screen
        {QRect(0, 800, 1900, 1000), &stacked, false},     // maximised below a panel
        {QRect(0, 24, 1280, 776), &stacked, false},        {QRect(1, 1, 1279, 799), &stacked, true}, // within the 1 and 2 pixel slack
        {QRect(5000, 5000, 800, 600), &stacked, false},                                              // on no screen
    };
    for (const auto& c : cases)
        EXPECT_EQ(windowFillsItsScreen(c.window, *c.screens), c.full) << c.window.x() << "," << c.window.y();
}

// Goes through the conditions in turn: the id must be on the watch list and the process id must
// not be 0. The full-screen flag then decides when it is known, and the window list only when it
// is not.
TEST(AppRoles, ABrowserWatchesOnlyInFullScreenAndTheWindowListDecidesWhenTheFlagIsUnknown) {
    ScriptedFrontWindow desk;
    desk.setFront(QStringLiteral("firefox"), 42, false);
    EXPECT_FALSE(isFullScreenViewer(desk, QStringLiteral("firefox"), 42));
    desk.fullScreen = true;
    EXPECT_TRUE(isFullScreenViewer(desk, QStringLiteral("firefox"), 42));
    EXPECT_FALSE(isFullScreenViewer(desk, QStringLiteral("debian-xterm"), 42)) << "not on the watch list";
    // The flag is still true here, but without a process id the answer is no.
    EXPECT_FALSE(isFullScreenViewer(desk, QStringLiteral("firefox"), 0));

    // The flag cannot be read: a normal window of the process filling its screen.
    desk.fullScreen = std::nullopt;
    desk.screenFrames = {QRect(0, 0, 1440, 900), QRect(0, 900, 1920, 1080)};
    // An entry holds the process id, whether the window is a normal one, and its frame. Process 7
    // fills the lower screen, while the window of process 42 is only 800 by 600.
    desk.list = std::vector<ListedWindow>{{7, true, QRect(0, 900, 1920, 1080)}, {42, true, QRect(10, 30, 800, 600)}};
    EXPECT_FALSE(isFullScreenViewer(desk, QStringLiteral("firefox"), 42)) << "another process fills the screen";
    desk.list->push_back({42, false, QRect(0, 0, 1440, 900)});
    EXPECT_FALSE(isFullScreenViewer(desk, QStringLiteral("firefox"), 42)) << "not a normal window";
    // The earlier entries stay in the list: one normal window of the process that fills a screen
    // is enough, whatever else it has open.
    desk.list->push_back({42, true, QRect(0, 900, 1920, 1080)});
    EXPECT_TRUE(isFullScreenViewer(desk, QStringLiteral("firefox"), 42));
    desk.list = std::nullopt;
    // With neither the flag nor a list, the unknown counts as not full screen.
    EXPECT_FALSE(isFullScreenViewer(desk, QStringLiteral("firefox"), 42)) << "no window list";
}

TEST(AppRoles, EachRoleStartsWithItsPropsAndState) {
    // `full` is the flag the front window reports, `laptop` whether a prop stands beside the cat,
    // and `lasts` the seconds from the starting tick to the role's latest end.
    struct Case {
        const char* id;
        bool full;
        const char* role;
        QStringList worn;
        bool laptop;
        CatState state;
        double lasts;
    };
    const Case cases[] = {
        {"code", false, "code", {}, true, CatState::sitting, 50},
        {"org.gnome.Terminal", false, "term", {"beanie", "shades"}, true, CatState::sitting, 60},
        {"firefox", true, "watch", {"glasses3d"}, false, CatState::sitting, 7200},
        {"thunderbird", false, "mail", {"envelope"}, false, CatState::sitting, 30},
        {"spotify", false, "music", {"headphones"}, false, CatState::dancing, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // A new cat for each case, so that no role or cool-down carries over from the one before.
        Roles r;
        r.desk.setFront(QString::fromLatin1(c.id), 42, c.full);
        r.step(1);
        EXPECT_EQ(r.cat->apps.activeRole, QString::fromLatin1(c.role));
        EXPECT_EQ(r.cat->roleAccessories(), c.worn);
        EXPECT_EQ(r.cat->roleProp->has_value(), c.laptop);
        EXPECT_EQ(r.cat->state(), c.state);
        // The end is kept as a time on the clock, not as a length: "code" started at t ends at t +
        // 50 at the latest, "watch" at t + 7200.
        EXPECT_DOUBLE_EQ(r.cat->apps.roleUntil, r.now() + c.lasts);
        // Of these roles, only "mail" shows the puff as it starts.
        EXPECT_EQ(r.saw(QStringLiteral("💨")), QString::fromLatin1(c.role) == QStringLiteral("mail"));
        // The line is written before the start, so it says "aktif" from the next reading.
        const QString line = QStringLiteral("Rol: %1 > %2").arg(QString::fromLatin1(c.id), QString::fromLatin1(c.role));
        EXPECT_EQ(r.cat->apps.roleInfo, line);
        r.step(1);
        EXPECT_EQ(r.cat->apps.roleInfo, line + QStringLiteral(" (aktif)"));
    }
}

// The cat stands at 60, left of the range from 100 to 400, so the laptop is moved to the nearest
// end, 100.
TEST(AppRoles, TheLaptopStandsWithinTheWalkingRange) {
    Roles r;
    r.cat->dock.minX = 100;
    r.cat->dock.maxX = 400;
    r.cat->x = 60;
    r.desk.setFront(QStringLiteral("code"));
    r.step(1);
    ASSERT_TRUE(r.cat->roleProp->has_value());
    EXPECT_EQ(r.cat->roleProp()->x, 100);
    EXPECT_EQ(r.cat->roleProp()->kind, QStringLiteral("laptop"));
}

// Another application is seen in three readings, which is too short to end the role. Coming back
// clears `roleLostAt`, so a later absence is counted from its own first reading and does not add
// to this one.
TEST(AppRoles, AShortSwitchAwayKeepsTheRoleAndStayingAwayEndsIt) {
    Roles r;
    r.desk.setFront(QStringLiteral("code"));
    r.step(1);
    ASSERT_EQ(r.cat->apps.activeRole, QStringLiteral("code"));
    r.desk.setFront(QStringLiteral("org.gnome.Nautilus"));
    r.run(3);
    r.desk.setFront(QStringLiteral("code"));
    r.step(1);
    EXPECT_EQ(r.cat->apps.activeRole, QStringLiteral("code"));
    EXPECT_FALSE(r.cat->apps.roleLostAt);

    // Away for good: the reading at 4 s after the first one that saw it
    // keeps it, the next ends it with a stretch and a cool-down.
    r.desk.setFront(QStringLiteral("org.gnome.Nautilus"));
    // This reading is the first to see the other application, and the five seconds count from it.
    r.step(1);
    const double lost = r.now();
    r.run(4);
    EXPECT_EQ(r.cat->apps.activeRole, QStringLiteral("code"));
    r.step(1);
    EXPECT_TRUE(r.cat->apps.activeRole.isEmpty());
    EXPECT_EQ(r.now() - lost, 5);
    EXPECT_EQ(r.cat->state(), CatState::stretching);
    EXPECT_FALSE(r.cat->roleProp->has_value());
    // The cool-down is kept per role, as the time from which the role may start again.
    EXPECT_DOUBLE_EQ(r.cat->apps.roleCooldown.value(QStringLiteral("code")), r.now() + 150);
}

// Ten readings are twice what ends a role when another application comes to the front. With this
// one in front the last id and role stay as they were, so the role does not count as lost.
TEST(AppRoles, ThisApplicationInFrontChangesNothing) {
    Roles r;
    r.desk.setFront(QStringLiteral("debian-xterm"));
    r.step(1);
    ASSERT_EQ(r.cat->apps.activeRole, QStringLiteral("term"));
    r.desk.setFront(QStringLiteral("zovaz"));
    r.run(10);
    EXPECT_EQ(r.cat->apps.activeRole, QStringLiteral("term"));
    EXPECT_EQ(r.cat->apps.lastFrontRole, QStringLiteral("term"));
    EXPECT_EQ(r.cat->apps.lastFrontID, QStringLiteral("debian-xterm"));
}

TEST(AppRoles, CoolDownsFollowTheEnd) {
    // "watch" may come back 8 s after a normal end.
    Roles w;
    w.desk.setFront(QStringLiteral("firefox"), 42, true);
    w.step(1);
    ASSERT_EQ(w.cat->apps.activeRole, QStringLiteral("watch"));
    // The second argument tells a normal end (false) from a quiet one (true).
    w.cat->endRole(w.now(), false);
    // A normal end leaves the cat stretching; it is set down again so that only the cool-down can
    // hold the role back.
    w.cat->setState(CatState::sitting, 1000);
    w.run(7);
    EXPECT_TRUE(w.cat->apps.activeRole.isEmpty());
    // The eighth second is exactly the end of the cool-down, and the role may start at that very
    // moment.
    w.run(1);
    EXPECT_EQ(w.cat->apps.activeRole, QStringLiteral("watch"));

    // "code" after 150 s; after a quiet end at once.
    Roles c;
    c.desk.setFront(QStringLiteral("code"));
    c.step(1);
    c.cat->endRole(c.now(), false);
    c.cat->setState(CatState::sitting, 1000);
    c.run(149);
    EXPECT_TRUE(c.cat->apps.activeRole.isEmpty());
    c.run(1);
    EXPECT_EQ(c.cat->apps.activeRole, QStringLiteral("code"));
    // No state is set after this: a quiet end leaves the cat sitting and no cool-down behind, so
    // the next tick starts the role anew.
    c.cat->endRole(c.now(), true);
    c.step(1);
    EXPECT_EQ(c.cat->apps.activeRole, QStringLiteral("code"));
}

TEST(AppRoles, MusicLeavesItToTheDjAndPettingEndsTheMail) {
    Roles m;
    // Music is already playing, so "spotify" in front starts no role in three readings.
    m.cat->desktop.musicPlaying = true;
    m.desk.setFront(QStringLiteral("spotify"));
    m.run(3);
    EXPECT_TRUE(m.cat->apps.activeRole.isEmpty());

    Roles r;
    r.desk.setFront(QStringLiteral("thunderbird"));
    r.step(1);
    ASSERT_EQ(r.cat->apps.activeRole, QStringLiteral("mail"));
    // Petting is a state change from outside; the next tick notices it, ends the role with a heart
    // and takes the envelope away.
    r.cat->setState(CatState::petted, 2);
    r.step(1);
    EXPECT_TRUE(r.cat->apps.activeRole.isEmpty());
    EXPECT_TRUE(r.saw(QStringLiteral("💖")));
    EXPECT_TRUE(r.cat->roleAccessories().isEmpty());
}

TEST(AppRoles, WatchingLooksUpAtOnceThenEveryFewSeconds) {
    Roles r;
    r.desk.setFront(QStringLiteral("vlc"), 42, true);
    r.step(1);
    ASSERT_EQ(r.cat->apps.activeRole, QStringLiteral("watch"));
    // Queues the next random draw, which the role takes as the delay until the following glyph.
    r.f.random.then(6); // the next glyph in 6 s
    r.step(1.0 / 30);
    EXPECT_EQ(r.cat->state(), CatState::lookingUp);
    // Which of the two glyphs appears is left open.
    EXPECT_TRUE(r.saw(QStringLiteral("🍿")) || r.saw(QStringLiteral("✨")));
    EXPECT_DOUBLE_EQ(r.cat->apps.roleFX, r.now() + 6);
    // At most two hours.
    r.f.clock.set(r.cat->apps.roleUntil);
    // The clock now stands exactly at the role's end. Making the reading due as well lets this one
    // tick end the role, though the player is still in front and full screen.
    r.cat->apps.nextRoleCheck = r.now();
    r.cat->updateRole(r.now());
    EXPECT_TRUE(r.cat->apps.activeRole.isEmpty());
}

// An empty id is written as "-" and a missing role as "yok".
TEST(AppRoles, NothingInFrontReadsAsNoRole) {
    Roles r;
    r.desk.setFront(QString(), 0);
    r.step(1);
    EXPECT_EQ(r.cat->apps.roleInfo, QStringLiteral("Rol: - > yok"));
    EXPECT_TRUE(r.cat->apps.activeRole.isEmpty());
}

TEST(AppRoles, TheSwitchesGateTheRole) {
    Roles r;
    r.desk.setFront(QStringLiteral("code"));
    r.f.extras.setRolesOn(false);
    r.f.clock.advance(1);
    // The switches are tried through extrasTick, not through updateRole as in the other tests.
    r.cat->extrasTick(r.now());
    EXPECT_TRUE(r.cat->apps.activeRole.isEmpty());
    EXPECT_EQ(r.desk.reads, 0) << "switched off, the front application is not even read";

    r.f.extras.setRolesOn(true);
    r.f.clock.advance(1);
    // The same application is still in front, so switching roles on is enough to start one.
    r.cat->extrasTick(r.now());
    ASSERT_EQ(r.cat->apps.activeRole, QStringLiteral("code"));
    r.f.extras.setScenesOn(false);
    r.f.clock.advance(1);
    r.cat->extrasTick(r.now());
    EXPECT_TRUE(r.cat->apps.activeRole.isEmpty()) << "small scenes off end it";
    // This is a normal end, so unlike a quiet one it leaves a cool-down.
    EXPECT_TRUE(r.cat->apps.roleCooldown.contains(QStringLiteral("code")));
}

// A game of hide-and-seek is not cut short by the role: it ends quietly,
// without the stretch that would bring the cat out, and none starts.
TEST(AppRoles, HidingEndsTheRoleQuietlyAndStartsNone) {
    Roles r;
    r.desk.setFront(QStringLiteral("org.gnome.Terminal"));
    r.step(1);
    ASSERT_EQ(r.cat->apps.activeRole, QStringLiteral("term"));
    // The icon's frame runs from 476 to 524, with 500 as its middle.
    ASSERT_TRUE(r.cat->startHideAndSeek(DockIcon::make(QStringLiteral("Files"), {}, 500, QRectF(476, 0, 48, 48)), r.now()));
    r.run(3);
    EXPECT_TRUE(r.cat->apps.activeRole.isEmpty());
    EXPECT_TRUE(r.cat->catHidden);
    EXPECT_EQ(r.cat->state(), CatState::sitting);
    // No cool-down, which marks the end as a quiet one. The terminal stayed in front for all three
    // ticks and yet started nothing.
    EXPECT_TRUE(r.cat->apps.roleCooldown.isEmpty());
    // The helper runs only the role tick, so the game's own tick is called by hand.
    r.cat->updateHideAndSeek(r.now());
    EXPECT_TRUE(r.cat->catHidden) << "the game goes on";
}

// Each of the three ends the role within its own start call: no tick runs between the start and
// the checks.
TEST(AppRoles, TheChimeTheDjAndAClipEndTheRoleQuietly) {
    const std::function<void(Roles&)> starters[] = {
        [](Roles& r) { r.cat->startCuckoo(9, r.now(), true); },
        [](Roles& r) {
            // Music and a sitting cat are set up first, as startDJ has to report that it began.
            r.cat->desktop.musicPlaying = true;
            r.cat->setState(CatState::sitting, 1000);
            EXPECT_TRUE(r.cat->startDJ(true));
        },
        [](Roles& r) { r.cat->startClip(r.now(), false); },
    };
    for (const auto& start : starters) {
        Roles r;
        r.desk.setFront(QStringLiteral("code"));
        r.step(1);
        ASSERT_EQ(r.cat->apps.activeRole, QStringLiteral("code"));
        start(r);
        EXPECT_TRUE(r.cat->apps.activeRole.isEmpty());
        EXPECT_FALSE(r.cat->roleProp->has_value());
        EXPECT_TRUE(r.cat->apps.roleCooldown.isEmpty()) << "a quiet end leaves no cool-down";
    }
}
