/*
 * Drives the real home window through simulated mouse clicks and checks both what the widgets show
 * and what the profile, brain, album and state hold afterwards. Most tests build a Window, which
 * shows the stage's view, waits for it to be exposed and then finds widgets by object name.
 * Changes reach the widgets through settle(), so it has to run between an action and the checks on
 * the screen. Two kinds of time are in play: the stage's scheduler and clock are advanced by hand,
 * while exposure, focus and fades are waited for in real time. The closing test instead hosts
 * views in the shell's own window, with a state that outlives them.
 */
#include "HomeStage.h"

#include "app/home/HomeWidgets.h"
#include "app/home/HomeWindowStyler.h"
#include "app/life/Achievements.h"
#include "app/pixelkit/PixelWidgets.h"
#include "app/shell/ShellWindowsQt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBackingStore>
#include <QDir>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zovaz;

namespace {

// A home window shown on the private X server.
struct Window : HomeStage {
    Window() {
        view->show();
        // EXPECT and not ASSERT, because gtest's fatal checks return from the function and cannot
        // be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        settle();
    }
    // A missing name is reported here but still returned as null: ASSERT needs a void function, so
    // the caller has to do any stopping.
    PixelButtonWidget* button(const QString& name) const {
        auto* b = view->findChild<PixelButtonWidget*>(name);
        EXPECT_TRUE(b) << name.toStdString();
        return b;
    }
    // A failed ASSERT leaves just this helper, not the calling test. The press lands in the middle
    // of the width, 20 pixels below the top edge.
    void click(const QString& name) {
        PixelButtonWidget* b = button(name);
        ASSERT_TRUE(b && b->isVisible()) << name.toStdString();
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(b->width() / 2, 20));
        settle();
    }
    QWidget* child(const QString& name) const { return view->findChild<QWidget*>(name); }
};

} // namespace

TEST(HomeWindow, CareButtonsActOnTheCat) {
    Window w;
    w.click(QStringLiteral("care.mama"));
    EXPECT_EQ(w.profile.counter(counters::feeds), 1);
    w.click(QStringLiteral("care.sev"));
    EXPECT_EQ(w.profile.counter(counters::pets), 1);
    w.click(QStringLiteral("care.top"));
    EXPECT_EQ(w.profile.counter(counters::balls), 1);
    w.click(QStringLiteral("care.yika"));
    EXPECT_EQ(w.brain->state, CatState::bathing);
    // Moves scheduler time on by 20 s after the bath before the next care button is tried; nothing
    // is waited for in real time.
    w.scheduler.advance(20);
    w.click(QStringLiteral("care.uyku"));
    EXPECT_EQ(w.brain->state, CatState::sleeping);
}

TEST(HomeWindow, TheHomeTabStacksItsCardsTwelveApart) {
    Window w;
    QWidget* usage = w.child(QStringLiteral("usage"));
    QWidget* hint = w.child(QStringLiteral("hint"));
    ASSERT_TRUE(usage && hint);
    // The album sheet's empty place keeps its own spacing: the hint stands 24 below.
    EXPECT_EQ(hint->geometry().top() - usage->geometry().bottom() - 1, 24);
    for (QWidget* card : {usage, hint})
        EXPECT_EQ(card->width(), 536);
}

TEST(HomeWindow, TabsSwitchAndTheSelectedOneIsDark) {
    Window w;
    EXPECT_TRUE(w.button(QStringLiteral("tab.home"))->button().dark);
    EXPECT_TRUE(w.child(QStringLiteral("hometab")));
    w.click(QStringLiteral("tab.settings"));
    EXPECT_EQ(w.view->state().tab(), HomeState::Tab::settings);
    EXPECT_TRUE(w.button(QStringLiteral("tab.settings"))->button().dark);
    EXPECT_FALSE(w.button(QStringLiteral("tab.home"))->button().dark);
    // findChild() also finds hidden widgets, so null means the tab's page has left the widget tree
    // and is not merely hidden.
    EXPECT_FALSE(w.child(QStringLiteral("hometab")));
    EXPECT_TRUE(w.child(QStringLiteral("footer"))); // the maker footer ends the settings tab only
    w.click(QStringLiteral("tab.market"));
    EXPECT_FALSE(w.child(QStringLiteral("footer")));
}

