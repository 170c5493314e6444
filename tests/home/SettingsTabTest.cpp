/*
 * Drives the settings tab of a HomeView with synthetic clicks and keys, and checks what each
 * gesture leaves behind. A click goes to a widget found by object name, the fixture then settles
 * the view, and the test reads the result back from the profile, the extras, the login entry or
 * the stored defaults as well as from the widget. The calendar is a pair of injected functions, so
 * a test decides whether switching it on succeeds and which reason is given. Refusals are read
 * from the toast in the view's state, and time passes through the fixture's scheduler.
 */
#include "HomeStage.h"

#include "app/home/BirthdaySetting.h"
#include "app/home/HomeCards.h"
#include "app/home/SettingsTab.h"
#include "app/localisation/L10n.h"
#include "app/pixelkit/PixelFont.h"
#include "app/pixelkit/PixelWidgets.h"

#include <QGraphicsEffect>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace zovaz;

namespace {

// The settings tab of a home window shown on the private X server. `calendar`
// stands in for the calendar service when given.
struct Settings : HomeStage {
    // With both arguments left out the view gets empty functions, which is how a test obtains a
    // disabled calendar row.
    explicit Settings(std::function<bool(bool, QString*)> calendar = {}, std::function<QString()> calendarMissing = {}) {
        view = std::make_unique<HomeView>(HomeView::Services{.profile = profile,
                                                             .extras = extras,
                                                             .brain = *brain,
                                                             .scheduler = scheduler,
                                                             .defaults = defaults,
                                                             .usage = usage,
                                                             .clock = clock,
                                                             .moveDockToBottom = moveDock(),
                                                             .openRoomWindow = {},
                                                             .toggleCatVisible = [this] { ++catToggles; },
                                                             .setCalendarEnabled = std::move(calendar),
                                                             .calendarMissing = std::move(calendarMissing)},
                                          900);
        // The tab is chosen before the window is shown, and the constructor returns after the
        // window is exposed and settled, so a test can click at once.
        view->state().setTab(HomeState::Tab::settings);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        settle();
    }
    // Finds a widget by its full object name; a miss is recorded as a failure and returned as
    // null, so callers assert before dereferencing. A test that expects a widget to be absent
    // calls findChild on the view itself, because this helper would fail it.
    template <class W = QWidget>
    W* child(const QString& name) const {
        auto* w = view->findChild<W*>(name);
        EXPECT_TRUE(w) << name.toStdString();
        return w;
    }
    PixelToggleWidget* toggle(const QString& name) { return child<PixelToggleWidget>(QStringLiteral("settings.") + name); }
    // The name comes without its "settings." prefix. A failed assertion here leaves this helper
    // but not the test that called it.
    void flip(const QString& name) {
        PixelToggleWidget* t = toggle(name);
        ASSERT_TRUE(t);
        QTest::mouseClick(t, Qt::LeftButton, {}, t->rect().center());
        settle();
    }
    // Takes the full object name, unlike flip(). The press lands 20 px below the top edge, not at
    // the vertical centre, so a button has to be taller than that to be hit.
    void click(const QString& name) {
        auto* b = child<QAbstractButton>(name);
        ASSERT_TRUE(b);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(b->width() / 2, 20));
        settle();
    }
    // Raised by the callback handed to the view, so it counts the requests and says nothing of a
    // cat being shown or hidden.
    int catToggles = 0;
};

} // namespace

