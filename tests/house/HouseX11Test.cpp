#include "app/house/HouseController.h"
#include "app/house/HousePanelContent.h"
#include "app/profile/Profile.h"
#include "app/room/HouseState.h"
#include "platform/core/Clock.h"
#include "platform/core/Defaults.h"
#include "platform/core/MemoryLoginItem.h"
#include "platform/core/Scheduler.h"
#include "platform/linux/X11Panels.h"

#include "tests/support/WaitFor.h"

#include <QApplication>
#include <QProcess>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <functional>

using namespace zovaz;
using zovaz::test::waitFor;

namespace {

bool xdotool(const QStringList& args) { return QProcess::execute(QStringLiteral("xdotool"), args) == 0; }

xcb_connection_t* conn() { return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection(); }

// The house on the test's X server (1280 x 800, no Dock): the controller, what
// its panel shows, the desktop under them.
struct HouseOnScreen {
    QtScheduler scheduler;
    Defaults defaults;
    MemoryLoginItem login;
    Profile profile{defaults, SystemClock::shared(), login};
    HouseState state;
    X11Desktop desktop;
    HouseController house{desktop, profile, scheduler, [this] {
                              desktop.pointerMoved();
                              return desktop.mouseLocation();
                          }};
    HousePanelContent content{house, profile, state, SystemClock::shared(), scheduler};
    int opened = 0;

    HouseOnScreen() {
        house.onOpen = [this] { ++opened; };
        QObject::connect(&house, &HouseController::panelCreated, &content,
                         [this](OverlayPanel* p) { static_cast<X11OverlayPanel*>(p)->setContent(&content); });
        house.start();
        EXPECT_TRUE(waitFor([this] {
            if (!panel()->isVisible())
                return false;
            auto* a = xcb_get_window_attributes_reply(conn(), xcb_get_window_attributes(conn(), xcb_window_t(panel()->winId())), nullptr);
            const bool viewable = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
            free(a);
            return viewable;
        })) << "the house did not come up";
    }
    X11OverlayPanel* panel() { return static_cast<X11OverlayPanel*>(house.panel()); }
};

} // namespace

TEST(HouseX11, TheHouseStandsInTheBottomRightCornerOutOfTheWindowManagersHands) {
    HouseOnScreen h;
    X11OverlayPanel* p = h.panel();
    // 132 points from the right edge; 4 points below the screen's bottom, clamped onto it
    EXPECT_EQ(p->geometry(), QRect(1280 - 132, 800 - 104, 104, 104));
    EXPECT_EQ(p->windowTitle(), QStringLiteral("Zovaz Dock house"));
    auto* attributes = xcb_get_window_attributes_reply(conn(), xcb_get_window_attributes(conn(), xcb_window_t(p->winId())), nullptr);
    ASSERT_TRUE(attributes);
    EXPECT_TRUE(attributes->override_redirect);
    free(attributes);
    EXPECT_FALSE(p->ignoresMouseEvents());
    EXPECT_TRUE(p->testAttribute(Qt::WA_X11DoNotAcceptFocus));
}

TEST(HouseX11, AClickOpensTheRoomAndADragMovesTheHouseAndIsStored) {
    HouseOnScreen h;
    const QRect g = h.panel()->geometry();
    const QPoint at = g.topLeft() + QPoint(52, 70);
    ASSERT_TRUE(xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())}));
    ASSERT_TRUE(waitFor([&] { return h.content.hover(); })) << "the house does not see the pointer";
    ASSERT_TRUE(xdotool({"click", "1"}));
    ASSERT_TRUE(waitFor([&] { return h.opened == 1; }));
    EXPECT_EQ(h.profile.houseX(), -1);
    EXPECT_TRUE(h.content.hover());

    ASSERT_TRUE(xdotool({"mousedown", "1"}));
    ASSERT_TRUE(waitFor([&] { return h.house.dragging(); })) << "the press did not start a drag";
    for (int i = 1; i <= 10; ++i) {
        ASSERT_TRUE(xdotool({"mousemove", QString::number(at.x() - 30 * i), QString::number(at.y() - 20 * i)}));
        // The house follows the pointer before it moves on.
        ASSERT_TRUE(waitFor([&] { return h.panel()->geometry().topLeft() == g.topLeft() - QPoint(30 * i, 20 * i); }))
            << i << ": " << h.panel()->geometry().x() << "," << h.panel()->geometry().y();
    }
    ASSERT_TRUE(xdotool({"mouseup", "1"}));
    ASSERT_TRUE(waitFor([&] { return h.profile.houseX() >= 0; }));
    EXPECT_EQ(h.opened, 1);
    EXPECT_EQ(h.panel()->geometry().topLeft(), g.topLeft() - QPoint(300, 200));
    EXPECT_EQ(h.profile.houseX(), g.x() - 300);
    EXPECT_EQ(h.profile.houseY(), 800 - (g.bottom() + 1 - 200));
}

TEST(HouseX11, HidingTheHouseUnmapsItsPanel) {
    HouseOnScreen h;
    h.profile.setShowHouse(false);
    ASSERT_TRUE(waitFor([&] { return !h.panel()->isVisible(); }));
    h.profile.setShowHouse(true);
    ASSERT_TRUE(waitFor([&] { return h.panel()->isVisible(); }));
}