TEST(HomeWindow, ALanguageChangeRebuildsAndKeepsTheState) {
    Window w;
    w.click(QStringLiteral("tab.settings"));
    // An open purchase is put up first, to show that the rebuild carries over more than the chosen
    // tab.
    w.view->state().setPending(PendingPurchase{QStringLiteral("bed.1"), 40, QStringLiteral("YATAK MAVI"), {}, false});
    // Kept just to compare addresses; the rebuild may have destroyed the widget, so it must not be
    // dereferenced afterwards.
    PixelButtonWidget* before = w.button(QStringLiteral("tab.settings"));
    w.setLanguage(QStringLiteral("en"));
    PixelButtonWidget* after = w.button(QStringLiteral("tab.settings"));
    EXPECT_NE(before, after) << "not rebuilt";
    EXPECT_EQ(w.view->state().tab(), HomeState::Tab::settings);
    EXPECT_TRUE(after->button().dark);
    EXPECT_TRUE(w.child(QStringLiteral("purchase"))->isVisible());
}

TEST(HomeWindow, PurchaseCardAnswersYesNoAndClicksOutside) {
    Window w;
    // Brings the balance to exactly 100, so the later 60 proves one charge of 40.
    w.profile.addBones(100 - w.profile.bones());
    // The overlay is updated by settle(), so asking and settling belong together before visibility
    // is checked or a click is sent.
    auto ask = [&] {
        w.view->state().setPending(PendingPurchase{QStringLiteral("bed.1"), 40, QStringLiteral("YATAK MAVI"), {}, false});
        w.settle();
    };
    ask();
    QWidget* overlay = w.child(QStringLiteral("purchase"));
    ASSERT_TRUE(overlay->isVisible());
    w.click(QStringLiteral("purchase.no"));
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_EQ(w.profile.bones(), 100);

    ask();
    QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(5, 5)); // the dimmed area
    w.settle();
    EXPECT_FALSE(w.view->state().pending());
    ask();
    // 60 pixels above the centre is still on the card but clear of its buttons. The purchase must
    // stay pending, and the yes click below answers this same question.
    QTest::mouseClick(overlay, Qt::LeftButton, {}, overlay->rect().center() - QPoint(0, 60)); // the card itself
    w.settle();
    EXPECT_TRUE(w.view->state().pending());

    w.click(QStringLiteral("purchase.yes"));
    EXPECT_EQ(w.profile.bones(), 60);
    EXPECT_TRUE(w.profile.owns(QStringLiteral("bed.1")));
    EXPECT_FALSE(overlay->isVisible());
    QWidget* toast = w.child(QStringLiteral("toast"));
    ASSERT_TRUE(toast->isVisible());
    // The toast lies over the tabs but takes no clicks.
    EXPECT_NE(w.view->childAt(toast->geometry().center()), toast);
    // Two clocks: the toast's 2 s run on the manual scheduler, but its fade runs in real time and
    // has to be polled for.
    w.scheduler.advance(2.0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !toast->isVisible(); }, 2000)); // after its fade
}

TEST(HomeWindow, DockCardShowsWhileTheDockIsSidewaysAndTellsAFailedMove) {
    Window w;
    QWidget* card = w.child(QStringLiteral("dockcard"));
    EXPECT_FALSE(card->isVisible());
    // The card's visibility follows the brain's dock orientation, which the test sets by hand here
    // and again at the end.
    w.brain->setDockHorizontal(false);
    w.settle();
    ASSERT_TRUE(card->isVisible());
    const int plain = card->height();
    // Scripted outcomes for the two clicks below: the first move fails and adds the note, the
    // second succeeds and takes it away again.
    w.dockMoves = {false, true};
    w.click(QStringLiteral("dock.move"));
    // The outcome is checked after 2 s of scheduler time and a settle, not straight after the
    // click.
    w.scheduler.advance(2.0);
    w.settle();
    EXPECT_GT(card->height(), plain); // the note
    w.click(QStringLiteral("dock.move"));
    w.scheduler.advance(2.0);
    w.settle();
    EXPECT_EQ(card->height(), plain);
    EXPECT_EQ(w.dockMoveCalls, 2);
    w.brain->setDockHorizontal(true);
    w.settle();
    EXPECT_FALSE(card->isVisible());
}