// Each switch writes its own key and changes what it names; a second flip undoes both.
TEST(SettingsTab, EverySwitchStoresItsKeyAndActs) {
    // The effect reads the state from the object that owns it, apart from the widget and the key,
    // so a switch that merely redraws itself or merely stores its key fails.
    struct Case {
        const char* name;
        const char* key; // nullptr: stored outside the user defaults
        std::function<bool(Settings&)> effect;
    };
    const Case cases[] = {
        {"showHouse", "profile.showHouse", [](Settings& s) { return s.profile.showHouse(); }},
        {"season", "x.season", [](Settings& s) { return s.extras.seasonOn(); }},
        {"autoScale", "autoScale", [](Settings& s) { return s.brain->menuStats().autoScale; }},
        {"intro", "profile.intro", [](Settings& s) { return s.profile.introEnabled(); }},
        {"launchAtLogin", nullptr, [](Settings& s) { return s.login.isEnabled(); }},
        {"backgroundOnly", "profile.backgroundOnly", [](Settings& s) { return s.profile.backgroundOnly(); }},
        {"relaxed", "x.relaxed", [](Settings& s) { return s.extras.relaxed(); }},
        {"scenes", "x.scenes", [](Settings& s) { return s.extras.scenesOn(); }},
        {"roles", "x.roles", [](Settings& s) { return s.extras.rolesOn(); }},
        {"cuckoo", "x.cuckoo", [](Settings& s) { return s.extras.cuckooOn(); }},
        {"notify", "profile.notifyOn", [](Settings& s) { return s.profile.notifyOn(); }},
        {"weather", "profile.weatherOn", [](Settings& s) { return s.profile.weatherOn(); }},
    };
    // One window serves all the cases, so each has to leave its switch as it found it.
    Settings s;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        ASSERT_TRUE(s.toggle(name));
        const bool before = s.toggle(name)->isOn();
        // Widget and model must agree before the first flip, or the comparisons below would start
        // from a wrong state.
        EXPECT_EQ(c.effect(s), before);
        // A switch that starts on is expected off after the first flip and on again after the
        // second.
        for (const bool expected : {!before, before}) {
            s.flip(name);
            EXPECT_EQ(s.toggle(name)->isOn(), expected);
            EXPECT_EQ(c.effect(s), expected);
            if (c.key) {
                // The fallback is the opposite of the expected value, so a key that was never
                // written fails instead of passing by its default.
                EXPECT_EQ(s.defaults.boolValue(QString::fromLatin1(c.key), !expected), expected);
            }
        }
    }
}

// The stage is built without a calendar function, which disables the row and gives it a tooltip
// with the reason. A click on the switch must then leave the profile's value alone.
TEST(SettingsTab, SwitchesWithoutTheirFeatureAreDimmedAndInert) {
    Settings s;
    for (const char* name : {"calendar"}) {
        SCOPED_TRACE(name);
        auto* row = s.child(QStringLiteral("row.") + QString::fromLatin1(name));
        ASSERT_TRUE(row);
        EXPECT_FALSE(row->isEnabled());
        EXPECT_FALSE(row->toolTip().isEmpty());
    }
    // Compared with the value read beforehand, so the test does not depend on the default.
    const bool calendar = s.profile.calendarOn();
    s.flip(QStringLiteral("calendar"));
    EXPECT_EQ(s.profile.calendarOn(), calendar);
}

TEST(SettingsTab, ALoginEntryThatCannotBeWrittenPutsTheSwitchBackAndSaysWhy) {
    Settings s;
    const bool before = s.toggle(QStringLiteral("launchAtLogin"))->isOn();
    // Set after the starting state is read, so that the flip is the first write to fail.
    s.login.setFailure(QStringLiteral("read-only home"));
    s.flip(QStringLiteral("launchAtLogin"));
    // Switch, profile and login entry must all be back at the old value; one left behind would
    // make the tab disagree with what happens at login.
    EXPECT_EQ(s.toggle(QStringLiteral("launchAtLogin"))->isOn(), before);
    EXPECT_EQ(s.profile.launchAtLogin(), before);
    EXPECT_EQ(s.login.isEnabled(), before);
    ASSERT_TRUE(s.view->state().toast());
    // The user sees a translated sentence, not the "read-only home" text of the failure.
    EXPECT_EQ(*s.view->state().toast(), QStringLiteral("Otomatik başlatma kaydı yazılamadı."));
}

