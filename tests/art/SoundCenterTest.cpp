/*
 * Checks which sound file is picked for a request and when a sound is held back. Each test sets
 * the files, the level and the next random draw in a fixture, asks for a sound, and reads what
 * reached the recording output. Time moves only when a test advances the clock, so the gap shared
 * by all sounds and the cool-down of one kind can be stepped through exactly. The draw has to be
 * scripted before the call that uses it.
 */
#include "app/art/SoundCenter.h"
#include "platform/core/Clock.h"
#include "platform/core/Random.h"

#include <gtest/gtest.h>

using namespace zovaz;
using Kind = SoundCenter::Kind;

namespace {

struct Fixture {
    ManualClock clock;
    ScriptedRandom random;
    SilentSoundOutput out;
    int level = 3;
    QStringList files;
    // Stays the last member: members are built in declaration order, and this one takes the clock,
    // random source and output above it. The lambdas read files and level through this, so a test
    // may change both after construction, but a copied fixture would still read the original's.
    SoundCenter center{clock, random, out, [this] { return files; }, [this] { return level; }};

    // Play order with repeats kept; a pop shows up as an empty name.
    QStringList playedFiles() const {
        QStringList l;
        for (const auto& p : out.played)
            l << p.file;
        return l;
    }
};

} // namespace

TEST(SoundCenter, KindsAndTheirNames) {
    ASSERT_EQ(SoundCenter::allKinds().size(), 16);
    // The enumerator cannot be called double, a C++ keyword, yet files carry that word, as in
    // cat_double_1.wav.
    EXPECT_EQ(SoundCenter::rawValue(Kind::twice), QStringLiteral("double"));
    EXPECT_EQ(SoundCenter::rawValue(SoundCenter::allKinds().back()), QStringLiteral("sneeze"));
    for (Kind k : SoundCenter::allKinds())
        EXPECT_EQ(SoundCenter::kindFromRawValue(SoundCenter::rawValue(k)), k);
    EXPECT_FALSE(SoundCenter::kindFromRawValue("Meow").has_value());
    EXPECT_FALSE(SoundCenter::kindFromRawValue("").has_value());
}

TEST(SoundCenter, VolumeLevels) {
    // Levels outside 0 to 3 take the nearest end: -1 gives 0 and 7 gives 0.9.
    const QList<std::pair<int, float>> cases{{-1, 0.0f}, {0, 0.0f}, {1, 0.25f}, {2, 0.55f}, {3, 0.9f}, {7, 0.9f}};
    for (const auto& [level, gain] : cases) {
        Fixture f;
        f.level = level;
        EXPECT_FLOAT_EQ(f.center.volume(), gain) << level;
    }
    // silent: nothing plays and nothing is recorded, so the next sound is not held back
    Fixture f;
    f.files = {"cat_meow_1.wav", "cat_purr_1.wav"};
    f.level = 0;
    // The arguments after the kind are its chance and its cool-down in seconds.
    f.center.play(Kind::meow, 1, 2);
    EXPECT_TRUE(f.out.played.isEmpty());
    f.level = 3;
    // Well under the 0.4 s gap, so the next meow plays only if the silent one left no time behind.
    f.clock.advance(0.1);
    f.center.play(Kind::meow, 1, 2);
    ASSERT_EQ(f.out.played.size(), 1);
    EXPECT_FLOAT_EQ(f.out.played[0].gain, 0.9f);
    // a purr is a little softer
    f.clock.advance(1);
    f.level = 3;
    f.center.play(Kind::purr, 1, 5);
    ASSERT_EQ(f.out.played.size(), 2);
    EXPECT_FLOAT_EQ(f.out.played[1].gain, 0.9f * 0.7f);
}