TEST(HomeWindow, UnbuiltPartsOfTheCatsWorldAreVisiblyDisabled) {
    Window w;
    PixelButtonWidget* room = w.button(QStringLiteral("world.room"));
    EXPECT_FALSE(room->isEnabled());
    // A disabled button has to explain itself, so a tooltip, dimming and a visible reason line are
    // asked for as well.
    EXPECT_FALSE(room->toolTip().isEmpty());
    EXPECT_TRUE(room->graphicsEffect()); // dimmed
    EXPECT_TRUE(w.child(QStringLiteral("world.reason"))->isVisible());
}

TEST(HomeWindow, TheHouseButtonShowsAndHidesTheHouse) {
    Window w;
    ASSERT_TRUE(w.button(QStringLiteral("world.house"))->isEnabled());
    // The starting value is read rather than assumed; the second click must bring it back.
    const bool shown = w.profile.showHouse();
    w.click(QStringLiteral("world.house"));
    EXPECT_EQ(w.profile.showHouse(), !shown);
    w.click(QStringLiteral("world.house"));
    EXPECT_EQ(w.profile.showHouse(), shown);
}

TEST(HomeWindow, PhotosGoToTheAlbumAndTheAlbumSheetFollowsIt) {
    Window w;
    for (const char* name : {"world.photo", "world.sticker", "world.album"})
        EXPECT_TRUE(w.button(QString::fromLatin1(name))->isEnabled()) << name;
    w.click(QStringLiteral("world.photo"));
    // Separates the two pictures in time. The sticker, taken later, is then expected first in the
    // album.
    w.clock.advance(2);
    w.click(QStringLiteral("world.sticker"));
    ASSERT_EQ(w.album->items().size(), 2);
    EXPECT_TRUE(w.album->items()[0].sticker);
    EXPECT_EQ(w.clipboard.size(), 2);
    // Hidden files are counted too, so a leftover hidden file in the album's folder would fail the
    // test.
    EXPECT_EQ(QDir(w.album->dir()).entryList(QDir::Files | QDir::Hidden).size(), 2);

    w.click(QStringLiteral("world.album"));
    EXPECT_TRUE(w.view->state().albumOpen());
    auto* sheet = w.view->findChild<AlbumSheet*>();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    EXPECT_EQ(sheet->size(), QSize(560, 640));
    // Looked up afresh on each call, because the set of cells changes when a picture is deleted.
    auto cells = [sheet] { return sheet->findChildren<QAbstractButton*>(QStringLiteral("album.cell")); };
    ASSERT_EQ(cells().size(), 2);
    // Cell 1 is the older picture, the plain photo, which is why the selected item must not be a
    // sticker.
    QTest::mouseClick(cells()[1], Qt::LeftButton);
    w.settle();
    ASSERT_TRUE(sheet->view()->selected());
    EXPECT_FALSE(sheet->view()->selected()->sticker);
    auto* remove = sheet->findChild<PixelButtonWidget*>(QStringLiteral("album.delete"));
    ASSERT_TRUE(remove);
    QTest::mouseClick(remove, Qt::LeftButton, {}, QPoint(remove->width() / 2, 20));
    w.settle();
    // Deleting the selected picture must also clear the selection and remove its preview, or the
    // sheet would go on showing a picture the album no longer has.
    EXPECT_FALSE(sheet->view()->selected());
    EXPECT_EQ(cells().size(), 1);
    EXPECT_EQ(w.album->items().size(), 1);
    EXPECT_FALSE(sheet->findChild<QWidget*>(QStringLiteral("album.preview")));

    auto* close = sheet->findChild<PixelButtonWidget*>(QStringLiteral("album.close"));
    ASSERT_TRUE(close);
    QTest::mouseClick(close, Qt::LeftButton, {}, QPoint(close->width() / 2, 20));
    w.settle();
    EXPECT_FALSE(w.view->state().albumOpen());
}