TEST(SettingsTab, ACalendarThatCannotBeReadPutsTheSwitchBackAndSaysWhy) {
    // Captured by reference, so that changing it later makes the same calendar function accept.
    bool readable = false;
    QList<bool> asked;
    // The function's contract: it gets the wanted state, and returns true to accept it or writes a
    // reason to the error and returns false.
    Settings s([&](bool on, QString* error) {
        asked << on;
        if (!readable) {
            *error = QStringLiteral("no calendar");
            return false;
        }
        return true;
    });
    EXPECT_TRUE(s.child(QStringLiteral("row.calendar"))->isEnabled());
    const bool before = s.toggle(QStringLiteral("calendar"))->isOn();
    s.flip(QStringLiteral("calendar"));
    EXPECT_EQ(s.toggle(QStringLiteral("calendar"))->isOn(), before);
    ASSERT_TRUE(s.view->state().toast());
    // Here the toast is the function's own reason, word for word.
    EXPECT_EQ(*s.view->state().toast(), QStringLiteral("no calendar"));
    readable = true;
    s.flip(QStringLiteral("calendar"));
    EXPECT_EQ(s.toggle(QStringLiteral("calendar"))->isOn(), !before);
    // Both flips ask for the same state because the refusal put the switch back: starting from
    // off, the calls are on and on, not on and off.
    EXPECT_EQ(asked, (QList<bool>{!before, !before}));
}

// Without the calendar's module the switch shows off, says why while it is
// stored on, and the toast of a flip keeps its long reason inside the window
// long enough to read it.
TEST(SettingsTab, WithoutTheCalendarModuleTheSwitchIsOffAndTheReasonFitsTheWindow) {
    for (const char* lang : {"tr", "fr", "hi", "zh"}) {
        SCOPED_TRACE(lang);
        // Declared ahead of the stage because both functions hold it by reference and translate it
        // when called, in the language of that moment.
        const QString base = QStringLiteral("Takvim okunamıyor: takvim modülü kurulu değil; zovaz-calendar paketini kurun.");
        Settings s(
            [&](bool on, QString* error) {
                // Switching off needs no module, so it is accepted; the refusal concerns switching
                // on.
                if (!on)
                    return true;
                *error = L10n::translate(base);
                return false;
            },
            [&] { return L10n::translate(base); });
        s.setLanguage(QString::fromLatin1(lang));
        // Has to follow the language change, since it is compared with text produced under the new
        // language.
        const QString why = L10n::translate(base);
        s.profile.setCalendarOn(true); // switched on while the module was there
        // Leaves the tab and comes back, so that the checks see it entered with the stored value
        // already on.
        s.view->state().setTab(HomeState::Tab::home);
        s.view->state().setTab(HomeState::Tab::settings);
        s.settle();
        EXPECT_FALSE(s.toggle(QStringLiteral("calendar"))->isOn());
        QWidget* note = s.child(QStringLiteral("settings.calendar.missing"));
        ASSERT_TRUE(note);
        EXPECT_EQ(note->accessibleName(), why);

        s.flip(QStringLiteral("calendar")); // on: refused
        EXPECT_FALSE(s.toggle(QStringLiteral("calendar"))->isOn());
        ASSERT_EQ(s.view->state().toast(), std::optional<QString>(why));
        QWidget* toast = s.child(QStringLiteral("toast"));
        ASSERT_TRUE(toast);
        // A widget's geometry is in its parent's coordinates, so it is compared with a rectangle
        // of the window's size placed at the origin.
        EXPECT_TRUE(QRect(QPoint(), s.view->size()).contains(toast->geometry()))
            << "toast " << toast->geometry().x() << "+" << toast->width() << " in a window " << s.view->width() << " wide";
        // Every line it draws inside it, inside its card's border, its accents
        // and cedillas clear of the lines above and below.
        struct Lines final : PaintObserver {
            // Gathers one rectangle per text drawn, in drawing order, which the check between
            // neighbouring lines relies on.
            QList<QRectF> ink;
            QRectF inner;
            void text(const QString&, const QRectF& at, const QRectF&) override { ink << at; }
            void frame(const QRectF&, const QRectF& in) override { inner = in; }
        } lines;
        // The observer is a local object, so it has to be taken out again before the block ends.
        // grab() paints synchronously, so the drawing has been recorded by the time it is removed.
        PaintObserver::install(&lines);
        if (QGraphicsEffect* fade = toast->graphicsEffect())
            fade->setEnabled(false); // drawn as it stands once faded in
        toast->grab();
        PaintObserver::install(nullptr);
        // Without any recorded line the loops below would pass without checking anything.
        ASSERT_FALSE(lines.ink.isEmpty());
        for (const QRectF& at : lines.ink) {
            EXPECT_TRUE(QRectF(toast->rect()).contains(at)) << at.x() << "+" << at.width() << " in a toast " << toast->width() << " wide";
            EXPECT_TRUE(lines.inner.contains(at)) << at.y() << "+" << at.height() << " in a card " << lines.inner.y() << "+"
                                                  << lines.inner.height() << " high inside its border";
        }
        // Starts at the second line and compares it with the one before. The comparison is strict:
        // a line whose top equals the bottom of the line above counts as touching and fails.
        for (qsizetype i = 1; i < lines.ink.size(); ++i)
            EXPECT_GT(lines.ink[i].top(), lines.ink[i - 1].bottom()) << "line " << i << " meets the line above";
        // On more lines exactly when one would run over the window.
        EXPECT_EQ(lines.ink.size() > 1, ToastView{why}.size().width() > s.view->width() - 2 * ToastView::margin);
        // Still there when a short toast would be gone; gone once read.
        s.scheduler.advance(HomeState::toastSeconds + 0.5);
        EXPECT_TRUE(s.view->state().toast());
        // Advances by the whole duration on top of the time already passed, so the end is overshot
        // and not met exactly.
        s.scheduler.advance(HomeState::toastDuration(why));
        EXPECT_FALSE(s.view->state().toast());
    }
}

