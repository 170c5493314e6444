// The cat's panels over a real Plank at the screen's own density: run at
// QT_SCALE_FACTOR=1 and at 2 (tests/shell/CMakeLists.txt), where Plank and the
// X server count device pixels and the application counts points.
#include "PlankSession.h"
#include "tests/support/SimCatWorld.h"
#include "tests/support/X11Windows.h"

#include "app/art/CatOverlayContent.h"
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

#include <algorithm>
#include <cstdio>
#include <set>

#include <gtest/gtest.h>

using namespace zovaz;
using zovaz::test::PlankSession;
using zovaz::test::serverGeometry;
using zovaz::test::waitFor;

namespace {

TEST(DockScaleX11, TheCatStandsOnPlanksIconsAndWalksWithinThemAtTheScreensDensity) {
    ZOVAZ_SKIP_WITHOUT_PLANK_SESSION();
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
    // The cat alone, sitting still: worn things keep a pixel grid of their own.
    world.extras.setSeasonOn(false);
    world.extras.setAccessory(QString());
    brain->setState(CatState::sitting, 0);
    ShellApp shell(cat, world.scheduler, world.defaults);
    CatOverlayContent catView(*brain, world.profile, world.clock);
    shell.setCatContent(&catView);
    shell.start();
    DockPlatform platform = DockPlatform::create();
    DockScanner scanner(*platform.dock, *brain, world.scheduler, dockHostFor(shell.controller(), shell.desktop()));
    // Plank as the X server shows it, in device pixels.
    LauncherEntryBadges badges;
    PlankDock pixels(&badges, [&] { return platform.x11->dockWindowFrame(); });

    // Once Plank's window stands on the bottom edge, where Plank draws its items.
    const int screenBottom = int(std::lround(QGuiApplication::primaryScreen()->geometry().bottom() * dpr + dpr)) - 1;
    ASSERT_TRUE(PlankSession::waitForWindow([&] { return platform.x11->dockWindowFrame(); },
                                            [&](const QRect& window) { return window.bottom() == screenBottom; }))
        << "Plank's window did not settle on the bottom edge";

    // The app's reading: the Dock's band leaves the screen the cat walks on.
    ASSERT_TRUE(waitFor(
        [&] {
            scanner.rescanDock();
            return brain->dock.dockIcons.size() == 3;
        },
        10000))
        << "the Dock's icons were not read";
    std::optional<QRect> band;
    for (const DockItem& it : scanner.dockCache()) {
        const QRect r = QRectF(it.minX, it.minYTop, it.maxX - it.minX, it.height).toAlignedRect();
        band = band ? band->united(r) : r;
    }
    shell.desktop().setDockFrame(band);
    X11OverlayPanel* panel = shell.catPanel();
    ASSERT_TRUE(waitFor(
        [&] {
            shell.controller().layoutPanels();
            return brain->dock.dockBand > 0 && panel->geometry().bottom() < band->top();
        },
        5000));

    const std::vector<DockItem> icons = pixels.readItems();
    ASSERT_EQ(icons.size(), 4u);
    double left = icons.front().minX, right = icons.front().maxX, top = icons.front().minYTop;
    for (const DockItem& it : icons) {
        left = std::min(left, it.minX);
        right = std::max(right, it.maxX);
        top = std::min(top, it.minYTop);
    }
    // Feet on the icons' top edge: the cat panel's bottom edge, in the server's pixels.
    const QRect device = serverGeometry(panel);
    std::printf("density %g: icons %g..%g, top %g; cat panel %d,%d %dx%d; walking %g..%g at scale %g\n", dpr, left, right, top, device.x(),
                device.y(), device.width(), device.height(), brain->dock.minX, brain->dock.maxX, double(brain->scale));
    EXPECT_NEAR(device.y() + device.height(), top, dpr) << "panel " << device.y() << "+" << device.height();
    EXPECT_EQ(device.width(), int(std::lround(QGuiApplication::primaryScreen()->geometry().width() * dpr)));
    // The walking range within the Dock's span, in the server's pixels.
    const double s = brain->scale;
    EXPECT_GE(device.x() + brain->dock.minX * s * dpr, left) << "from " << brain->dock.minX << " at scale " << s;
    EXPECT_LE(device.x() + brain->dock.maxX * s * dpr, right) << "to " << brain->dock.maxX << " at scale " << s;
    EXPECT_LT(brain->dock.minX, brain->dock.maxX);
    // On the screen: every art pixel of the cat is the same whole number of the
    // server's pixels wide (the nearest to what the scale asks).
    brain->introPending = false; // no entry jump: it stands where it is
    brain->x = (brain->dock.minX + brain->dock.maxX) / 2;
    catView.refresh();
    panel->flushNow();
    catView.refresh(); // the first paint learnt the density: the cat's size as drawn
    panel->flushNow();
    const QRectF ground = catView.view().catOutline(world.clock.now()).value_or(QPolygonF()).boundingRect();
    const QRectF local = catView.view().panelRect(ground, QSizeF(panel->size()));
    // Within the panel: below it Plank draws its own.
    const QRect box = QRectF(device.topLeft() + local.topLeft() * dpr, local.size() * dpr).toAlignedRect().intersected(device);
    ASSERT_FALSE(box.isEmpty());
    // The cat's pixels: what the screen shows with the panels and not without them.
    auto grab = [&] {
        xcb_connection_t* c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        std::vector<uint32_t> out;
        if (auto* r = xcb_get_image_reply(c,
                                          xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, int16_t(box.x()), int16_t(box.y()),
                                                        uint16_t(box.width()), uint16_t(box.height()), ~0u),
                                          nullptr)) {
            const auto* px = reinterpret_cast<const uint32_t*>(xcb_get_image_data(r));
            for (int i = 0; i < box.width() * box.height(); ++i)
                out.push_back(px[i] & 0xffffff);
            free(r);
        }
        return out;
    };
    std::vector<uint32_t> with, without;
    ASSERT_TRUE(waitFor(
        [&] {
            with = grab();
            return int(with.size()) == box.width() * box.height() &&
                   std::count(with.begin(), with.end(), with.front()) < int(with.size()) * 9 / 10;
        },
        5000))
        << "no cat on the screen";
    shell.controller().toggleCatVisible();
    ASSERT_TRUE(waitFor(
        [&] {
            without = grab();
            return without.size() == with.size() && without != with;
        },
        5000));
    shell.controller().toggleCatVisible();
    // Runs of one colour of the cat along its rows: each art pixel a whole run.
    std::set<int> runs;
    for (int y = 0; y < box.height(); ++y) {
        const uint32_t* row = with.data() + y * box.width();
        const uint32_t* behind = without.data() + y * box.width();
        int start = -1;
        for (int x = 0; x <= box.width(); ++x) {
            const bool cat = x < box.width() && row[x] != behind[x];
            if (start >= 0 && cat && row[x] == row[start])
                continue;
            if (start >= 0)
                runs.insert(x - start);
            start = cat ? x : -1;
        }
    }
    ASSERT_GT(runs.size(), 2u) << "no cat on the screen";
    const int pixel = int(std::max(1.0, std::round(catView.view().drawnCatSize() / 64 * s * dpr)));
    EXPECT_EQ(*runs.begin(), pixel);
    for (int n : runs)
        EXPECT_EQ(n % pixel, 0) << "a run of " << n << " pixels";

    // The cat's size follows the icons' size in points, whatever the density.
    EXPECT_NEAR(s, DockScanner::scaleForIconWidth((icons.front().maxX - icons.front().minX) / dpr).value_or(0), 0.05);
}

} // namespace
