/*
 * Drives the room window with Qt mouse, wheel and key events and checks what reaches the profile,
 * the canvas and the screen. RoomOnScreen joins a profile, a manual clock and the shell's windows;
 * a test sends events to the canvas, a card or the inventory strip, then reads the result back
 * from the placed items or from the view's canvas. Cards and layout may follow a change only after
 * the event loop has run, hence the processEvents calls before they are looked up. Springs and the
 * cat's frames follow the manual clock, so they stand still until a test advances it.
 */
#include "app/art/DecorSprites.h"
#include "app/pixelkit/NamedImages.h"
#include "app/pixelkit/PixelControls.h"
#include "app/pixelkit/PixelWidgets.h"
#include "app/profile/Profile.h"
#include "app/room/DecorCatalogue.h"
#include "app/roomview/RoomWindowView.h"
#include "app/shell/ShellWindowsQt.h"
#include "platform/core/Clock.h"
#include "platform/core/Defaults.h"
#include "platform/core/MemoryLoginItem.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

using namespace zovaz;

namespace {

// The room window as the shell opens it, on a profile that owns some things.
struct RoomOnScreen {
    // Members are built in this order and destroyed in reverse. The clock, store and login item
    // must come before profile_, which is built from them, and windows comes last so that it goes
    // first, while the profile and clock given to its view still exist.
    ManualClock clock{1'800'000'000.0};
    // Held by reference because the store belongs to the test: it outlives the fixture, and a
    // second fixture on it sees what the first one stored.
    Defaults& defaults;
    MemoryLoginItem login;
    Profile profile_{defaults, clock, login};
    // Points into this same object, and the view factory below captures this, so a RoomOnScreen
    // must stay where it was built. A test that has to end one early holds it by unique_ptr.
    Profile* profile = &profile_;
    ShellWindowsQt windows;

    explicit RoomOnScreen(Defaults& store) : defaults(store) {
        // The factory has to be set before the window is opened, since the view it makes is what
        // view() later finds inside the window.
        windows.setRoomView([this]() -> QWidget* { return new RoomWindowView(*profile, clock); });
        windows.openRoomWindow();
        // An EXPECT, because googletest's fatal ASSERT macros cannot be used in a constructor.
        // Waiting for exposure means that events and grabs meet a window that is really shown.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(windows.roomWindow()));
    }
    // Owned copies are counters named "dq." plus the decoration's id, and room colours are owned
    // items named "room." plus a number. One table and two bowls let a test use up the last copy
    // of one kind while the other still has a card.
    void stock() {
        profile->setCounter(QStringLiteral("dq.table1"), 1);
        profile->setCounter(QStringLiteral("dq.bowlw0"), 2);
        profile->addOwned(QStringLiteral("room.0"));
        profile->addOwned(QStringLiteral("room.5"));
    }
    // Looked up at each call instead of being kept. It needs a room window to exist, and canvas()
    // also needs the view to be found, as it uses the result without a check.
    RoomWindowView* view() const { return windows.roomWindow()->findChild<RoomWindowView*>(); }
    RoomCanvasWidget* canvas() const { return view()->canvasWidget(); }
    // Finds a widget by object name and type, such as "decor:table1" or "room:5". It returns null
    // when there is none, which tests also use to show that a card has gone. Look a card up again
    // after the inventory has changed.
    template <class T = QAbstractButton>
    T* card(const QString& name) const {
        return view()->findChild<T*>(name);
    }
};

// Room units become canvas pixels by the scale alone, without an offset, so the difference of two
// converted points is a distance in pixels. The scale depends on edit mode and window size, so
// convert after those have changed.
QPoint toCanvas(RoomWindowView* v, QPointF roomPoint) { return (roomPoint * v->scale()).toPoint(); }

} // namespace

// Goes from a card click through two drags to a second window on the same store. The later steps
// rely on the earlier ones: the bowl needs the moved table as its host, and the restart compares
// the whole list.
TEST(RoomWindow, DraggingAnItemSnapsItStoresItAndARestartShowsItThere) {
    Defaults store;
    auto r = std::make_unique<RoomOnScreen>(store);
    r->stock();
    RoomWindowView* v = r->view();
    ASSERT_TRUE(v);
    EXPECT_EQ(r->windows.roomWindow()->windowTitle(), QStringLiteral("Kedinin Odası"));
    EXPECT_FALSE(v->editing());

    // Edit mode, then a table from the inventory: it stands near the middle.
    v->toggleEditing();
    // Lets edit mode build its cards and settle the layout before a card is looked up or a
    // position is worked out.
    QApplication::processEvents();
    QAbstractButton* tableCard = r->card(QStringLiteral("decor:table1"));
    ASSERT_TRUE(tableCard);
    QTest::mouseClick(tableCard, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(r->profile->placed().size(), 1);
    const PlacedDecor table = r->profile->placed()[0];
    EXPECT_EQ(v->selected(), table.id);
    // its last copy is placed: the card has gone
    QApplication::processEvents();
    EXPECT_FALSE(r->card(QStringLiteral("decor:table1")));

    // Drag it by its middle to the back of the room.
    const QRectF before = v->canvas().itemRect(table);
    // The press is at the middle of the picture, but the grid is concerned with the item's anchor.
    // The drop point is therefore the grab point plus the distance from the present anchor to the
    // wanted one, which keeps the grab offset through the drag.
    const QPoint grab = before.center().toPoint();
    const QPointF tableAnchor = roomPlacement(table, *findDecor(table.decor), r->profile->placed(), spriteMetrics()).anchor;
    const QPoint drop = grab + toCanvas(v, gridPoint(3, 3)) - toCanvas(v, tableAnchor);
    QTest::mousePress(r->canvas(), Qt::LeftButton, {}, grab);
    // The press alone takes hold of the item; no movement is needed first.
    EXPECT_EQ(v->held(), table.id);
    // Ten steps from grab to drop, the last one exactly on drop because i / 10 is then 1. In a
    // move event the button that caused it is NoButton, and the held left button is given in the
    // buttons argument.
    for (int i = 1; i <= 10; ++i) {
        QMouseEvent move(QEvent::MouseMove, QPointF(grab + (drop - grab) * i / 10),
                         r->canvas()->mapToGlobal(QPointF(grab + (drop - grab) * i / 10)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(r->canvas(), &move);
    }
    // The ghost is an optional, so it is asserted before it is read, and it has to be checked
    // before the release, which clears it.
    ASSERT_TRUE(v->ghost());
    EXPECT_TRUE(v->ghost()->valid);
    QTest::mouseRelease(r->canvas(), Qt::LeftButton, {}, drop);
    EXPECT_FALSE(v->held());
    EXPECT_FALSE(v->ghost());
    const PlacedDecor moved = r->profile->placed()[0];
    EXPECT_EQ(moved.id, table.id);
    // The anchor was let go at grid point (3, 3), yet the stored cell is (1, 1): gx and gy name
    // the item's starting cell, not its anchor.
    EXPECT_EQ(std::pair(moved.gx, moved.gy), std::pair(std::optional(1), std::optional(1)));

    // A bowl dropped onto the table goes onto its surface.
    QTest::mouseClick(r->card(QStringLiteral("decor:bowlw0")), Qt::LeftButton);
    QApplication::processEvents();
    const PlacedDecor bowl = r->profile->placed()[1];
    const QPoint bowlGrab = v->canvas().itemRect(bowl).center().toPoint();
    const QPointF bowlAnchor = roomPlacement(bowl, *findDecor(bowl.decor), r->profile->placed(), spriteMetrics()).anchor;
    // Grid point (2, 2) is one cell in from the table's starting cell (1, 1) on both axes. The 31
    // is in room units and is taken from y, which grows downwards, so the target lies above the
    // floor there.
    const QPointF surface = gridPoint(2, 2) - QPointF(0, 31);
    const QPoint bowlDrop = bowlGrab + toCanvas(v, surface) - toCanvas(v, bowlAnchor);
    QTest::mousePress(r->canvas(), Qt::LeftButton, {}, bowlGrab);
    QMouseEvent move(QEvent::MouseMove, QPointF(bowlDrop), r->canvas()->mapToGlobal(QPointF(bowlDrop)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(r->canvas(), &move);
    QTest::mouseRelease(r->canvas(), Qt::LeftButton, {}, bowlDrop);
    // The bowl was placed second, so it is at index 1, and its host is recorded by the table's id.
    EXPECT_EQ(r->profile->placed()[1].on, table.id);

    // A restart: a new profile on the same store, a new window.
    const QList<PlacedDecor> stored = r->profile->placed();
    // Leaves edit mode because a new window opens outside it, and the two rectangles can only be
    // equal at the same scale.
    v->toggleEditing();
    QApplication::processEvents();
    // Without this the table could still be drawn partway along its slide, while in the new window
    // it is seen for the first time and stands at its spot at once.
    r->clock.advance(2); // the items have sprung to their spots
    EXPECT_FALSE(v->animating());
    const QRectF shown = v->canvas().itemRect(stored[0]);
    // The old window and profile are destroyed before the new ones are made, so whatever the
    // second fixture shows has come through the store.
    r.reset();
    RoomOnScreen again(store);
    EXPECT_EQ(again.profile->placed(), stored);
    QApplication::processEvents();
    EXPECT_EQ(again.view()->canvas().itemRect(stored[0]), shown);
}

// The card receives the press, the moves and the release even when the pointer is over the canvas,
// so the events go to the card with positions mapped from the screen. The three endings share that
// path and differ only in the target.
TEST(RoomWindow, ACardDraggedIntoTheRoomStandsWhereItIsLetGo) {
    enum class Ends { onTheFloor, outsideTheRoom, asAClick };
    const struct {
        const char* name;
        Ends ends;
    } cases[] = {
        {"let go on the floor: placed there", Ends::onTheFloor},
        {"let go over the header: nothing placed", Ends::outsideTheRoom},
        {"moved less than a drag: a click, placed on a free spot", Ends::asAClick},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Defaults store;
        RoomOnScreen r(store);
        r.stock();
        RoomWindowView* v = r.view();
        v->toggleEditing();
        QApplication::processEvents();
        QAbstractButton* card = r.card(QStringLiteral("decor:table1"));
        ASSERT_TRUE(card);
        const QPoint pressAt = card->rect().center();
        const QPoint floor = toCanvas(v, gridPoint(5, 2));
        QPointF target; // on the screen
        switch (c.ends) {
        case Ends::onTheFloor: target = r.canvas()->mapToGlobal(QPointF(floor)); break;
        // A y of -20 in canvas coordinates lies above the canvas's top edge, and so outside the
        // room.
        case Ends::outsideTheRoom: target = r.canvas()->mapToGlobal(QPointF(floor.x(), -20)); break;
        // One pixel right and one down is too little to count as a drag, so the release acts as a
        // click.
        case Ends::asAClick: target = card->mapToGlobal(QPointF(pressAt + QPoint(1, 1))); break;
        }
        QTest::mousePress(card, Qt::LeftButton, {}, pressAt);
        for (int i = 1; i <= 8; ++i) {
            // Steps are worked out in screen coordinates because card and canvas have different
            // origins; each event then carries the same point both ways, local to the card and
            // global.
            const QPointF global = card->mapToGlobal(QPointF(pressAt)) + (target - card->mapToGlobal(QPointF(pressAt))) * i / 8;
            QMouseEvent move(QEvent::MouseMove, card->mapFromGlobal(global), global, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(card, &move);
        }
        if (c.ends == Ends::onTheFloor) {
            ASSERT_TRUE(v->ghost()); // the spot it would take shows while it is held
            EXPECT_TRUE(v->ghost()->valid);
        }
        QMouseEvent release(QEvent::MouseButtonRelease, card->mapFromGlobal(target), target, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(card, &release);
        QApplication::processEvents();
        EXPECT_FALSE(v->ghost());
        if (c.ends == Ends::outsideTheRoom) {
            EXPECT_TRUE(r.profile->placed().isEmpty());
            // The card is still there, so a drag that ends outside does not use up the copy.
            EXPECT_TRUE(r.card(QStringLiteral("decor:table1")));
            continue;
        }
        ASSERT_EQ(r.profile->placed().size(), 1);
        const PlacedDecor table = r.profile->placed()[0];
        EXPECT_EQ(table.decor, QStringLiteral("table1"));
        EXPECT_EQ(v->selected(), table.id);
        // One gesture must count as one placement: a drag whose release was also taken as a click
        // would be counted twice.
        EXPECT_EQ(r.profile->counter(QStringLiteral("placed")), 1);
        r.clock.advance(2); // sprung to its spot
        const QRectF shown = v->canvas().itemRect(table);
        if (c.ends == Ends::onTheFloor)
            EXPECT_TRUE(shown.contains(floor)) << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
        else {
            // The expected spot is what automatic placement gives for a table in an empty room.
            // The id is copied over because the comparison covers the whole item, and the two ids
            // were made separately.
            PlacedDecor onAFreeSpot = autoPlaceDecor(*findDecor(QStringLiteral("table1")), {}, std::nullopt, spriteMetrics());
            onAFreeSpot.id = table.id;
            EXPECT_EQ(table, onAFreeSpot);
        }
    }
}

TEST(RoomWindow, TheEditorsLabelsAreLaidOutAgainInANewLanguage) {
    Defaults store;
    RoomOnScreen r(store);
    RoomWindowView* v = r.view();
    v->toggleEditing();
    const struct {
        const char* button;
        const char* text;
    } buttons[] = {{"room.remove", "CIKAR"}, {"room.clear", "TEMIZLE"}};
    for (const char* lang : {"fr", "en", "zh", "tr"}) {
        r.profile->setLanguage(QString::fromLatin1(lang));
        QApplication::processEvents();
        for (const auto& b : buttons) {
            auto* button = v->findChild<PixelButtonWidget*>(QString::fromLatin1(b.button));
            ASSERT_TRUE(button) << b.button;
            // The expected size is taken from a label built after the switch, so a button that
            // kept its earlier layout fails wherever the new label's size differs.
            EXPECT_EQ(button->button().label.size, PixelItem::of(lightButtonLabel(QString::fromLatin1(b.text))).size) << lang << " " << b.text;
        }
    }
}

TEST(RoomWindow, RemovingAHostPutsWhatStoodOnItOnTheFloor) {
    Defaults store;
    RoomOnScreen r(store);
    r.stock();
    RoomWindowView* v = r.view();
    v->toggleEditing();
    PlacedDecor table{QStringLiteral("t"), QStringLiteral("table1"), 0, 0, {}, {}, {}, 2, 2, {}, {}};
    // The fifth value is the host: this bowl stands on "t", the id of the table above.
    PlacedDecor bowl{QStringLiteral("b"), QStringLiteral("bowlw0"), 0, 0, QStringLiteral("t"), {}, {}, 0, 0, 0, {}};
    r.profile->setPlaced({table, bowl});
    // The only table is placed, 1 - 1 = 0, so it drops out of the list; of the two bowls one is
    // placed, 2 - 1 = 1, so that kind stays.
    EXPECT_EQ(v->availableDecors().size(), 1); // one bowl left
    // click the table: selected
    QTest::mouseClick(r.canvas(), Qt::LeftButton, {}, v->canvas().itemRect(table).bottomLeft().toPoint() + QPoint(6, -4));
    ASSERT_EQ(v->selected(), QStringLiteral("t"));
    v->removeSelected();
    ASSERT_EQ(r.profile->placed().size(), 1);
    EXPECT_EQ(r.profile->placed()[0].id, QStringLiteral("b"));
    // An empty host means the floor. Had the bowl kept "t", it would refer to an item that is no
    // longer in the list.
    EXPECT_FALSE(r.profile->placed()[0].on);
    EXPECT_FALSE(v->selected());
    v->clearRoom();
    EXPECT_TRUE(r.profile->placed().isEmpty());

    // Room colours: only owned ones have cards.
    v->setInvTab(1);
    QApplication::processEvents();
    EXPECT_TRUE(r.card(QStringLiteral("room:5")));
    EXPECT_FALSE(r.card(QStringLiteral("room:3")));
    QTest::mouseClick(r.card(QStringLiteral("room:5")), Qt::LeftButton);
    EXPECT_EQ(r.profile->roomID(), 5);
}

TEST(RoomWindow, OldPlacementsAreMovedOntoTheGridWhenShown) {
    ManualClock clock{1'800'000'000.0};
    Defaults defaults;
    MemoryLoginItem login;
    Profile profile(defaults, clock, login);
    // An old placement has a point in x and y and leaves gx and gy empty. Once the view is shown,
    // the profile itself holds the cell: (257.5, 275.375) becomes (4, 4).
    profile.setPlaced({PlacedDecor{QStringLiteral("a"), QStringLiteral("bowlw0"), 257.5, 275.375, {}, {}, {}, {}, {}, {}, {}}});
    RoomWindowView view(profile, clock);
    view.resize(620, 800);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_EQ(profile.placed().size(), 1);
    EXPECT_EQ(std::pair(profile.placed()[0].gx, profile.placed()[0].gy), std::pair(std::optional(4), std::optional(4)));
}

// With no window manager to frame it the window still has its own way out:
// its close button, and Escape. It opens clear of the Dock when the screen
// leaves room above it.
TEST(RoomWindow, ItsOwnCloseButtonAndEscapeCloseItAndItOpensClearOfTheDock) {
    Defaults store;
    RoomOnScreen r(store);
    QWidget* window = r.windows.roomWindow();
    auto* close = r.card(QStringLiteral("room.close"));
    ASSERT_TRUE(close);
    QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
    // Waits instead of checking at once, as the window may close a little after the click. The
    // same pointer is used again after reopening, so closing must hide the window and not delete
    // it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }));

    r.windows.openRoomWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // Keys go to the focus widget when there is one, as they would from a keyboard, and otherwise
    // to the window. The wait above matters because an inactive window has no focus widget.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }));

    // A screen 1000 high whose bottom 60 the Dock takes: the window stands in the 940 above.
    ShellWindowsQt windows;
    // A second shell on the same profile and clock. Its work area is set before opening, so that
    // the window is placed by it and not by the test machine's real screen.
    windows.setRoomView([&r]() -> QWidget* { return new RoomWindowView(*r.profile, r.clock); });
    windows.setWorkArea([] { return std::optional<QRect>(QRect(0, 0, 1400, 940)); });
    windows.openRoomWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(windows.roomWindow()));
    const QRect placed = windows.roomWindow()->geometry();
    EXPECT_EQ(placed.height(), 860);
    EXPECT_GE(placed.top(), 0);
    // QRect::bottom() is top + height - 1, so an area 940 high that starts at 0 ends at 939. The
    // window's 860 fits with 80 to spare, and its centre is at half of 1400, give or take
    // rounding.
    EXPECT_LE(placed.bottom(), 939);
    EXPECT_NEAR(placed.center().x(), 700, 2);
}

TEST(RoomWindow, AClosedRoomLetsItsBackgroundsGoAndDrawsTheSameWhenOpenedAgain) {
    Defaults store;
    RoomOnScreen r(store);
    int closed = 0;
    // Runs when the room window closes and drops both the sheet the backgrounds are cut from and
    // the cut backgrounds, so reopening has to build them again.
    r.windows.setRoomClosed([&] {
        ++closed;
        forgetNamedImage(QStringLiteral("cat_rooms"));
        roomBackgroundCache().clear();
    });
    // The clock is never advanced in this test, so the cat is in the same frame in both pictures
    // and they can be compared pixel for pixel.
    const QImage before = r.canvas()->grab().toImage();
    r.windows.roomWindow()->close();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(roomBackgroundCache().count(), 0);

    r.windows.openRoomWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(r.windows.roomWindow()));
    EXPECT_EQ(r.canvas()->grab().toImage(), before);
}

// The inventory's strip moves with a plain wheel as with Shift and with a
// sideways wheel, and a change of tab starts it at its beginning, the room's
// colour in view.
TEST(RoomWindow, TheInventoryStripMovesWithAnyWheelAndATabStartsItAtItsBeginning) {
    Defaults store;
    RoomOnScreen r(store);
    // One of every decoration and all fifteen colours make both tabs long. The wheel checks need a
    // strip with somewhere to scroll to.
    for (const Decor& d : decorCatalog())
        r.profile->setCounter(QStringLiteral("dq.") + d.id, 1);
    for (int n = 0; n < 15; ++n)
        r.profile->addOwned(QStringLiteral("room.%1").arg(n));
    r.profile->setRoomID(14);
    RoomWindowView* v = r.view();
    v->toggleEditing();
    QApplication::processEvents();
    auto* strip = v->findChild<QScrollArea*>(QStringLiteral("inventory.strip"));
    ASSERT_TRUE(strip);
    QScrollBar* bar = strip->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "more cards than the strip shows";

    const struct {
        const char* what;
        // The angle the wheel turns, as Qt gives it: 120 is one notch, a negative y is down and a
        // negative x is to the right.
        QPoint turn;
        Qt::KeyboardModifiers keys;
        int direction; // +1: on to the right
    } cases[] = {
        {"wheel down", {0, -120}, Qt::NoModifier, +1},
        {"wheel up", {0, 120}, Qt::NoModifier, -1},
        {"Shift and wheel down", {0, -120}, Qt::ShiftModifier, +1},
        {"sideways to the right", {-120, 0}, Qt::NoModifier, +1},
    };
    for (const auto& c : cases) {
        // Starts from the middle, because at either end the bar is clamped and a turn towards that
        // end would look like no movement.
        bar->setValue(bar->maximum() / 2);
        const int before = bar->value();
        // Over the strip (a card passes the wheel on to it).
        const QPointF at(strip->viewport()->width() / 2.0, strip->viewport()->height() / 2.0);
        QWheelEvent wheel(at, strip->viewport()->mapToGlobal(at), QPoint(), c.turn, Qt::NoButton, c.keys, Qt::NoScrollPhase, false);
        QApplication::sendEvent(strip->viewport(), &wheel);
        // The two comparisons give the sign of the movement: 1 - 0 = +1 to the right, 0 - 1 = -1
        // to the left, and 0 when the bar stayed put.
        EXPECT_EQ((bar->value() > before) - (bar->value() < before), c.direction) << c.what;
    }

    // Whichever end the other tab was left at.
    for (const auto& [room, leftAtEnd] : {std::pair{0, true}, std::pair{14, false}}) {
        v->setInvTab(0);
        r.profile->setRoomID(room);
        QApplication::processEvents();
        // Tab 0 is left at its end for room 0 and at its start for room 14, so a position carried
        // over to the other tab would not suit both.
        bar->setValue(leftAtEnd ? bar->maximum() : 0);
        v->setInvTab(1);
        QApplication::processEvents();
        QWidget* current = r.card<QWidget>(QStringLiteral("room:%1").arg(room));
        ASSERT_TRUE(current);
        // The card's rectangle in viewport coordinates, which already include the scrolling; lying
        // inside the viewport's rectangle then means that the whole card can be seen.
        const QRect shown(current->mapTo(strip->viewport(), QPoint()), current->size());
        EXPECT_TRUE(strip->viewport()->rect().contains(shown))
            << "room " << room << " is at " << shown.x() << " of " << strip->viewport()->width();
    }
    bar->setValue(bar->maximum());
    v->setInvTab(0);
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), 0);
}

// The room the window shows is the room drawn whole, whatever changed, on the
// screen too where only the cat was drawn again; its still picture is drawn
// again when the room it shows changes, and not for the cat's frames or a
// change of the profile that the room does not show.
TEST(RoomWindow, TheStillRoomIsDrawnAgainOnlyWhenTheRoomChanges) {
    Defaults store;
    RoomOnScreen r(store);
    r.stock();
    const auto at = [](const char* id, const char* decor, int gx, int gy) {
        return PlacedDecor{QString::fromLatin1(id), QString::fromLatin1(decor), 0, 0, {}, {}, {}, gx, gy, {}, {}};
    };
    PlacedDecor poster = at("poster", "poster2", 6, 6);
    poster.side = 0;
    // The cat on its bed, a tree behind it, toys and a post in front of it, the post over it.
    r.profile->setPlaced({at("bed", "bed2", 8, 9), at("tree", "tower1", 3, 1), at("yarn", "yarn1", 10, 11), at("mouse", "mouse", 9, 12),
                          poster, at("post", "post0", 10, 12)});
    QApplication::processEvents();
    RoomWindowView* v = r.view();
    RoomCanvasWidget* w = r.canvas();
    {
        // Makes sure of what the later checks depend on: something in front of the cat overlaps
        // it. Otherwise a cat drawn over everything would pass unnoticed.
        const RoomCanvas c = v->canvas();
        const QList<PlacedDecor> front = c.layers().inFrontOfCat;
        ASSERT_TRUE(std::any_of(front.begin(), front.end(),
                                [&](const PlacedDecor& p) { return c.itemRect(p).intersects(c.catRect(c.catPlace())); }));
    }
    QWidget* window = r.windows.roomWindow();
    // The reference picture: the room painted in one go at the present time, without the widget's
    // kept still picture.
    const auto whole = [&] {
        QImage img(w->size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        v->canvas().paint(p, r.clock.now());
        return img;
    };
    // The widget's own painting, which does use the still picture. It is converted because QImage
    // treats pictures of different formats as unequal.
    const auto shown = [&] { return w->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied); };
    // What the X server has of the room, and the window drawn whole there.
    const auto onScreen = [&] {
        // The canvas's place in the window, since grabWindow takes its offset from the window's
        // corner. The screen has no transparency, so both screen comparisons use RGB32.
        const QPoint o = w->mapTo(window, QPoint(0, 0));
        return window->screen()
            ->grabWindow(window->winId(), o.x(), o.y(), w->width(), w->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    const auto windowWhole = [&] {
        // Grabs the window and not just the canvas, so that whatever lies behind transparent parts
        // of the room is in the picture, as it is on the screen.
        return window->grab(QRect(w->mapTo(window, QPoint(0, 0)), w->size())).toImage().convertToFormat(QImage::Format_RGB32);
    };
    r.clock.advance(2);
    ASSERT_EQ(shown(), whole());
    const QImage firstFrame = shown();

    struct Step {
        const char* name;
        std::function<void()> change;
        // Whether the step must make the still picture be drawn again; false means that the count
        // has to stay the same.
        bool redraws;
    };
    // The steps run in order on one room and each starts from what the last one left, so moving or
    // adding a step can change the indexes and the mode that later ones count on.
    const Step steps[] = {
        {"the cat's next frame", [&] { r.clock.advance(1.0 / 6); }, false},
        {"the bones", [&] { r.profile->addBones(5); }, false},
        {"a decoration added", [&] { r.profile->placeDecor(*findDecor(QStringLiteral("table1")), spriteMetrics()); }, true},
        {"a decoration moved",
         [&] {
             // A copy of the list, so nothing changes until setPlaced. The yarn is third in the
             // list set above and goes from gx 10 to 12.
             QList<PlacedDecor> list = r.profile->placed();
             list[2].gx = 12; // the yarn
             r.profile->setPlaced(list);
         },
         true},
        {"a decoration removed", [&] { v->removeItem(QStringLiteral("mouse")); }, true},
        {"the room's colour", [&] { v->setRoomColour(5); }, true},
        {"edit mode, a smaller room", [&] { v->toggleEditing(); }, true},
        {"a selection",
         [&] {
             const PlacedDecor tree = r.profile->placed()[1];
             // A drag that ends where it began selects the item, as a click would. The tree is
             // still at index 1, because the mouse removed earlier stood after it.
             v->dragChanged(tree.id, v->canvas().itemRect(tree).center());
             v->dragEnded(tree.id);
             ASSERT_EQ(v->selected(), tree.id);
         },
         true},
        {"the window's size", [&] { window->resize(window->width() + 200, window->height() + 60); }, true},
    };
    for (const Step& s : steps) {
        const int draws = w->stillDraws();
        s.change();
        QApplication::processEvents();
        r.clock.advance(2); // whatever springs has settled
        // Grabbing also paints the widget, so a redraw still pending has happened by the time the
        // count is read below. The count only has to grow, since one change may take several
        // draws.
        EXPECT_EQ(shown(), whole()) << s.name;
        EXPECT_EQ(w->stillDraws() > draws, s.redraws) << s.name;
    }
    EXPECT_NE(shown(), firstFrame);

    // Only the cat drawn again on the screen, frame after frame.
    for (int i = 0; i < 3; ++i) {
        r.clock.advance(1.0 / 6);
        // Two times are at work: the manual clock picks the cat's frame, and the real wait lets
        // the event loop and the window system bring it to the screen. Nothing else is changed
        // here, so remains of the previous frame would show up in the comparison.
        QTest::qWait(400);
        EXPECT_EQ(onScreen(), windowWhole()) << i;
    }
}