TEST(SettingsTab, TheNameFieldKeepsLettersAndTheSaveButtonTrims) {
    Settings s;
    auto* field = s.child<QLineEdit>(QStringLiteral("settings.name"));
    ASSERT_TRUE(field);
    field->clear();
    QTest::keyClicks(field, QStringLiteral("ab1 cd!"));
    // The digit and the exclamation mark are dropped, the space stays and the letters become
    // capitals; that leaves five characters with the cursor behind the last.
    EXPECT_EQ(field->text(), QStringLiteral("AB CD"));
    EXPECT_EQ(field->cursorPosition(), 5);
    field->clear();
    QTest::keyClicks(field, QStringLiteral("abcdefghijk"));
    // Eleven letters are typed and ten are kept.
    EXPECT_EQ(field->text().size(), 10);

    field->setText(QStringLiteral("   "));
    s.click(QStringLiteral("settings.saveName"));
    // A name of blanks alone does not end up empty: the profile then answers with its default.
    EXPECT_EQ(s.profile.name(), QStringLiteral("ZOVAZ"));
    field->setText(QStringLiteral("  TEKIR "));
    s.click(QStringLiteral("settings.saveName"));
    EXPECT_EQ(s.profile.name(), QStringLiteral("TEKIR"));
    EXPECT_EQ(s.defaults.text(QStringLiteral("profile.name")), QStringLiteral("TEKIR"));
    // Saving also writes the trimmed name back into the field.
    EXPECT_EQ(field->text(), QStringLiteral("TEKIR"));
}

