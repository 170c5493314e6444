// The cat on a real Plank as desktops really show it: Plank's window nested
// by a window manager, stretched wider than its icons by a tiling one, hidden
// away with and without a compositor, magnified under the pointer, and scaled
// by GTK. Whatever the case, the cat's feet and walking range lie on the icon
// row the screen shows, or the cat stands on the screen's bottom edge when no
// Dock shows. Run with the
// app at 1 and at 2 device pixels a point (tests/shell/CMakeLists.txt).
#include "PlankSession.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/SimCatWorld.h"
#include "tests/support/X11Windows.h"

#include "app/shell/CatBrainShellCat.h"
#include "app/shell/DockPlatform.h"
#include "app/shell/DockScanner.h"
#include "app/shell/DockShellHost.h"
#include "app/shell/ShellApp.h"
#include "platform/linux/X11Panels.h"
#include "platform/linux/X11RunningApps.h"
#include "platform/linux/XcbConnection.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>

#include <xcb/xcb.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>

#include <gtest/gtest.h>

using namespace zovaz;
using zovaz::test::ChildProcess;
using zovaz::test::PlankSession;
using zovaz::test::serverGeometry;
using zovaz::test::waitFor;

namespace {

// What the screen shows of the Dock's icons (the desktop entries' icon, blue
// on Plank's grey): their bounding box in the bottom band, or within `area`
// of it, or none.
std::optional<QRect> shownIcons(xcb_connection_t* c, xcb_window_t root, const QRect& screen, QRect area = {}) {
    const int band = std::min(300, screen.height());
    const QRect look = (area.isValid() ? area : QRect(0, screen.bottom() + 1 - band, screen.width(), band)).intersected(screen);
    if (look.isEmpty())
        return std::nullopt;
    XcbReply<xcb_get_image_reply_t> image(
        xcb_get_image_reply(c,
                            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, int16_t(look.x()), int16_t(look.y()), uint16_t(look.width()),
                                          uint16_t(look.height()), ~0u),
                            nullptr));
    if (!image || xcb_get_image_data_length(image.get()) < look.width() * look.height() * 4)
        return std::nullopt;
    const auto* px = reinterpret_cast<const uint32_t*>(xcb_get_image_data(image.get()));
    std::optional<QRect> box;
    for (int y = 0; y < look.height(); ++y)
        for (int x = 0; x < look.width(); ++x) {
            const uint32_t p = px[y * look.width() + x];
            const int r = int(p >> 16 & 0xff), g = int(p >> 8 & 0xff), b = int(p & 0xff);
            const QRect at(look.x() + x, look.y() + y, 1, 1);
            if (b > 150 && b > r + 60 && b > g + 20)
                box = box ? box->united(at) : at;
        }
    return box;
}

// The shell's side of the app over the real Plank: the cat's panels, the Dock
// reading and the Dock's band taken out of the screen, wired as the app wires them.
struct CatOnPlank {
    SimCatWorld<> world{7};
    std::unique_ptr<CatBrain> brain = world.make();
    CatBrainShellCat cat{*brain};
    ShellApp shell{cat, world.scheduler, world.defaults};
    DockPlatform platform;
    std::unique_ptr<DockScanner> scanner;

    CatOnPlank() {
        shell.start();
        platform = DockPlatform::create();
        scanner = std::make_unique<DockScanner>(*platform.dock, *brain, world.scheduler, dockHostFor(shell.controller(), shell.desktop()));
        shell.controller().hooks().rescanDock = [this] { scanner->rescanDock(); };
        QObject::connect(scanner.get(), &DockScanner::scanned, &shell, [this] {
            std::optional<QRect> band;
            for (const DockItem& it : scanner->dockCache()) {
                const QRect r = QRectF(it.minX, it.minYTop, it.maxX - it.minX, it.height).toAlignedRect();
                band = band ? band->united(r) : r;
            }
            shell.desktop().setDockFrame(band);
        });
    }

    // Where the cat stands and walks, in the X server's pixels: the cat panel's
    // bottom edge and the walking range's two ends.
    struct Place {
        int feet = 0;
        double from = 0, to = 0;
    };
    Place place() {
        const QRect panel = serverGeometry(shell.catPanel());
        const double k = brain->scale * QGuiApplication::primaryScreen()->devicePixelRatio();
        return {panel.y() + panel.height(), panel.x() + brain->dock.minX * k, panel.x() + brain->dock.maxX * k};
    }
};

