/*
 * Checks the language picker on two levels: the view, built straight from a stored code, an open
 * flag and a width, for its geometry, hit testing and pixels, and the widget, driven by mouse
 * events sent to it. A choice made in the widget goes through the profile into the defaults store
 * and switches the text language, and the tests read it back at each of those places. Store,
 * system language list and text language are process-wide, so the fixture sets up and resets them
 * around each test.
 */
#include "app/pixelkit/LanguagePicker.h"
#include "PixelKitFixture.h"
#include "app/localisation/PreferredLanguages.h"
#include "app/profile/Profile.h"
#include "platform/core/Clock.h"
#include "platform/core/Defaults.h"
#include "platform/core/MemoryLoginItem.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <gtest/gtest.h>

using namespace zovaz;
using L10n::Lang;

namespace {

class Picker : public ::testing::Test {
protected:
    Defaults store;
    FixedLanguages system{{QStringLiteral("de-DE"), QStringLiteral("fr-FR")}};
    ManualClock clock;
    MemoryLoginItem login;
    test::UiSheetScope atlas;
    std::unique_ptr<Profile> profile;

    void SetUp() override {
        Defaults::setShared(&store);
        PreferredLanguages::setShared(&system);
        profile = std::make_unique<Profile>(store, clock, login);
    }
    // The profile goes first, while the store, clock and login item it was built on still exist.
    // The shared pointers are cleared because they point at members that die with the fixture, and
    // the language is global, so a test's change to it would otherwise carry over into the next.
    void TearDown() override {
        profile.reset();
        L10n::setLanguage(Lang::tr);
        PreferredLanguages::setShared(nullptr);
        Defaults::setShared(nullptr);
    }

    static void click(QWidget& w, QPointF at) {
        QMouseEvent press(QEvent::MouseButtonPress, at, w.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, w.mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&w, &press);
        QApplication::sendEvent(&w, &release);
    }