// The hint under the name field says what the field does with what is typed:
// the marked letters it names, typed in lower case, stay as the capitals the
// pixel font draws with their marks.
TEST(SettingsTab, TheNameHintNamesTheMarkedLettersTheFieldKeeps) {
    Settings s;
    auto* hint = s.child<QWidget>(QStringLiteral("settings.nameHint"));
    auto* field = s.child<QLineEdit>(QStringLiteral("settings.name"));
    ASSERT_TRUE(hint && field);
    const QString said = hint->accessibleName();
    // The last sample mixes a marked letter with plain ones. toUpper() ignores the locale, so an
    // added sample with a plain "i" would be expected as "I" without a dot.
    for (const char* typed : {"ç", "ğ", "ö", "ş", "ü", "şeker"}) {
        const QString lower = QString::fromUtf8(typed);
        const QString upper = lower.toUpper();
        field->clear();
        for (const QChar ch : lower) // typed: the key's text, as a keyboard layout gives it
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        EXPECT_EQ(field->text(), upper) << typed;
        for (const QString& letter : graphemes(upper))
            EXPECT_TRUE(hasPixelGlyph(letter)) << typed;
        // The hint lists single letters, so the whole word is left out of this check.
        if (upper.size() == 1) {
            EXPECT_TRUE(said.contains(upper)) << typed << " is not named in " << said.toStdString();
        }
    }
}

// The cat named elsewhere (the welcome) while the tab stands: the field shows
// the new name, and saving keeps it. An edit of the user's own is not overwritten.
TEST(SettingsTab, TheNameFieldFollowsARenameElsewhere) {
    Settings s;
    auto* field = s.child<QLineEdit>(QStringLiteral("settings.name"));
    ASSERT_TRUE(field);
    s.profile.setName(QStringLiteral("PAMUK"));
    s.settle();
    // Fetched again after the rename, not assumed to be the same widget as before.
    field = s.child<QLineEdit>(QStringLiteral("settings.name"));
    EXPECT_EQ(field->text(), QStringLiteral("PAMUK"));
    // The draft has to follow along with the visible text: a stale one would bring the old name
    // back on the save below.
    EXPECT_EQ(s.view->state().draft(), QStringLiteral("PAMUK"));
    s.click(QStringLiteral("settings.saveName"));
    EXPECT_EQ(s.profile.name(), QStringLiteral("PAMUK"));

    // An edit not yet saved, so field and profile differ when the second rename arrives; the typed
    // text wins.
    field->setText(QStringLiteral("DUMAN"));
    s.profile.setName(QStringLiteral("TEKIR"));
    s.settle();
    EXPECT_EQ(s.child<QLineEdit>(QStringLiteral("settings.name"))->text(), QStringLiteral("DUMAN"));
}

TEST(SettingsTab, SlidersAndButtonsReachTheirTargets) {
    Settings s;
    s.click(QStringLiteral("settings.catVisible"));
    EXPECT_EQ(s.catToggles, 1);
    auto* focus = s.child<PixelSliderWidget>(QStringLiteral("settings.focus"));
    ASSERT_TRUE(focus);
    // Two pixels from the right end selects the highest level, and the title has to follow it.
    QTest::mouseClick(focus, Qt::LeftButton, {}, QPoint(focus->width() - 2, focus->height() / 2));
    s.settle();
    EXPECT_EQ(s.profile.focusLevel(), 3);
    EXPECT_EQ(s.child<PixelTextWidget>(QStringLiteral("settings.focusTitle"))->pixelText().text(), focusTitle(3));
    auto* volume = s.child<PixelSliderWidget>(QStringLiteral("settings.volume"));
    // One pixel from the left end has to give exactly zero, not a small remainder.
    QTest::mouseClick(volume, Qt::LeftButton, {}, QPoint(1, volume->height() / 2));
    s.settle();
    EXPECT_EQ(s.profile.volume(), 0);
}