// Plank's dock window, from a connection of the test's own.
struct PlankWindow {
    XcbConnection x = XcbConnection::open();
    std::vector<xcb_window_t> frames;
    xcb_window_t window = 0;
    QRect original;

    bool find() {
        X11RunningApps apps(QStringLiteral("test.desktop"));
        const auto frame = apps.dockWindowFrame();
        if (!frame || !x.c)
            return false;
        // The dock window of Plank standing at that place.
        XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(x.c, xcb_query_tree(x.c, x.root), nullptr));
        const xcb_window_t* kids = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            XcbReply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(x.c, xcb_get_geometry(x.c, kids[i]), nullptr));
            if (g && QRect(g->x, g->y, g->width, g->height) == *frame) {
                window = kids[i];
                original = *frame;
                return true;
            }
        }
        return false;
    }
    // Waits until the server has done what was asked.
    void sync() { std::free(xcb_get_input_focus_reply(x.c, xcb_get_input_focus(x.c), nullptr)); }
    // Puts the window `levels` frames deep, as a reparenting window manager does.
    void nest(int levels) {
        xcb_window_t parent = x.root;
        QPoint at = original.topLeft();
        for (int i = 0; i < levels; ++i) {
            const xcb_window_t f = xcb_generate_id(x.c);
            xcb_create_window(x.c, XCB_COPY_FROM_PARENT, f, parent, int16_t(at.x()), int16_t(at.y()), uint16_t(original.width()),
                              uint16_t(original.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
            xcb_map_window(x.c, f);
            frames.push_back(f);
            parent = f;
            at = QPoint(0, 0);
        }
        xcb_reparent_window(x.c, window, parent, 0, 0);
        sync();
    }
    QRect geometry() {
        XcbReply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(x.c, xcb_get_geometry(x.c, window), nullptr));
        return g ? QRect(g->x, g->y, g->width, g->height) : QRect();
    }
    // Stretched along the screen's bottom edge from its left end, as i3 does
    // with a dock window; Plank puts it back where it wants it once or twice,
    // and is overruled, as i3 overrules it.
    bool stretch(int width) {
        return waitFor(
            [&] {
                const QRect g = geometry();
                if (g.x() == 0 && g.width() == width)
                    return true;
                const uint32_t v[] = {0, uint32_t(width)};
                xcb_configure_window(x.c, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_WIDTH, v);
                sync();
                QThread::msleep(50);
                return false;
            },
            5000);
    }
    void restore() {
        if (!frames.empty())
            xcb_reparent_window(x.c, window, x.root, int16_t(original.x()), int16_t(original.y()));
        for (auto it = frames.rbegin(); it != frames.rend(); ++it)
            xcb_destroy_window(x.c, *it);
        frames.clear();
        const uint32_t v[] = {uint32_t(original.x()), uint32_t(original.y()), uint32_t(original.width()), uint32_t(original.height())};
        xcb_configure_window(x.c, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                             v);
        sync();
    }
    ~PlankWindow() {
        if (x.c)
            xcb_disconnect(x.c);
    }
};

bool setHideMode(const char* mode) {
    return PlankSession::gsettings({QStringLiteral("set"), PlankSession::schema(), QStringLiteral("hide-mode"), QString::fromLatin1(mode)});
}

// Plank's zoom, by half again (its default).
bool setZoom(bool on) {
    return PlankSession::gsettings(
               {QStringLiteral("set"), PlankSession::schema(), QStringLiteral("zoom-percent"), QStringLiteral("150")}) &&
           PlankSession::gsettings({QStringLiteral("set"), PlankSession::schema(), QStringLiteral("zoom-enabled"),
                                    on ? QStringLiteral("true") : QStringLiteral("false")});
}