TEST(SoundCenter, GapCooldownAndChance) {
    Fixture f;
    f.files = {"cat_meow_1.wav", "cat_chirp_1.wav", "cat_purr_1.wav"};
    f.center.play(Kind::meow, 1, 2);
    f.clock.advance(0.3);
    f.center.play(Kind::chirp, 1, 0); // within 0.4 s of any sound
    EXPECT_EQ(f.out.played.size(), 1);
    // Now 0.41 s after the meow. The chirp refused at 0.3 s must not have restarted the gap, or
    // only 0.11 s would have passed.
    f.clock.advance(0.11);
    f.center.play(Kind::chirp, 1, 0);
    EXPECT_EQ(f.out.played.size(), 2);

    f.center.play(Kind::purr, 1, 20);
    EXPECT_EQ(f.out.played.size(), 2); // the gap again
    f.clock.advance(1);
    // Plays because the purr refused by the gap did not start its own 20 s cool-down.
    f.center.play(Kind::purr, 1, 20);
    ASSERT_EQ(f.out.played.size(), 3);
    f.clock.advance(15);
    f.center.play(Kind::purr, 1, 20); // 15 s after, inside its 20 s
    EXPECT_EQ(f.out.played.size(), 3);
    // 15 + 5.1 = 20.1 s since the last purr that played; the refused one in between does not
    // count.
    f.clock.advance(5.1);
    f.center.play(Kind::purr, 1, 20);
    EXPECT_EQ(f.out.played.size(), 4);

    // a chance plays only when it is greater than the draw
    f.clock.advance(30);
    f.random.then(0.5);
    f.center.play(Kind::chirp, 0.5, 0);
    EXPECT_EQ(f.out.played.size(), 4);
    // The clock has not moved since the failed chance, so that failure must leave the gap
    // untouched.
    f.random.then(0.49);
    f.center.play(Kind::chirp, 0.5, 0);
    EXPECT_EQ(f.out.played.size(), 5);
}

TEST(SoundCenter, NeverTheSameFileTwiceInARow) {
    for (int n : {1, 2, 3}) {
        Fixture f;
        for (int i = 1; i <= n; ++i)
            f.files << QStringLiteral("cat_meow_%1.wav").arg(i);
        f.files << "cat_meowing_9.wav"
                << "dog_meow_1.wav"; // not meows
        for (int i = 0; i < 12; ++i) {
            f.random.then(i % 3); // whatever file the draw asks for
            f.center.play(Kind::meow, 1, 0);
            // Longer than the gap, so all 12 requests play.
            f.clock.advance(0.5);
        }
        const QStringList played = f.playedFiles();
        ASSERT_EQ(played.size(), 12) << n;
        for (int i = 0; i < played.size(); ++i) {
            EXPECT_TRUE(played[i].startsWith("cat_meow_")) << played[i].toStdString();
            // With a single file a repeat is unavoidable, and the sound must still play.
            if (n == 1) {
                EXPECT_EQ(played[i], "cat_meow_1.wav");
            } else if (i > 0) {
                EXPECT_NE(played[i], played[i - 1]) << n << " at " << i;
            }
            // Two files without repeats can only alternate, so each play equals the one two before
            // it.
            if (n == 2 && i > 1) {
                EXPECT_EQ(played[i], played[i - 2]);
            }
        }
    }
}

TEST(SoundCenter, PettingPurrsThenMaybeMrrps) {
    Fixture f;
    f.files = {"cat_purr_1.wav", "cat_mrrp_1.wav"};
    f.random.then(0.1); // the mrrp's chance draw: the gap holds it back anyway
    f.center.playForState(CatState::petted);
    ASSERT_EQ(f.playedFiles(), QStringList{"cat_purr_1.wav"});
    EXPECT_FLOAT_EQ(f.out.played[0].gain, 0.63f);
    f.clock.advance(2);
    f.random.then(0.1); // purr in its cool-down; 0.3 > 0.1 lets the mrrp through
    f.center.playForState(CatState::petted);
    // The outer parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(f.playedFiles(), (QStringList{"cat_purr_1.wav", "cat_mrrp_1.wav"}));
    f.clock.advance(2);
    f.random.then(0.5); // and 0.3 > 0.5 does not
    f.center.playForState(CatState::petted);
    EXPECT_EQ(f.out.played.size(), 2);
}