TEST(SettingsTab, TheCompanionPickerStoresAndFolds) {
    Settings s;
    // The picker does not exist while folded, as opposed to being hidden.
    EXPECT_EQ(s.view->findChild<QWidget*>(QStringLiteral("settings.companionPicker")), nullptr);
    s.click(QStringLiteral("settings.companion"));
    auto* picker = s.child(QStringLiteral("settings.companionPicker"));
    ASSERT_TRUE(picker);
    auto cells = picker->findChildren<PixelButtonWidget*>();
    ASSERT_GE(cells.size(), 2);
    EXPECT_TRUE(cells[0]->button().dark); // "YOK" while none is chosen
    // A cell's object name is "companion." followed by the id, so cutting the prefix gives the
    // value the profile should store.
    const QString id = cells[1]->objectName().mid(QStringLiteral("companion.").size());
    EXPECT_NE(id, s.profile.skinID());
    // Choosing folds the picker away, so its cells are not used after this click.
    s.click(cells[1]->objectName());
    EXPECT_EQ(s.profile.companionID(), id);
    EXPECT_EQ(s.view->findChild<QWidget*>(QStringLiteral("settings.companionPicker")), nullptr);
}

TEST(SettingsTab, BirthdayMonthKeepsTheDayInsideIt) {
    Settings s;
    s.click(QStringLiteral("birthday.day"));
    // With no month set there is no number of days to offer, so pressing the day opens nothing.
    EXPECT_EQ(s.view->findChild<QWidget*>(QStringLiteral("birthday.days")), nullptr); // no month yet
    s.click(QStringLiteral("birthday.month"));
    s.click(QStringLiteral("birthday.month.1"));
    EXPECT_EQ(s.extras.birthMonth(), 1);
    // Choosing a first month also sets the day, to 1.
    EXPECT_EQ(s.extras.birthDay(), 1);
    ASSERT_TRUE(s.child(QStringLiteral("birthday.days")));
    s.click(QStringLiteral("birthday.day.31"));
    EXPECT_EQ(s.extras.birthDay(), 31);
    // Each step starts from the day the previous one left: 31 becomes 29 in February, which has 29
    // days here as no year is known, and stays 29 in April and May. The earlier 31 does not come
    // back with a longer month.
    for (const auto& [month, day] : {std::pair{2, 29}, std::pair{4, 29}, std::pair{5, 29}}) {
        s.extras.setBirthMonth(month);
        EXPECT_EQ(s.extras.birthDay(), day);
    }
    s.extras.setBirthDay(31);
    s.extras.setBirthMonth(4);
    // May accepts 31, and the change to April cuts it to 30.
    EXPECT_EQ(s.extras.birthDay(), 30);
    s.click(QStringLiteral("birthday.clear"));
    EXPECT_EQ(s.defaults.integer(QStringLiteral("x.bm")), 0);
    EXPECT_EQ(s.defaults.integer(QStringLiteral("x.bd")), 0);
}

TEST(SettingsTab, TextsOfTheRows) {
    EXPECT_EQ(focusTitle(2), QStringLiteral("ODAK SURESI 45 DK"));
    // An index past either end takes the value of that end: 9 gives 60 minutes and -1 gives 15.
    EXPECT_EQ(focusTitle(9), QStringLiteral("ODAK SURESI 60 DK"));
    EXPECT_EQ(focusTitle(-1), QStringLiteral("ODAK SURESI 15 DK"));
    // An empty second argument leaves the parentheses standing with nothing in them.
    EXPECT_EQ(versionLine(QStringLiteral("1.2"), QString()), QStringLiteral("Zovaz Dock 1.2 ()"));
    // The literal starts with a space and a tab, followed by "ab c": the outer blanks go, the
    // inner one stays, and the letters become capitals.
    EXPECT_EQ(savedCatName(QStringLiteral(" \tab c  ")), QStringLiteral("AB C"));
    // Blanks alone give an empty string; the default name is not supplied here.
    EXPECT_EQ(savedCatName(QStringLiteral("  ")), QString());
}
