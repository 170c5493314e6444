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

#include "app/art/CatOverlayView.h"
#include "app/house/HouseShell.h"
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
#include <QProcess>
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
        // The entry jump is the app's, a second after it starts: this cat
        // stands where the test puts it.
        brain->introPending = false;
        shell.start();
        platform = DockPlatform::create();
        shell.followPointerOverDock(*platform.x11);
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

// Three launchers in the Dock, which never hides.
bool addThreeLaunchers(PlankSession& plank) {
    for (const char* id : {"zovaz-one", "zovaz-two", "zovaz-three"})
        plank.addApp(QString::fromLatin1(id), QString::fromLatin1(id), QStringLiteral("/bin/true"));
    PlankSession::gsettings({QStringLiteral("set"), PlankSession::schema(), QStringLiteral("dock-items"),
                             QStringLiteral("['zovaz-one.dockitem', 'zovaz-two.dockitem', 'zovaz-three.dockitem']")});
    return setHideMode("none");
}

TEST(DockPlacesX11, TheCatStandsOnTheIconsPlankShowsOrOnTheScreensBottom) {
    ZOVAZ_SKIP_WITHOUT_PLANK_SESSION();
    const double dpr = QGuiApplication::primaryScreen()->devicePixelRatio();
    PlankSession plank;
    ASSERT_TRUE(plank.prepare());
    ASSERT_TRUE(addThreeLaunchers(plank));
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
        // The cat stands beyond the end of the Dock that comes: it lands on
        // the Dock's range (its tick runs on the test's clock meanwhile).
        bool beyondEnd = false;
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
        // Hidden while the cat walks the screen's bottom far right of the
        // icons; the Dock shows again, shorter than the screen.
        {"shown again with the cat beyond its end",
         [&] {
             if (!compositor || !setHideMode("auto"))
                 return false;
             const bool hid = waitFor(
                 [&] {
                     app->scanner->rescanDock();
                     return app->brain->dock.dockIcons.empty() && app->place().feet == screen.bottom() + 1;
                 },
                 10000);
             app->brain->placeAt(app->brain->dock.maxX - 10);
             app->brain->setState(CatState::sitting, 600);
             return hid && callBack();
         },
         [&] { leave(); }, true, true, false, true},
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
        // Zoom on from the start, and the Dock read only when it says it
        // changed, as the app reads it: the cat's feet follow the magnified
        // icon in the frame that sees the pointer.
        {"zoomed, read as the Dock tells",
         [&] {
             if (QStandardPaths::findExecutable(QStringLiteral("xcompmgr")).isEmpty())
                 return false;
             compositor = std::make_unique<ChildProcess>(QStringLiteral("xcompmgr"), QStringList{});
             const bool ready = PlankSession::waitForWindow([&] { return app->platform.x11->dockWindowFrame(); },
                                                            [&](const QRect& w) { return w.width() == screen.width(); }) &&
                                setZoom(true);
             app->scanner->rescanDock();
             return ready && app->brain->dock.zoom.zooms();
         },
         [&] {
             setZoom(false);
             warp(screen.center().x(), screen.center().y());
             compositor.reset();
         },
         true, true, true},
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
        // Standing (not in the air) on the Dock's line beyond its range.
        bool stoodBeyond = false;
        double catX = 0;
        const bool settled = waitFor(
            [&] {
                if (!c.byEvents)
                    app->scanner->rescanDock();
                app->shell.controller().layoutPanels();
                // A cat the first reading found beyond the Dock's range hops
                // onto it: its tick runs on the test's clock meanwhile.
                if (c.beyondEnd || app->brain->motion.dropping) {
                    app->world.clock.advance(1.0 / 30);
                    app->brain->tick();
                    const CatBrain& b = *app->brain;
                    stoodBeyond =
                        stoodBeyond || (b.dock.dockBand > 0 && !b.motion.dropping && (b.x < b.dock.minX - 1 || b.x > b.dock.maxX + 1));
                }
                icons = shownIcons(window.x.c, window.x.root, screen);
                at = app->place();
                catX = serverGeometry(app->shell.catPanel()).x() + app->brain->x * app->brain->scale * dpr;
                if (!c.dockShows)
                    return !icons && at.feet == screen.bottom() + 1;
                if (!icons || app->brain->dock.dockIcons.size() != 3)
                    return false;
                if (c.beyondEnd && (app->brain->motion.dropping || catX < at.from - 1 || catX > at.to + 1))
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
        if (c.beyondEnd) {
            std::printf("%s: the cat at %g\n", c.name, catX);
            EXPECT_FALSE(stoodBeyond) << "the cat stood in the air beyond the Dock's end";
            EXPECT_GE(catX, at.from - 1);
            EXPECT_LE(catX, at.to + 1);
        }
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
            // Drawn in whole pixels, it is as large beside the icons as the same
            // icons make it at a density of one (Plank and the app at twice the
            // pixels: twice the cat of 48-pixel icons, not a smaller one).
            CatOverlayView view(*app->brain, app->world.profile, 128);
            view.setDeviceScale(dpr);
            const double cell = view.drawnCatSize() * app->brain->scale * dpr;
            view.setDeviceScale(1.0);
            const double cellAtOne = view.drawnCatSize() * app->brain->scale;
            EXPECT_NEAR(cell / iconPixels, cellAtOne / (iconPixels / dpr), 0.02 * cellAtOne / (iconPixels / dpr));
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

// The cat in its focus box at the Dock's right end while Plank's icons grow to
// 96 and 128 and shrink again: a new icon size sizes the cat anew, and the box
// goes in with the Dock's end, onto the new line (the cat panel's bottom on the
// icons' top) and within the icons the screen shows, never left in the air
// beyond them; the countdown above it stays on the screen. It runs in a
// process of its own (tests/shell/CMakeLists.txt).
TEST(DockPlacesX11, TheFocusBoxFollowsPlanksIconSize) {
    ZOVAZ_SKIP_WITHOUT_PLANK_SESSION();
    const double dpr = QGuiApplication::primaryScreen()->devicePixelRatio();
    const auto iconSize = [](int size) {
        return PlankSession::gsettings({QStringLiteral("set"), PlankSession::schema(), QStringLiteral("icon-size"), QString::number(size)});
    };
    PlankSession plank;
    ASSERT_TRUE(plank.prepare());
    ASSERT_TRUE(addThreeLaunchers(plank));
    struct Stop {
        PlankSession& p;
        std::function<bool(int)> size;
        ~Stop() {
            size(48);
            p.stop();
        }
    } stop{plank, iconSize};
    ASSERT_TRUE(plank.start(3)) << "Plank did not come up with its launchers";
    // The pointer away from the Dock: every reading is taken.
    QCursor::setPos(QGuiApplication::primaryScreen()->geometry().center());

    const QRect screen = PlankSession::screenPixels();
    CatOnPlank app;
    ASSERT_TRUE(PlankSession::waitForWindow([&] { return app.platform.x11->dockWindowFrame(); })) << "Plank's window did not come";
    PlankWindow window;
    ASSERT_TRUE(window.find());
    std::optional<QRect> icons;
    CatOnPlank::Place at;
    // Plank shows its icons at the size asked (in its pixels, a little more
    // with the room between them), and the reading has it.
    const auto settle = [&](int size) {
        return waitFor(
            [&] {
                app.scanner->rescanDock();
                app.shell.controller().layoutPanels();
                icons = shownIcons(window.x.c, window.x.root, screen);
                at = app.place();
                if (!icons || app.brain->dock.dockIcons.size() != 3)
                    return false;
                const double iconPixels = icons->width() / 3.0;
                return iconPixels > size * 0.9 && iconPixels < size * 1.4 && std::abs(at.feet - icons->top()) < icons->height() / 4 &&
                       std::abs(app.brain->scale * dpr * 58 - iconPixels) < iconPixels / 4;
            },
            10000);
    };
    ASSERT_TRUE(settle(48));
    app.brain->setFocusMode(true);
    app.brain->placeAt(app.brain->dock.maxX);
    CatOverlayView view(*app.brain, app.world.profile, 128);
    view.setDeviceScale(dpr);

    for (const int size : {96, 128, 32, 48}) {
        SCOPED_TRACE(size);
        ASSERT_TRUE(iconSize(size));
        const bool settled = settle(size);
        const QRect panel = serverGeometry(app.shell.catPanel());
        const double catX = panel.x() + app.brain->x * app.brain->scale * dpr;
        std::printf("icons of %d: shown %s; feet at %d, walking %g..%g (scale %g), the box at %g\n", size,
                    icons ? qPrintable(QStringLiteral("%1..%2 from %3").arg(icons->left()).arg(icons->right()).arg(icons->top())) : "none",
                    at.feet, at.from, at.to, double(app.brain->scale), catX);
        EXPECT_TRUE(settled);
        ASSERT_TRUE(icons) << "Plank shows no icons";
        EXPECT_TRUE(app.brain->focusMode);
        EXPECT_EQ(app.brain->state, CatState::inBox);
        // On the icons' line and within the Dock's range, over its icons.
        EXPECT_LE(at.feet, icons->top() + 1);
        EXPECT_GE(at.feet, icons->top() - icons->height() / 4);
        EXPECT_GE(catX, at.from - 1);
        EXPECT_LE(catX, at.to + 1);
        EXPECT_GE(catX, icons->left());
        EXPECT_LE(catX, icons->right() + 1);
        // The countdown within the screen and the cat's panel.
        bool pill = false;
        for (const CatOverlayView::Layer& l : view.layers(app.world.clock.now())) {
            if (l.key != QLatin1String("focus"))
                continue;
            pill = true;
            const QRectF r = view.panelRect(l.rect, QSizeF(panel.size()) / dpr);
            const QRectF onScreen(panel.x() + r.x() * dpr, panel.y() + r.y() * dpr, r.width() * dpr, r.height() * dpr);
            EXPECT_GE(onScreen.left(), screen.left()) << "the countdown runs off the screen's left edge";
            EXPECT_LE(onScreen.right(), screen.right() + 1) << "the countdown runs off the screen's right edge";
            EXPECT_GE(onScreen.top(), panel.top()) << "the countdown runs over the cat panel's top";
        }
        EXPECT_TRUE(pill) << "no countdown";
    }
}

// Plank on the second of two monitors whose densities differ
// (tools/with-monitors.sh with QT_SCREEN_SCALE_FACTORS, tests/shell/CMakeLists.txt):
// the X server's pixels are points of each monitor's own density, so the cat,
// its icon panel and its house go to the Dock's monitor, the cat stands on
// the icons there and is as large beside them as the icons' size says.
// Plank keeps to the main monitor here whatever its "monitor" setting says,
// so the main monitor (DUMMY0) is put second, to the right of the other one.
TEST(DockPlacesX11, OnTheSecondOfTwoMonitorsOfDifferentDensity) {
    if (QGuiApplication::screens().size() != 2)
        GTEST_SKIP() << "needs the two monitors of tools/with-monitors.sh";
    ZOVAZ_SKIP_WITHOUT_PLANK_SESSION();
    // The monitor `first` at the left, the other one beside it.
    const auto layout = [](const QString& first) {
        const bool mainFirst = first == QLatin1String("DUMMY0");
        return QProcess::execute(QStringLiteral("xrandr"),
                                 {QStringLiteral("--output"), first, QStringLiteral("--pos"), QStringLiteral("0x0"),
                                  QStringLiteral("--output"), mainFirst ? QStringLiteral("DUMMY1") : QStringLiteral("DUMMY0"),
                                  QStringLiteral("--pos"), mainFirst ? QStringLiteral("1280x0") : QStringLiteral("1024x0")}) == 0;
    };
    struct Back {
        std::function<bool(const QString&)> layout;
        ~Back() { layout(QStringLiteral("DUMMY0")); }
    } back{layout};
    ASSERT_TRUE(layout(QStringLiteral("DUMMY1")));
    QScreen* second = QGuiApplication::primaryScreen();
    ASSERT_TRUE(waitFor([&] { return second->geometry().x() == 1024; })) << "the main monitor did not move to the right";
    // The Dock's monitor in the X server's pixels: its corner stays, its size is its points times its density.
    const double dpr = second->devicePixelRatio();
    const QRect monitor(second->geometry().topLeft(), (QSizeF(second->geometry().size()) * dpr).toSize());
    PlankSession plank;
    ASSERT_TRUE(plank.prepare());
    ASSERT_TRUE(addThreeLaunchers(plank));
    struct Stop {
        PlankSession& p;
        ~Stop() { p.stop(); }
    } stop{plank};
    ASSERT_TRUE(plank.start(3)) << "Plank did not come up with its launchers";

    CatOnPlank app;
    HouseShell house(app.shell.desktop(), app.world.profile, app.world.house, *app.brain, app.world.clock, app.world.scheduler, [] {});
    app.shell.controller().hooks().placeHouse = [&house] { house.controller().placePanel(); };
    house.controller().start();
    PlankWindow window;
    ASSERT_TRUE(waitFor([&] {
        const std::optional<QRect> w = app.platform.x11->dockWindowFrame();
        return w && monitor.contains(*w);
    })) << "Plank's window did not come to the second monitor";

    std::optional<QRect> icons;
    QRect cat, iconPanel, home;
    const bool settled = waitFor(
        [&] {
            app.scanner->rescanDock();
            app.shell.controller().layoutPanels();
            icons = shownIcons(window.x.c, window.x.root, monitor);
            cat = serverGeometry(app.shell.catPanel());
            iconPanel = serverGeometry(app.shell.iconPanel());
            home = house.controller().panel() ? serverGeometry(static_cast<X11OverlayPanel*>(house.controller().panel())) : QRect();
            return icons && app.brain->dock.dockIcons.size() == 3 && monitor.contains(cat.center()) &&
                   std::abs(cat.bottom() + 1 - icons->top()) < icons->height() / 4;
        },
        20000);
    std::printf("monitor %d,%d %dx%d at %g: icons %s; cat panel %d,%d %dx%d, house %d,%d %dx%d, scale %g\n", monitor.x(), monitor.y(),
                monitor.width(), monitor.height(), dpr,
                icons ? qPrintable(QStringLiteral("%1..%2 from %3").arg(icons->left()).arg(icons->right()).arg(icons->top())) : "none",
                cat.x(), cat.y(), cat.width(), cat.height(), home.x(), home.y(), home.width(), home.height(), double(app.brain->scale));
    EXPECT_TRUE(settled);
    ASSERT_TRUE(icons) << "Plank shows no icons on the second monitor";
    // The panels and the house on the Dock's monitor.
    EXPECT_TRUE(monitor.contains(cat.center()));
    EXPECT_TRUE(monitor.contains(iconPanel.center()));
    EXPECT_TRUE(monitor.contains(home.center())) << "the house stayed on the other monitor";
    // Feet on the icons, the walking range along them.
    EXPECT_LE(cat.bottom() + 1, icons->top() + 1);
    EXPECT_GE(cat.bottom() + 1, icons->top() - icons->height() / 4);
    const double k = app.brain->scale * dpr;
    EXPECT_GE(cat.x() + app.brain->dock.minX * k, icons->left());
    EXPECT_LE(cat.x() + app.brain->dock.maxX * k, icons->right() + 1);
    // The cat's size follows the icons as that monitor shows them.
    const double iconPixels = icons->width() / 3.0;
    EXPECT_NEAR(k * 58, iconPixels, iconPixels / 4);
}

} // namespace