TEST(DockPlacesX11, TheCatStandsOnTheIconsPlankShowsOrOnTheScreensBottom) {
    if (PlankSession::plankProgram().isEmpty())
        GTEST_SKIP() << "plank is not installed";
    if (!PlankSession::privateSession())
        GTEST_SKIP() << "needs the private X server and session bus of tools/with-display.sh";
    const double dpr = QGuiApplication::primaryScreen()->devicePixelRatio();
    PlankSession plank;
    ASSERT_TRUE(plank.prepare());
    for (const char* id : {"zovaz-one", "zovaz-two", "zovaz-three"})
        plank.addApp(QString::fromLatin1(id), QString::fromLatin1(id), QStringLiteral("/bin/true"));
    PlankSession::gsettings({QStringLiteral("set"), PlankSession::schema(), QStringLiteral("dock-items"),
                             QStringLiteral("['zovaz-one.dockitem', 'zovaz-two.dockitem', 'zovaz-three.dockitem']")});
    ASSERT_TRUE(setHideMode("none"));
    struct Stop {
        PlankSession& p;
        ~Stop() {
            p.stop();
            qunsetenv("GDK_SCALE");
        }
    } stop{plank};
    ASSERT_TRUE(plank.start(3)) << "Plank did not come up with its launchers";

    const QRect screen = PlankSession::screenPixels();
    // Each case starts a new app: nothing of an earlier reading stays.
    std::unique_ptr<CatOnPlank> app;
    // The pointer away from the Dock: it neither calls a hidden Dock back nor
    // keeps the last reading.
    QCursor::setPos(QGuiApplication::primaryScreen()->geometry().center());
    std::unique_ptr<ChildProcess> compositor;
    PlankWindow window;
    // The pointer warped on the server, in its pixels: the Dock's strip is the screen's last row.
    const auto warp = [&](int x, int y) {
        xcb_warp_pointer(window.x.c, XCB_NONE, window.x.root, 0, 0, 0, 0, int16_t(x), int16_t(y));
        window.sync();
    };
    const auto callBack = [&] {
        warp(screen.center().x(), screen.bottom());
        return true;
    };
    const auto leave = [&] {
        setHideMode("none");
        warp(screen.center().x(), screen.center().y());
    };

    const struct Case {
        const char* name;
        std::function<bool()> before; // false: the case cannot be set up here
        std::function<void()> after;
        bool dockShows;
        // Only the events of Plank's window move the cat: no reading of ours
        // but those the Dock's changes call for.
        bool byEvents = false;
        // The pointer over the icon the cat stands on, which Plank magnifies.
        bool zoomed = false;
    } cases[] = {
        {"on the root", [] { return true; }, [] {}, true},
        {"one frame deep",
         [&] {
             window.nest(1);
             return true;
         },
         [&] { window.restore(); }, true},
        {"two frames deep",
         [&] {
             window.nest(2);
             return true;
         },
         [&] { window.restore(); }, true},
        {"stretched over the screen's width", [&] { return window.stretch(screen.width()); }, [&] { window.restore(); }, true},
        // From the Dock shown to hidden and back, as Plank tells it.
        {"hidden", [] { return setHideMode("auto"); }, [] {}, false, true},
        // The pointer at the bottom edge calls the Dock back, and stays near it.
        {"shown again", [&] { return callBack(); }, [&] { leave(); }, true, true},
        {"hidden under a compositor",
         [&] {
             if (QStandardPaths::findExecutable(QStringLiteral("xcompmgr")).isEmpty())
                 return false;
             compositor = std::make_unique<ChildProcess>(QStringLiteral("xcompmgr"), QStringList{});
             // Composited, Plank draws in a window as wide as the screen.
             return PlankSession::waitForWindow([&] { return app->platform.x11->dockWindowFrame(); },
                                                [&](const QRect& w) { return w.width() == screen.width(); }) &&
                    setHideMode("auto");
         },
         [] {}, false, true},
        {"shown again under a compositor", [&] { return callBack(); }, [&] { leave(); }, true, true},
        // Plank magnifies the icons under the pointer (with a compositor only):
        // the cat stands on the magnified icon, not on the line of the others.
        {"zoomed under a compositor",
         [&] {
             if (!compositor && QStandardPaths::findExecutable(QStringLiteral("xcompmgr")).isEmpty())
                 return false;
             if (!compositor)
                 compositor = std::make_unique<ChildProcess>(QStringLiteral("xcompmgr"), QStringList{});
             return PlankSession::waitForWindow([&] { return app->platform.x11->dockWindowFrame(); },
                                                [&](const QRect& w) { return w.width() == screen.width(); }) &&
                    setZoom(true);
         },
         [&] {
             setZoom(false);
             warp(screen.center().x(), screen.center().y());
             compositor.reset();
         },
         true, false, true},
        {"at GDK_SCALE=2",
         [&] {
             plank.stop();
             qputenv("GDK_SCALE", "2");
             const bool started = plank.start(3);
             qunsetenv("GDK_SCALE");
             return started;
         },
         [] {}, true},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app = std::make_unique<CatOnPlank>();
        if (c.dockShows && !c.byEvents) {
            ASSERT_TRUE(PlankSession::waitForWindow([&] { return app->platform.x11->dockWindowFrame(); })) << "Plank's window did not come";
            ASSERT_TRUE(window.find());
        }
        if (c.byEvents)
            app->scanner->rescanDock(); // where the Dock is before it changes
        if (!c.before()) {
            std::printf("%s: cannot be set up here, left out\n", c.name);
            c.after();
            continue;
        }
        std::optional<QRect> icons;
        CatOnPlank::Place at;
        // With the zoom: the cat on the middle icon, the pointer over it, the
        // top of what the screen shows under the cat, and the cat's feet, lifted.
        std::optional<QRect> under;
        int restSize = 0, lifted = 0, lastTop = -1;
        QElapsedTimer still;
        const bool settled = waitFor(
            [&] {
                if (!c.byEvents)
                    app->scanner->rescanDock();
                app->shell.controller().layoutPanels();
                icons = shownIcons(window.x.c, window.x.root, screen);
                at = app->place();
                if (!c.dockShows)
                    return !icons && at.feet == screen.bottom() + 1;
                if (!icons || app->brain->dock.dockIcons.size() != 3)
                    return false;
                if (!c.zoomed)
                    return std::abs(at.feet - icons->top()) < icons->height() / 4;
                const DockIcon& middle = app->brain->dock.dockIcons[1];
                app->brain->placeAt(middle.x);
                const double k = app->brain->scale * dpr;
                const int catX = int(std::lround(serverGeometry(app->shell.catPanel()).x() + middle.x * k));
                restSize = int(std::lround(middle.rect.height() * dpr));
                warp(catX, screen.bottom() - restSize / 2);
                app->shell.controller().updateInteractivity();
                lifted = at.feet - int(std::lround(app->brain->dockZoomLift() * k));
                const QRect below(catX - 3, screen.bottom() + 1 - 300, 7, 300);
                under = shownIcons(window.x.c, window.x.root, screen, below);
                // Plank grows the icon over a few frames: until it has stood
                // still for longer than a frame or two.
                const int top = under ? under->top() : -1;
                if (std::exchange(lastTop, top) != top || !still.isValid())
                    still.start();
                return under && still.elapsed() > 250 && top < at.feet - restSize / 5 && std::abs(lifted - top) < restSize / 4;
            },
            10000);
        const QRect plankWindow = app->platform.x11->dockWindowFrame().value_or(QRect());
        std::printf("%s: Plank's window %d,%d %dx%d, icons shown %s; feet at %d, walking %g..%g (scale %g)\n", c.name, plankWindow.x(),
                    plankWindow.y(), plankWindow.width(), plankWindow.height(),
                    icons ? qPrintable(QStringLiteral("%1..%2 from %3").arg(icons->left()).arg(icons->right()).arg(icons->top())) : "none",
                    at.feet, at.from, at.to, double(app->brain->scale));
        EXPECT_TRUE(settled);
        if (c.zoomed) {
            ASSERT_TRUE(under) << "no icon under the cat";
            std::printf("%s: the icon under the cat rises from %d to %d, the cat's feet to %d\n", c.name, at.feet, under->top(), lifted);
            EXPECT_LT(under->top(), at.feet - restSize / 5) << "Plank did not magnify the icon";
            // The cat stands on the magnified icon: in front of none of it, not above it in the air.
            EXPECT_LE(lifted, under->top() + 1);
            EXPECT_GE(lifted, under->top() - restSize / 4);
        }
        if (c.dockShows && !c.zoomed) {
            ASSERT_TRUE(icons) << "Plank shows no icons";
            // Feet on the icons' top edge (their art leaves a margin at the top).
            EXPECT_LE(at.feet, icons->top() + 1);
            EXPECT_GE(at.feet, icons->top() - icons->height() / 4);
            // The walking range along the row.
            EXPECT_GE(at.from, icons->left());
            EXPECT_LE(at.to, icons->right() + 1);
            EXPECT_LT(at.from, at.to);
            // The cat's size follows the icons as drawn: three icons, 48 of Plank's units each.
            const double iconPixels = icons->width() / 3.0;
            EXPECT_NEAR(app->brain->scale * dpr * 58, iconPixels, iconPixels / 4);
        } else if (!c.dockShows) {
            EXPECT_FALSE(icons) << "Plank did not hide";
            EXPECT_EQ(at.feet, screen.bottom() + 1);
            EXPECT_TRUE(app->brain->dock.dockIcons.empty());
            EXPECT_GE(at.from, 0);
            EXPECT_LE(at.to, screen.right() + 1);
        }
        c.after();
    }
}

} // namespace