TEST(SoundCenter, StateCues) {
    struct Case {
        CatState state;
        double r;
        const char* file;
    };
    // For meowing the draw selects the kind; for stretching it decides whether the yawn plays at
    // all, 0.5 passing and 0.61 failing. Walking and sitting stay silent even at 0.0, which would
    // pass any positive chance.
    const QList<Case> cases{
        {CatState::meowing, 0.2, "cat_meow_1.wav"},
        {CatState::meowing, 0.6, "cat_double_1.wav"},
        {CatState::meowing, 0.8, "cat_call_1.wav"},
        {CatState::meowing, 0.95, "cat_kitten_1.wav"},
        {CatState::dancing, 0.99, "cat_happy_1.wav"},
        {CatState::bathing, 0.99, "cat_sad_1.wav"},
        {CatState::stretching, 0.5, "cat_yawn_1.wav"},
        {CatState::stretching, 0.61, nullptr},
        {CatState::inBox, 0.29, "cat_purr_1.wav"},
        {CatState::dropping, 0.4, "cat_hiss_1.wav"},
        {CatState::held, 0.5, "cat_angry_1.wav"},
        {CatState::chasingBunny, 0.4, "cat_chirp_1.wav"},
        {CatState::walking, 0.0, nullptr},
        {CatState::sitting, 0.0, nullptr},
    };
    for (const Case& c : cases) {
        // A new fixture for each case, since the clock stands still and an earlier sound's gap
        // would silence the next.
        Fixture f;
        for (const char* k : {"meow", "double", "call", "kitten", "happy", "sad", "yawn", "purr", "hiss", "angry", "chirp"})
            f.files << QStringLiteral("cat_%1_1.wav").arg(QLatin1String(k));
        f.random.then(c.r);
        f.center.playForState(c.state);
        EXPECT_EQ(f.playedFiles(), c.file ? QStringList{c.file} : QStringList{}) << catStateName(c.state).toStdString() << " " << c.r;
    }
}

TEST(SoundCenter, WithoutFilesOnlyTheMeowPops) {
    Fixture f;
    f.random.then(0.3); // a meow
    f.center.playForState(CatState::meowing);
    ASSERT_EQ(f.out.played.size(), 1);
    EXPECT_TRUE(f.out.played[0].file.isEmpty());
    // The pop plays at half the level's gain: 0.9 / 2.
    EXPECT_FLOAT_EQ(f.out.played[0].gain, 0.45f);
    f.clock.advance(1);
    f.random.then(0.6); // a double meow: nothing to play, but its time is kept
    f.center.playForState(CatState::meowing);
    EXPECT_EQ(f.out.played.size(), 1);
    f.clock.advance(0.3);
    f.center.play(Kind::meow, 1, 0); // held back by the double meow's 0.4 s
    EXPECT_EQ(f.out.played.size(), 1);
    // no "Pop" either: silent, but the times still move
    f.out.popExists = false;
    f.clock.advance(1);
    f.center.play(Kind::meow, 1, 0);
    f.clock.advance(0.2);
    f.out.popExists = true;
    // Only 0.2 s after the silent meow. The pop exists again, so the gap alone keeps this one
    // quiet.
    f.center.play(Kind::meow, 1, 0);
    EXPECT_EQ(f.out.played.size(), 1);
}

TEST(SoundCenter, AFileThatCannotBeOpenedChangesNothing) {
    Fixture f;
    f.files = {"cat_hiss_1.wav"};
    f.out.unreadable = {"cat_hiss_1.wav"};
    f.center.play(Kind::hiss, 1, 6);
    EXPECT_TRUE(f.out.played.isEmpty());
    f.out.unreadable.clear();
    // The clock has not moved, so either a gap or the 6 s cool-down would have blocked this second
    // try.
    f.center.play(Kind::hiss, 1, 6); // no gap, no cool-down was started
    EXPECT_EQ(f.playedFiles(), QStringList{"cat_hiss_1.wav"});
}