    static QImage render(const LanguagePickerView& v) {
        QImage img(v.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised pixels, so without the fill two renders could differ
        // where the view paints nothing.
        img.fill(Qt::transparent);
        QPainter p(&img);
        v.paint(p, QPointF(0, 0));
        return img;
    }
};

} // namespace

TEST_F(Picker, ShowsTheStoredChoiceNotTheResolvedLanguage) {
    // Codes are matched exactly: the unknown xx and the upper-case EN both count as automatic, and
    // automatic reads AUTO whatever language the system list would give.
    const struct {
        const char* stored;
        Lang shown;
        const char* name;
    } cases[] = {
        {"auto", Lang::automatic, "AUTO"}, {"xx", Lang::automatic, "AUTO"}, {"EN", Lang::automatic, "AUTO"}, {"tr", Lang::tr, "TURKCE"},
        {"es", Lang::es, "ESPAÑOL"},       {"fr", Lang::fr, "FRANÇAIS"},    {"zh", Lang::zh, "中文"},        {"hi", Lang::hi, "हिन्दी"},
    };
    for (const auto& c : cases) {
        const LanguagePickerView v{QString::fromUtf8(c.stored), false, 500};
        EXPECT_EQ(v.current(), c.shown) << c.stored;
        EXPECT_EQ(LanguagePickerView::displayName(v.current()), QString::fromUtf8(c.name)) << c.stored;
    }
}

TEST_F(Picker, GridHasTwoColumnsWithHindiAloneInTheFourthRow) {
    const LanguagePickerView closed{QStringLiteral("auto"), false, 520};
    EXPECT_EQ(closed.size(), QSizeF(520, 45));
    EXPECT_TRUE(closed.optionRects().isEmpty());
    const LanguagePickerView open{QStringLiteral("auto"), true, 520};
    // Header 45, spacing 8, grid: padding 10 + 4 rows of 45 with 8 between + padding 10.
    EXPECT_EQ(open.size(), QSizeF(520, 45 + 8 + 10 + 4 * 45 + 3 * 8 + 10));
    const QVector<QRectF> r = open.optionRects();
    ASSERT_EQ(r.size(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(r[i].size(), QSizeF(236, 45));
        // Option i sits in row i / 2, and 53 is a row of 45 plus the gap of 8: option 6 starts at
        // 63 + 3 * 53 = 222 and ends at 267, which leaves the padding of 10 below it.
        EXPECT_EQ(r[i].top(), 45 + 8 + 10 + (i / 2) * 53) << i;
        EXPECT_EQ(r[i].left(), r[i % 2].left()) << i;
    }
    EXPECT_LT(r[0].right(), r[1].left());
    EXPECT_EQ(open.headerButtonRect(), QRectF(520 - 190, 0, 190, 45));
    EXPECT_EQ(open.hitAt(r[6].center())->option, Lang::hi);
    EXPECT_TRUE(open.hitAt(open.headerButtonRect().center())->header);
    // Only the button at the right of the header, from x = 330, answers; this point in the same
    // row hits nothing.
    EXPECT_FALSE(open.hitAt(QPointF(5, 5)).has_value());
}

TEST_F(Picker, LooksTheSameInEveryLanguage) {
    const LanguagePickerView v{QStringLiteral("es"), true, 520};
    L10n::setLanguage(Lang::tr);
    const QImage turkish = render(v);
    for (const Lang lang : {Lang::en, Lang::fr, Lang::zh, Lang::hi}) {
        L10n::setLanguage(lang);
        EXPECT_EQ(render(v), turkish) << L10n::rawValue(lang).toStdString();
    }
}

TEST_F(Picker, HeaderOpensAndClosesAndChoosingStoresAndCloses) {
    LanguagePicker picker(*profile);
    picker.resize(520, picker.heightForWidth(520));
    EXPECT_FALSE(picker.isOpen());

    click(picker, picker.view().headerButtonRect().center());
    EXPECT_TRUE(picker.isOpen());
    EXPECT_EQ(picker.heightForWidth(520), 277);
    // The height depends on the open state, and no layout resizes the widget here, so the test
    // does it by hand.
    picker.resize(520, 277);

    int changes = 0;
    QObject::connect(profile.get(), &Profile::changed, [&changes] { ++changes; });
    click(picker, picker.view().optionRects()[2].center()); // ENGLISH
    EXPECT_FALSE(picker.isOpen());
    EXPECT_EQ(profile->language(), QStringLiteral("en"));
    EXPECT_EQ(store.text(QStringLiteral("profile.lang")), QStringLiteral("en"));
    EXPECT_EQ(L10n::currentLanguage(), Lang::en);
    EXPECT_EQ(picker.view().current(), Lang::en);

    // Choosing the current language again stores it again.
    const int before = changes;
    picker.choose(Lang::en);
    // Only growth is checked, so one choice may emit the signal more than once.
    EXPECT_GT(changes, before);

    // A press on one option released over another chooses nothing.
    picker.setOpen(true);
    picker.resize(520, 277);
    const auto rects = picker.view().optionRects();
    const QPointF from = rects[3].center();
    const QPointF to = rects[4].center();
    QMouseEvent press(QEvent::MouseButtonPress, from, picker.mapToGlobal(from), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, to, picker.mapToGlobal(to), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&picker, &press);
    QApplication::sendEvent(&picker, &release);
    EXPECT_TRUE(picker.isOpen());
    EXPECT_EQ(profile->language(), QStringLiteral("en"));

    // The automatic choice shows AUTO while the texts follow the system's French.
    picker.choose(Lang::automatic);
    EXPECT_EQ(picker.view().current(), Lang::automatic);
    // de-DE comes first in the fixture's list, but the picker offers no German, so the next entry,
    // fr-FR, decides.
    EXPECT_EQ(L10n::currentLanguage(), Lang::fr);
}
