// The cat's panels over a real Plank at the screen's own density: run at
// QT_SCALE_FACTOR=1 and at 2 (tests/shell/CMakeLists.txt), where Plank and the
// X server count device pixels and the application counts points.
#include "PlankSession.h"
#include "tests/support/SimCatWorld.h"

#include "app/shell/CatBrainShellCat.h"
#include "app/shell/DockPlatform.h"
#include "app/shell/DockScanner.h"
#include "app/shell/DockShellHost.h"
#include "app/shell/ShellApp.h"
#include "platform/linux/LauncherEntryBadges.h"
#include "platform/linux/PlankDock.h"
#include "platform/linux/X11Panels.h"
#include "platform/linux/X11RunningApps.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdio>

#include <gtest/gtest.h>

using namespace zovaz;
using zovaz::test::PlankSession;

namespace {

// A window's place in the X server's pixels.
QRect deviceGeometry(QWidget* w) {
    xcb_connection_t* c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    auto* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, xcb_window_t(w->winId())), nullptr);
    QRect r;
    if (g)
        r = QRect(g->x, g->y, g->width, g->height);
    free(g);
    return r;
}

TEST(DockScaleX11, TheCatStandsOnPlanksIconsAndWalksWithinThemAtTheScreensDensity) {
    if (PlankSession::plankProgram().isEmpty())
        GTEST_SKIP() << "plank is not installed";
    if (!PlankSession::privateSession())
        GTEST_SKIP() << "needs the private X server and session bus of tools/with-display.sh";
    const double dpr = QGuiApplication::primaryScreen()->devicePixelRatio();
    ASSERT_EQ(dpr, qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble()) << "the density asked for";
    PlankSession plank;
    ASSERT_TRUE(plank.prepare());
    for (const char* id : {"zovaz-one", "zovaz-two", "zovaz-three"})
        plank.addApp(QString::fromLatin1(id), QString::fromLatin1(id), QStringLiteral("/bin/true"));
    plank.addLauncher(QStringLiteral("trash"), QStringLiteral("docklet://trash"));
    PlankSession::gsettings({QStringLiteral("set"), PlankSession::schema(), QStringLiteral("dock-items"),
                             QStringLiteral("['zovaz-one.dockitem', 'zovaz-two.dockitem', 'zovaz-three.dockitem', 'trash.dockitem']")});
    struct Stop {
        PlankSession& p;
        ~Stop() { p.stop(); }
    } stop{plank};
    ASSERT_TRUE(plank.start(3)) << "Plank did not come up with its launchers";

    SimCatWorld<> world(7);
    auto brain = world.make();
    CatBrainShellCat cat(*brain);
    ShellApp shell(cat, world.scheduler, world.defaults);
    shell.start();
    DockPlatform platform = DockPlatform::create();
    DockScanner scanner(*platform.dock, *brain, world.scheduler, dockHostFor(shell.controller(), shell.desktop()));
    // Plank as the X server shows it, in device pixels.
    LauncherEntryBadges badges;
    PlankDock pixels(&badges, [&] { return platform.x11->dockWindowFrame(); });

    // Once Plank's window has slid in and stands still.
    const int screenBottom = int(std::lround(QGuiApplication::primaryScreen()->geometry().bottom() * dpr + dpr)) - 1;
    std::optional<QRect> before;
    ASSERT_TRUE(PlankSession::waitFor([&] {
        const auto now = platform.x11->dockWindowFrame();
        const bool still = now && before && *now == *before && now->bottom() == screenBottom;
        before = now;
        QThread::msleep(150); // the next look at a window that may still be moving
        return still;
    }, 20000)) << "Plank's window did not settle on the bottom edge";

    // The app's reading: the Dock's band leaves the screen the cat walks on.
    ASSERT_TRUE(PlankSession::waitFor([&] {
        scanner.rescanDock();
        return brain->dockIcons.size() == 3;
    }, 10000)) << "the Dock's icons were not read";
    std::optional<QRect> band;
    for (const DockItem& it : scanner.dockCache()) {
        const QRect r = QRectF(it.minX, it.minYTop, it.maxX - it.minX, it.height).toAlignedRect();
        band = band ? band->united(r) : r;
    }
    shell.desktop().setDockFrame(band);
    X11OverlayPanel* panel = shell.catPanel();
    ASSERT_TRUE(PlankSession::waitFor([&] {
        shell.controller().layoutPanels();
        return brain->dockBand > 0 && panel->geometry().bottom() < band->top();
    }, 5000));

    const std::vector<DockItem> icons = pixels.readItems();
    ASSERT_EQ(icons.size(), 4u);
    double left = icons.front().minX, right = icons.front().maxX, top = icons.front().minYTop;
    for (const DockItem& it : icons) {
        left = std::min(left, it.minX);
        right = std::max(right, it.maxX);
        top = std::min(top, it.minYTop);
    }
    // Feet on the icons' top edge: the cat panel's bottom edge, in the server's pixels.
    const QRect device = deviceGeometry(panel);
    std::printf("density %g: icons %g..%g, top %g; cat panel %d,%d %dx%d; walking %g..%g at scale %g\n", dpr, left, right,
                top, device.x(), device.y(), device.width(), device.height(), brain->minX, brain->maxX, double(brain->scale));
    EXPECT_NEAR(device.y() + device.height(), top, dpr) << "panel " << device.y() << "+" << device.height();
    EXPECT_EQ(device.width(), int(std::lround(QGuiApplication::primaryScreen()->geometry().width() * dpr)));
    // The walking range within the Dock's span, in the server's pixels.
    const double s = brain->scale;
    EXPECT_GE(device.x() + brain->minX * s * dpr, left) << "from " << brain->minX << " at scale " << s;
    EXPECT_LE(device.x() + brain->maxX * s * dpr, right) << "to " << brain->maxX << " at scale " << s;
    EXPECT_LT(brain->minX, brain->maxX);
    // The cat's size follows the icons' size in points, whatever the density.
    EXPECT_NEAR(s, DockScanner::scaleForIconWidth((icons.front().maxX - icons.front().minX) / dpr).value_or(0), 0.05);
}

} // namespace