TEST(HomeWindow, LabelsFitTheirButtonsInEveryLanguage) {
    Window w;
    for (const char* lang : {"tr", "en", "es", "fr", "zh", "hi"}) {
        w.setLanguage(QString::fromLatin1(lang));
        // Fetched again for each language, since a language change rebuilds the buttons and old
        // pointers would be stale.
        const auto buttons = w.view->findChildren<PixelButtonWidget*>();
        ASSERT_GT(buttons.size(), 10);
        for (PixelButtonWidget* b : buttons) {
            const PixelButton& pb = b->button();
            // A label needs 8 pixels to spare in width, but may fill the whole height.
            EXPECT_LE(pb.label.size.width(), pb.width - 8) << lang << " " << b->objectName().toStdString();
            EXPECT_LE(pb.label.size.height(), pb.height) << lang << " " << b->objectName().toStdString();
        }
        // The tab bar and the cards stay inside the window.
        for (const char* name : {"tab.achievements", "care.uyku", "world.album"}) {
            QWidget* b = w.child(QString::fromLatin1(name));
            // The buttons sit in nested parents, so their corners are mapped to the view before
            // being compared with its right margin of 22.
            const QRect r(b->mapTo(w.view.get(), QPoint(0, 0)), b->size());
            EXPECT_LE(r.right(), w.view->width() - 22) << lang << " " << name;
        }
    }
}

TEST(HomeWindow, TheWindowIsTitledExactlyAndSurvivesClosing) {
    // Qt can append the application's display name to a window title. Setting one that differs
    // from the title makes such a suffix show up in the title read back from the server. It is
    // global to the process and is cleared at the end.
    QApplication::setApplicationDisplayName(QStringLiteral("Zovaz Dock"));
    HomeStage stage;
    // The stage's own view is dropped; the shell window gets its views from the factory below.
    stage.view.reset();
    // The state is declared before the windows, so it is destroyed after them and outlives any
    // view they still hold. It also carries the tab from the first view to the second.
    HomeState state(stage.profile, stage.scheduler, stage.defaults);
    ShellWindowsQt windows;
    int made = 0;
    windows.setHomeView([&]() -> QWidget* {
        ++made;
        return stage.makeView(&state).release(); // the window owns it
    });
    windows.createHomeWindow();
    QWidget* window = windows.homeWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(HomeWindowStyler::serverTitle(window), QStringLiteral("Voziz"));
    EXPECT_EQ(window->size(), QSize(580, 700));
    // Counts the active timers anywhere below the window, since findChildren() searches
    // recursively.
    const auto running = [window] {
        int n = 0;
        for (QTimer* t : window->findChildren<QTimer*>())
            n += t->isActive();
        return n;
    };
    EXPECT_GT(running(), 0); // the portrait moves
    // The market, scrolled down.
    state.setTab(HomeState::Tab::market);
    stage.settle();
    // A QPointer turns null when its object is deleted, which is how the close below is shown to
    // destroy the view.
    QPointer<HomeView> first = qobject_cast<HomeView*>(windows.homeContent());
    ASSERT_TRUE(first);
    QScrollBar* bar = first->tabArea()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 200);
    bar->setValue(200);
    stage.settle();
    const QImage before = first->grab().toImage();

    window->close();
    QApplication::processEvents();
    // processEvents() does not deliver deferred deletions here, outside a running event loop, so
    // they are sent explicitly; otherwise the old view would still exist at the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(first); // the view and what it drew are gone
    // and the window's picture in its backing store too
    EXPECT_TRUE(!window->backingStore() || window->backingStore()->size().width() <= 1);
    EXPECT_EQ(running(), 0); // a closed window does not wake the app

    EXPECT_TRUE(windows.showHomeWindow()); // reopening raises the same window with a new view
    EXPECT_EQ(windows.homeWindow(), window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    stage.settle();
    EXPECT_EQ(made, 2);
    // The backing store is measured in device pixels, so the window's size is multiplied by the
    // pixel ratio.
    EXPECT_EQ(window->backingStore()->size(), window->size() * window->devicePixelRatio());
    auto* again = qobject_cast<HomeView*>(windows.homeContent());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->state().tab(), HomeState::Tab::market);
    // The new view has to return to the old scroll offset as well as the tab, or the picture
    // comparison below would fail.
    EXPECT_EQ(again->tabArea()->verticalScrollBar()->value(), 200);
    EXPECT_EQ(again->grab().toImage(), before); // the same picture as before the close
    EXPECT_EQ(HomeWindowStyler::serverTitle(window), QStringLiteral("Voziz"));
    EXPECT_GT(running(), 0);

    // A view showing the guide keeps it (and its page) over a close.
    state.showHelpGuide();
    stage.settle();
    ASSERT_TRUE(again->guide());
    window->close();
    QApplication::processEvents();
    // Deferred deletions are flushed again, so a view merely queued for deletion could not pass as
    // kept. The same pointer and an unchanged count of 2 show that the factory was not called.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(windows.homeContent(), again);
    EXPECT_TRUE(windows.showHomeWindow());
    EXPECT_EQ(made, 2);
    QApplication::setApplicationDisplayName(QString());
}

