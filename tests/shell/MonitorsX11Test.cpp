// The panels on two monitors of one X server (tools/with-monitors.sh): DUMMY0,
// 1280 x 800 at 0,0, the primary one, and DUMMY1, 1024 x 768 at 1280,0.
#include "app/model/PanelRules.h"
#include "app/shell/ShellApp.h"
#include "platform/core/Clock.h"
#include "platform/core/Defaults.h"
#include "platform/core/Scheduler.h"
#include "platform/linux/X11Panels.h"
#include "tests/shell/StandInOverlay.h"

#include "tests/support/WaitFor.h"

#include <QApplication>
#include <QProcess>

#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace zovaz;
using namespace zovaz::test;

namespace {

constexpr int kPrimaryBottom = 800; // the model's y runs up from the primary monitor's bottom edge

bool run(const QString& program, const QStringList& args) { return QProcess::execute(program, args) == 0; }

bool placed(QWidget* w, const QRect& r) { return w->geometry() == r && serverGeometry(w) == r && w->isVisible(); }
// Both places, for a failure's message.
std::string where(QWidget* w) {
    const auto text = [](const QRect& r) { return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); };
    return QStringLiteral("Qt %1, X server %2").arg(text(w->geometry()), text(serverGeometry(w))).toStdString();
}

void setSecondMonitor(bool on) {
    const QStringList args =
        on ? QStringList{"--output", "DUMMY1", "--mode", "1024x768", "--pos", "1280x0"} : QStringList{"--output", "DUMMY1", "--off"};
    ASSERT_TRUE(run("xrandr", args));
}

// The shell with a cat that stands still at x = 300 on the primary monitor.
struct Overlay : StandInOverlay {
    ShellController& controller() { return shell->controller(); }
    // The monitor the cat is on, by its output's name.
    bool catOn(const char* output) { return controller().catScreenID() == X11Desktop::displayID(output); }
    void pointTo(int x, int y) {
        ASSERT_TRUE(run("xdotool", {"mousemove", QString::number(x), QString::number(y)}));
        const QPointF want(x + 0.5, kPrimaryBottom - y - 0.5);
        ASSERT_TRUE(waitFor([&] { return shell->desktop().mouseLocation() == want; }));
    }
    // Picks the cat up, carries it to (x, y) on the given output and lets it go there.
    void carryTo(const char* output, int x, int y) {
        cat.mutablePose().isHeld = true;
        pointTo(x, y);
        ASSERT_TRUE(waitFor([&] { return controller().dragScreenID() == X11Desktop::displayID(output); }));
        cat.mutablePose().isHeld = false;
        ASSERT_TRUE(waitFor([&] { return !controller().dragScreenID(); }));
    }
};

class MonitorsX11 : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(QGuiApplication::screens().size(), 2) << "run under tools/with-monitors.sh"; }
    void TearDown() override {
        if (QGuiApplication::screens().size() < 2) {
            setSecondMonitor(true);
            waitFor([] { return QGuiApplication::screens().size() == 2; });
        }
        run("xdotool", {"mousemove", "10", "10"});
    }
};

TEST_F(MonitorsX11, HeldCatFollowsThePointerOntoTheOtherMonitorAndWalksThere) {
    Overlay o;
    // No monitor chosen yet: the primary one (the Dock's, when there is one).
    ASSERT_TRUE(waitFor([&] { return placed(o.shell->catPanel(), QRect(0, 800 - 380, 1280, 380)); }));
    const double s = catScale(o.cat.pose().scale);

    // Held and carried over the edge: the panels go along with the pointer, so
    // the cat, drawn where the pointer is in its panel, stays under it (the
    // cat's panel as tall as the monitor while it holds the cat).
    o.cat.mutablePose().isHeld = true;
    o.pointTo(1280 + 500, 400);
    ASSERT_TRUE(waitFor([&] { return o.catOn("DUMMY1"); })) << "the panels stayed on the first monitor";
    EXPECT_TRUE(waitFor([&] { return placed(o.shell->catPanel(), QRect(1280, 0, 1024, 768)); })) << where(o.shell->catPanel());
    const auto held = o.controller().pointerInCat();
    ASSERT_TRUE(held);
    EXPECT_DOUBLE_EQ(held->x(), 500.5 / s);
    EXPECT_GE(held->x(), 0);
    EXPECT_LE(held->x(), 1024 / s);

    // Dropped there: the walking range is that monitor's, and so are the panels.
    o.cat.mutablePose().isHeld = false;
    ASSERT_TRUE(waitFor([&] { return !o.controller().dragScreenID(); }));
    EXPECT_TRUE(o.catOn("DUMMY1"));
    EXPECT_EQ(o.cat.maxX(), 1024 / s - 70);
    EXPECT_GE(o.cat.pose().x, o.cat.minX());
    EXPECT_LE(o.cat.pose().x, o.cat.maxX());
    EXPECT_TRUE(waitFor([&] { return placed(o.shell->iconPanel(), QRect(1280, 768 - 120, 1024, 120)); }));
    EXPECT_TRUE(placed(o.shell->catPanel(), QRect(1280, 768 - 380, 1024, 380)));

    // And back onto the first one.
    o.carryTo("DUMMY0", 200, 500);
    EXPECT_TRUE(o.catOn("DUMMY0"));
    EXPECT_EQ(o.cat.maxX(), 1280 / s - 70);
    EXPECT_TRUE(waitFor([&] { return placed(o.shell->catPanel(), QRect(0, 800 - 380, 1280, 380)); }));
}

TEST_F(MonitorsX11, MonitorTakenAwayMidRunBringsTheCatBack) {
    Overlay o;
    o.carryTo("DUMMY1", 1280 + 900, 300);
    ASSERT_TRUE(o.catOn("DUMMY1"));
    const double s = catScale(o.cat.pose().scale);
    ASSERT_TRUE(waitFor([&] { return placed(o.shell->catPanel(), QRect(1280, 768 - 380, 1024, 380)); }));

    // Unplugged: on the remaining monitor at once, walking within it and visible.
    setSecondMonitor(false);
    ASSERT_TRUE(waitFor([] { return QGuiApplication::screens().size() == 1; }));
    EXPECT_TRUE(waitFor([&] {
        return placed(o.shell->catPanel(), QRect(0, 800 - 380, 1280, 380)) && placed(o.shell->iconPanel(), QRect(0, 800 - 120, 1280, 120));
    })) << serverGeometry(o.shell->catPanel()).x()
        << "," << serverGeometry(o.shell->catPanel()).y();
    EXPECT_EQ(o.cat.maxX(), 1280 / s - 70);
    EXPECT_GE(o.cat.pose().x, o.cat.minX());
    EXPECT_LE(o.cat.pose().x, o.cat.maxX());

    // Plugged in again: the cat goes back to the monitor it was put on.
    setSecondMonitor(true);
    EXPECT_TRUE(waitFor([&] { return placed(o.shell->catPanel(), QRect(1280, 768 - 380, 1024, 380)); })) << where(o.shell->catPanel());
    EXPECT_TRUE(o.catOn("DUMMY1"));
    EXPECT_EQ(o.cat.maxX(), 1024 / s - 70);
}

} // namespace
