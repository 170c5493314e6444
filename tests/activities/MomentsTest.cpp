/*
 * Checks the caption built from the cat's name and state, and the photos taken at rare moments. A
 * rare moment waits briefly on the fixture's scheduler and then passes its caption to a
 * replaceable photo taker, which here only collects the text. Language and photo taker are set
 * through free or static functions and outlive a single test, so the fixture sets both before each
 * test and puts them back afterwards.
 */
#include "app/activities/Moments.h"

#include "../cat/CatFixture.h"
#include "app/localisation/L10n.h"

#include <gtest/gtest.h>

using namespace zovaz;

namespace {

// The cat is declared after the fixture that makes it, so it is built later and destroyed earlier.
struct MomentsTest : ::testing::Test {
    test::CatFixture fx;
    std::unique_ptr<CatBrain> cat = fx.make();
    QStringList photos;

    void SetUp() override {
        L10n::setLanguage(L10n::Lang::tr);
        setRarePhotoTaker([this](CatBrain&, const QString& caption) { photos << caption; });
    }
    void TearDown() override {
        // The taker holds a pointer to this test object, so it must be gone before the object is.
        setRarePhotoTaker({});
        L10n::setLanguage(L10n::Lang::tr);
    }
};

} // namespace

// Several states share one caption, and states without an activity of their own, such as walking
// and held, read as resting.
TEST_F(MomentsTest, CaptionNamesTheCatAndWhatItDoes) {
    struct Case {
        CatState state;
        const char* turkish;
    };
    const Case cases[] = {
        {CatState::sleeping, "ZOVAZ DOCKTA UYUYOR"},         {CatState::eating, "ZOVAZ DOCKTA YEMEK YIYOR"},
        {CatState::goingToFood, "ZOVAZ DOCKTA YEMEK YIYOR"}, {CatState::chasingBunny, "ZOVAZ DOCKTA OYNUYOR"},
        {CatState::kickingBall, "ZOVAZ DOCKTA OYNUYOR"},     {CatState::inBox, "ZOVAZ DOCKTA ODAKLANIYOR"},
        {CatState::dancing, "ZOVAZ DOCKTA DANS EDIYOR"},     {CatState::bathing, "ZOVAZ DOCKTA BANYO YAPIYOR"},
        {CatState::walking, "ZOVAZ DOCKTA DINLENIYOR"},      {CatState::held, "ZOVAZ DOCKTA DINLENIYOR"},
    };
    for (const Case& c : cases) {
        cat->setState(c.state, 0);
        EXPECT_EQ(cat->activityCaption(),
                  QString::fromUtf8(c.turkish).replace(QStringLiteral("ZOVAZ"), isolatedName(QStringLiteral("ZOVAZ"))))
            << catStateName(c.state).toStdString();
    }
}

TEST_F(MomentsTest, CaptionIsTranslatedButTheNameIsNot) {
    // The name is itself a word from the captions, so translating the finished sentence instead of
    // its parts would change the name too.
    fx.profile.setName(QStringLiteral("UYUYOR"));
    cat->setState(CatState::sleeping, 0);
    L10n::setLanguage(L10n::Lang::en);
    const QString name = isolatedName(QStringLiteral("UYUYOR"));
    EXPECT_EQ(cat->activityCaption(), name + QStringLiteral(" IS SLEEPING ON THE DOCK"));
    L10n::setLanguage(L10n::Lang::zh);
    EXPECT_EQ(cat->activityCaption(), name + QStringLiteral("在程序坞上正在睡觉"));
}

TEST_F(MomentsTest, RareMomentsAreOnePerTwoMinutesAndArriveAfterAPause) {
    cat->captureRareMoment(QStringLiteral("ZIRVEDE"));
    // Brackets the pause: nothing after 0.6 s, the photo by 0.8 s.
    fx.scheduler.advance(0.6);
    EXPECT_TRUE(photos.isEmpty());
    fx.scheduler.advance(0.2);
    ASSERT_EQ(photos.size(), 1);
    EXPECT_EQ(photos[0], isolatedName(QStringLiteral("ZOVAZ")) + QStringLiteral(" ZIRVEDE"));

    fx.scheduler.advance(89.2); // 90 s after the first: dropped, not queued
    cat->captureRareMoment(QStringLiteral("SAKLAMBACTA YAKALANDI"));
    // Long enough for a queued photo to appear, so an unchanged count shows that the moment was
    // dropped.
    fx.scheduler.advance(200);
    EXPECT_EQ(photos.size(), 1);

    cat->captureRareMoment(QStringLiteral("DOGUM GUNUNU KUTLUYOR")); // far past two minutes now
    fx.scheduler.advance(1);
    EXPECT_EQ(photos.size(), 2);
}

TEST_F(MomentsTest, SecondMomentCountsFromTheFirstOneTaken) {
    cat->captureRareMoment(QStringLiteral("ZIRVEDE"));
    fx.scheduler.advance(121);
    cat->captureRareMoment(QStringLiteral("ZIRVEDE"));
    fx.scheduler.advance(1);
    EXPECT_EQ(photos.size(), 2);
    // The third request comes at 121 + 1 + 60 = 182 s. That is over two minutes after the first
    // photo but 61 s after the second, so the gap must be counted from the latest one taken.
    fx.scheduler.advance(60);
    cat->captureRareMoment(QStringLiteral("ZIRVEDE")); // 61 s after the second
    fx.scheduler.advance(1);
    EXPECT_EQ(photos.size(), 2);
}

TEST_F(MomentsTest, RareCaptionIsTranslated) {
    L10n::setLanguage(L10n::Lang::en);
    cat->captureRareMoment(QStringLiteral("UYUYOR"));
    fx.scheduler.advance(1);
    ASSERT_EQ(photos.size(), 1);
    EXPECT_EQ(photos[0], isolatedName(QStringLiteral("ZOVAZ")) + QStringLiteral(" IS SLEEPING"));
}

TEST_F(MomentsTest, ACatGoneBeforeThePhotoTakesNone) {
    cat->captureRareMoment(QStringLiteral("ZIRVEDE"));
    // The photo is still pending when the cat is destroyed, so the delayed call must notice this
    // and not touch it.
    cat.reset();
    fx.scheduler.advance(1);
    EXPECT_TRUE(photos.isEmpty());
}