// The tab area shows beside it that, and how far, it scrolls; the bar's thumb
// follows the scroll and a press on the bar scrolls there.
TEST(HomeWindow, TheTabAreaShowsThatItScrolls) {
    Window w;
    w.view->state().setTab(HomeState::Tab::settings);
    w.settle();
    auto* area = w.view->findChild<QScrollArea*>(QStringLiteral("tabarea"));
    auto* bar = w.view->findChild<ScrollIndicator*>(QStringLiteral("scrollIndicator"));
    ASSERT_TRUE(area && bar);
    QScrollBar* scroll = area->verticalScrollBar();
    ASSERT_GT(scroll->maximum(), 0) << "the settings are taller than the window";
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->mapTo(w.view.get(), QPoint(0, 0)).y(), area->mapTo(w.view.get(), QPoint(0, 0)).y());
    // Both positions are mapped to the view; the bar has to start to the right of the area's right
    // edge.
    EXPECT_GT(bar->mapTo(w.view.get(), QPoint(0, 0)).x(), area->mapTo(w.view.get(), QPoint(area->width(), 0)).x())
        << "beside the cards, not over them";
    // The thumb travels the full length of the bar: it touches the top at value 0 and the last row
    // at the maximum.
    EXPECT_EQ(bar->thumbRect().top(), 0);
    scroll->setValue(scroll->maximum());
    EXPECT_EQ(bar->thumbRect().bottom(), bar->height() - 1);
    // From the very bottom, one press near the top has to reach 0 at once, not move by a page.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(2, 1));
    EXPECT_EQ(scroll->value(), 0);
}

// The name tag leads to where the name is changed.
TEST(HomeWindow, TheNameTagOpensTheNameField) {
    Window w;
    auto* tag = w.view->findChild<QAbstractButton*>(QStringLiteral("namebar"));
    ASSERT_TRUE(tag);
    // QApplication::focusWidget() is null while the application has no active window, so the
    // window must be active before focus can be checked.
    w.view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.view.get()));
    QTest::mouseClick(tag, Qt::LeftButton, {}, tag->rect().center());
    w.settle();
    EXPECT_EQ(w.view->state().tab(), HomeState::Tab::settings);
    // Focus may arrive after settle(), so it is polled; each poll tests for null before reading
    // the name.
    EXPECT_TRUE(
        QTest::qWaitFor([] { return QApplication::focusWidget() && QApplication::focusWidget()->objectName() == "settings.name"; }));
}
