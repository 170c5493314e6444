#include "HomeStage.h"
#include "app/home/HomeState.h"
#include "app/house/HouseShell.h"
#include "app/shell/DockPlatform.h"
#include "app/shell/ShellApp.h"
#include "app/shell/ShellWindowsQt.h"
#include "app/shell/TrayMenu.h"
#include "platform/core/Clock.h"
#include "platform/core/Defaults.h"
#include "platform/core/Scheduler.h"
#include "platform/linux/X11Events.h"
#include "platform/linux/X11Panels.h"
#include "platform/linux/X11RunningApps.h"
#include "platform/linux/X11ShmRing.h"
#include "tests/shell/PlankSession.h"
#include "tests/shell/StandInOverlay.h"
#include "tests/support/ChildProcess.h"

#include "tests/support/WaitFor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QThread>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <optional>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace zovaz;
using zovaz::test::PlankSession;
using namespace zovaz::test;

namespace {

bool run(const QString& program, const QStringList& args) { return QProcess::execute(program, args) == 0; }

// xdotool clicks through the X server's test extension where the pointer is.
void click(int button = 1) { ASSERT_TRUE(run("xdotool", {"click", QString::number(button)})); }

xcb_connection_t* conn() { return qtXcb(); }

// A window's property, up to `longs` 32-bit units of it; null when it cannot be read.
xcb_get_property_reply_t* propertyReply(xcb_window_t w, const char* name, xcb_atom_t type, uint32_t longs) {
    xcb_connection_t* c = conn();
    auto* a = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    auto* r = a ? xcb_get_property_reply(c, xcb_get_property(c, 0, w, a->atom, type, 0, longs), nullptr) : nullptr;
    free(a);
    return r;
}

// A property of one 32-bit value; none when the window has no such property.
std::optional<uint32_t> property32(xcb_window_t w, const char* name, xcb_atom_t type) {
    auto* r = propertyReply(w, name, type, 1);
    std::optional<uint32_t> v;
    if (r && r->format == 32 && xcb_get_property_value_length(r) == 4)
        v = *static_cast<uint32_t*>(xcb_get_property_value(r));
    free(r);
    return v;
}

QStringList atomNames(xcb_window_t w, const char* property) {
    xcb_connection_t* c = conn();
    auto* r = propertyReply(w, property, XCB_ATOM_ANY, 64);
    QStringList names;
    if (r && r->format == 32) {
        auto* v = static_cast<uint32_t*>(xcb_get_property_value(r));
        for (int i = 0; i < xcb_get_property_value_length(r) / 4; ++i) {
            if (QByteArray(property) == "_NET_WM_DESKTOP") {
                names << QString::number(v[i]);
                continue;
            }
            auto* n = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, v[i]), nullptr);
            names << QString::fromLatin1(xcb_get_atom_name_name(n), xcb_get_atom_name_name_length(n));
            free(n);
        }
    }
    free(r);
    return names;
}

int boundingRects(QWidget* w) {
    xcb_connection_t* c = conn();
    auto* r = xcb_shape_get_rectangles_reply(c, xcb_shape_get_rectangles(c, xcb_window_t(w->winId()), XCB_SHAPE_SK_BOUNDING), nullptr);
    const int n = r ? xcb_shape_get_rectangles_rectangles_length(r) : -1;
    free(r);
    return n;
}

// The shell on the test's X server with a cat that stands still at x = 300.
struct Overlay : StandInOverlay {
    // The panels stand above every other window on the screen (ours may
    // stand above them: menus).
    bool panelsOnTop() const {
        xcb_connection_t* c = conn();
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
        if (!tree)
            return false;
        const xcb_window_t* kids = xcb_query_tree_children(tree);
        const int n = xcb_query_tree_children_length(tree);
        bool above = false, ok = true;
        for (int i = 0; i < n && ok; ++i) {
            if (kids[i] == shell->catPanel()->winId())
                above = true;
            else if (above && !QWidget::find(WId(kids[i])) && viewable(kids[i]))
                ok = false;
        }
        free(tree);
        return above && ok;
    }
};

// Whether the window the X server would give a click to, following the
// pointer down to the deepest child, belongs to this process.
bool windowUnderPointerIsOurs() {
    xcb_connection_t* c = conn();
    xcb_window_t w = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    for (;;) {
        auto* r = xcb_query_pointer_reply(c, xcb_query_pointer(c, w), nullptr);
        const xcb_window_t child = r ? r->child : xcb_window_t(XCB_WINDOW_NONE);
        free(r);
        if (child == XCB_WINDOW_NONE)
            return QWidget::find(WId(w)) != nullptr;
        if (QWidget::find(WId(child)))
            return true;
        w = child;
    }
}

// Moves the pointer and waits until the shell sees it there: a bare warp makes
// no motion report, so the shell may take up to a second to look again.
void pointTo(Overlay& o, int x, int y) {
    ASSERT_TRUE(run("xdotool", {"mousemove", QString::number(x), QString::number(y)}));
    const QPointF want(x + 0.5, 800 - y - 0.5);
    ASSERT_TRUE(waitFor([&] { return o.shell->desktop().mouseLocation() == want; }));
}

// Whether the X server gives a press at `global` to the panel: its input and
// its bounding shape there, as the server holds them (read on a connection of
// its own, so only what the app has sent counts).
bool serverInputCovers(QWidget* panel, const QPoint& global) {
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    const QPoint local = global - panel->geometry().topLeft();
    const auto covers = [&](xcb_shape_kind_t kind) {
        bool in = false;
        if (auto* r = xcb_shape_get_rectangles_reply(other, xcb_shape_get_rectangles(other, xcb_window_t(panel->winId()), kind), nullptr)) {
            const xcb_rectangle_t* rects = xcb_shape_get_rectangles_rectangles(r);
            for (int k = 0; k < xcb_shape_get_rectangles_rectangles_length(r) && !in; ++k)
                in = QRect(rects[k].x, rects[k].y, rects[k].width, rects[k].height).contains(local);
            free(r);
        }
        return in;
    };
    const bool both = !xcb_connection_has_error(other) && covers(XCB_SHAPE_SK_INPUT) && covers(XCB_SHAPE_SK_BOUNDING);
    xcb_disconnect(other);
    return both;
}

// Points at (x, y) and waits until the cat panel takes the mouse there or lets
// it through. Taking it, a press waits for the server to give it to the
// panel: its shapes there, and no window above it taking the pointer (a
// compositor's overlay before the compositor has made it let presses
// through). Before that a press reaches what is beneath, where a window
// manager may open a menu of its own and take the pointer.
void pointTo(Overlay& o, int x, int y, bool panelTakesMouse) {
    pointTo(o, x, y);
    ASSERT_TRUE(waitFor([&] { return o.shell->catPanel()->ignoresMouseEvents() != panelTakesMouse; }))
        << "the panel " << (panelTakesMouse ? "does not take" : "takes") << " the mouse at " << x << ", " << y;
    if (panelTakesMouse) {
        ASSERT_TRUE(waitFor([&] { return serverInputCovers(o.shell->catPanel(), QPoint(x, y)); }))
            << "the server's input shape misses " << x << ", " << y;
        ASSERT_TRUE(waitFor([&] { return windowUnderPointerIsOurs(); })) << "another window takes the pointer at " << x << ", " << y;
    }
}

QString clickTarget() { return QString::fromLocal8Bit(qgetenv("ZOVAZ_BUILD_DIR")) + "/tests/shell/zovaz_click_target"; }

// The desktop the panels run on: a window manager (none, or one that frames
// its windows) and a compositing manager (none, or one of two).
struct DesktopSetup {
    const char* name;
    QStringList windowManager; // program and arguments; empty: none
    QStringList compositor;
};

void PrintTo(const DesktopSetup& d, std::ostream* os) { *os << d.name; }

xcb_window_t rootWindow() { return xcb_setup_roots_iterator(xcb_get_setup(conn())).data->root; }

// The window a property of the root window names; 0 when none.
xcb_window_t rootWindowProperty(const char* name) { return property32(rootWindow(), name, XCB_ATOM_WINDOW).value_or(0); }

// A number a window holds (a CARDINAL), as text; empty when none.
QString windowCardinal(xcb_window_t w, const char* name) {
    const std::optional<uint32_t> v = property32(w, name, XCB_ATOM_CARDINAL);
    return v ? QString::number(*v) : QString();
}

QString rootCardinal(const char* name) { return windowCardinal(rootWindow(), name); }

// The window the window manager says has the focus; 0 when none.
xcb_window_t activeWindowOf() { return rootWindowProperty("_NET_ACTIVE_WINDOW"); }

// The window a window manager names as its own on the root window; 0 when none.
xcb_window_t windowManagerCheck() {
    xcb_window_t w = rootWindowProperty("_NET_SUPPORTING_WM_CHECK");
    if (w) { // still alive?
        xcb_connection_t* c = conn();
        auto* g = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
        if (!g)
            w = 0;
        free(g);
    }
    return w;
}

// Whether a compositing manager holds the screen's selection.
bool compositorRuns() {
    xcb_connection_t* c = conn();
    auto* a = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 13, "_NET_WM_CM_S0"), nullptr);
    auto* owner = a ? xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, a->atom), nullptr) : nullptr;
    const bool runs = owner && owner->owner != XCB_NONE;
    free(owner);
    free(a);
    return runs;
}

class ShellX11 : public ::testing::TestWithParam<DesktopSetup> {
protected:
    void SetUp() override {
        const DesktopSetup& d = GetParam();
        for (const QStringList* program : {&d.windowManager, &d.compositor})
            if (!program->isEmpty() && QStandardPaths::findExecutable(program->front()).isEmpty())
                GTEST_SKIP() << program->front().toStdString() << " is not installed";
        if (!d.windowManager.isEmpty()) {
            const xcb_window_t before = windowManagerCheck();
            windowManager = std::make_unique<ChildProcess>(d.windowManager.front(), d.windowManager.mid(1));
            ASSERT_TRUE(waitFor([&] { return windowManagerCheck() && windowManagerCheck() != before; }, 30000))
                << "the window manager did not come up";
        }
        if (!d.compositor.isEmpty()) {
            compositor = std::make_unique<ChildProcess>(d.compositor.front(), d.compositor.mid(1));
            ASSERT_TRUE(waitFor([] { return compositorRuns(); }, 30000)) << "the compositor did not come up";
        }
        if (!d.windowManager.isEmpty()) {
            // A window manager names itself before it manages windows, and a
            // window mapped while it or the compositor starts up may never
            // come up (openbox): the desktop is ready once a window of another
            // program comes up.
            bool manages = false;
            for (int attempt = 0; attempt < 15 && !manages; ++attempt) {
                ChildProcess probe(clickTarget(), {"0", "0", "10", "10", "20"});
                manages = waitFor([&] { return probe.output().contains("ready"); }, 1000);
            }
            ASSERT_TRUE(manages) << "the window manager does not map new windows";
        }
    }
    void TearDown() override {
        compositor.reset();
        windowManager.reset();
        waitFor([] { return windowManagerCheck() == 0 && !compositorRuns(); }, 3000);
    }
    bool composited() const { return !GetParam().compositor.isEmpty(); }
    // The window manager and the workspaces as they are, for a failure's message.
    std::string desktopState() {
        QString s = QStringLiteral("no window manager");
        if (windowManager) {
            QProcess& p = windowManager->p;
            s = p.state() == QProcess::Running
                    ? p.program() + QStringLiteral(" runs")
                    : p.program() + (p.exitStatus() == QProcess::CrashExit ? QStringLiteral(" crashed") : QStringLiteral(" ended")) +
                          QStringLiteral(" (code %1)").arg(p.exitCode());
            if (const QByteArray said = p.readAllStandardError().trimmed(); !said.isEmpty())
                s += QStringLiteral(", saying: ") + QString::fromLocal8Bit(said);
        }
        s += QStringLiteral("; workspaces: %1, current: %2, the focus: %3")
                 .arg(rootCardinal("_NET_NUMBER_OF_DESKTOPS"), rootCardinal("_NET_CURRENT_DESKTOP"))
                 .arg(activeWindowOf());
        return s.toStdString();
    }
    std::unique_ptr<ChildProcess> windowManager, compositor;
};

TEST_P(ShellX11, PanelsFloatOverTheBottomOfTheScreen) {
    Overlay o;
    ASSERT_TRUE(waitFor([&] { return o.shell->desktop().composited() == composited(); }));
    X11OverlayPanel* cat = o.shell->catPanel();
    X11OverlayPanel* icons = o.shell->iconPanel();
    ASSERT_TRUE(cat && icons);
    // 1280 x 800 screen without a dock band: the cat panel stands on the bottom edge.
    EXPECT_EQ(cat->geometry(), QRect(0, 800 - 380, 1280, 380));
    EXPECT_EQ(icons->geometry(), QRect(0, 800 - 120, 1280, 120));
    for (QWidget* w : {static_cast<QWidget*>(cat), static_cast<QWidget*>(icons)}) {
        const auto states = atomNames(xcb_window_t(w->winId()), "_NET_WM_STATE");
        for (const char* s : {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"})
            EXPECT_TRUE(states.contains(s)) << s;
        EXPECT_EQ(atomNames(xcb_window_t(w->winId()), "_NET_WM_WINDOW_TYPE"), QStringList{"_NET_WM_WINDOW_TYPE_DOCK"});
        EXPECT_EQ(atomNames(xcb_window_t(w->winId()), "_NET_WM_DESKTOP"), QStringList{"4294967295"});
    }
    // The icon panel is stacked above the cat panel.
    xcb_connection_t* c = conn();
    auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, xcb_setup_roots_iterator(xcb_get_setup(c)).data->root), nullptr);
    const xcb_window_t* kids = xcb_query_tree_children(tree);
    int catAt = -1, iconAt = -1;
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        if (kids[i] == cat->winId())
            catAt = i;
        if (kids[i] == icons->winId())
            iconAt = i;
    }
    free(tree);
    EXPECT_GT(iconAt, catAt);
    // With a compositor the whole window exists (transparent); without one only what is drawn.
    if (composited())
        EXPECT_EQ(boundingRects(cat), 1);
    else {
        EXPECT_GT(boundingRects(cat), 1);
        EXPECT_FALSE(cat->shape().contains(QPoint(1000, 100)));
        EXPECT_TRUE(cat->shape().contains(o.content->catRect().center()));
        EXPECT_EQ(boundingRects(icons), 0) << "nothing drawn: no window to see";
    }
}

TEST_P(ShellX11, ClicksGoThroughTransparentPartsAndPetTheCat) {
    Overlay o;
    ASSERT_TRUE(waitFor([&] { return o.shell->desktop().composited() == composited(); }));
    ChildProcess target(clickTarget(), {"100", "500", "1000", "300", "60"}); // down to the bottom edge
    ASSERT_TRUE(waitFor([&] { return target.output().contains("ready"); }, 15000))
        << target.output().toStdString() << "; " << desktopState();
    // The new window came up above the panels; they go back above it by themselves.
    ASSERT_TRUE(waitFor([&] { return o.panelsOnTop(); })) << "the panels stay beneath the new window";

    // A transparent part of the cat panel: the window beneath gets the click, the cat nothing.
    pointTo(o, 900, 700, false);
    click();
    EXPECT_TRUE(waitFor([&] { return target.output().contains("press 1 900 700"); })) << target.output().toStdString();
    EXPECT_EQ(o.cat.pets(), 0);

    // Beside the cat, inside its click rectangle but not over its body: the panel lets the
    // click through and the global click pets the cat.
    const int bottom = 800;
    pointTo(o, 300 + 48, bottom - 20, false);
    click();
    EXPECT_TRUE(waitFor([&] { return o.cat.pets() == 1; })) << o.cat.pets();
    EXPECT_TRUE(o.shell->catPanel()->ignoresMouseEvents());

    // On the cat: the panel takes the mouse while the pointer is over it, and the tap
    // pets once (the global click does not count it again: checked below, once a
    // later click has arrived).
    pointTo(o, 300, bottom - 20, true);
    click();
    EXPECT_TRUE(waitFor([&] { return o.cat.pets() == 2; })) << o.cat.pets();
    EXPECT_FALSE(o.shell->catPanel()->ignoresMouseEvents());

    // Moving away gives the mouse back.
    ASSERT_TRUE(run("xdotool", {"mousemove", "900", "700"}));
    EXPECT_TRUE(waitFor([&] { return o.shell->catPanel()->ignoresMouseEvents(); }));

    // Out of the rectangle: the window beneath gets it, the cat nothing.
    pointTo(o, 300 + 60, bottom - 20, false);
    click();
    EXPECT_TRUE(waitFor([&] { return target.output().contains(QString("press 1 360 %1").arg(bottom - 20)); }))
        << target.output().toStdString();
    EXPECT_EQ(o.cat.pets(), 2);
    EXPECT_FALSE(target.output().contains(QString("press 1 300 %1").arg(bottom - 20))) << target.output().toStdString();
}

// The menu is built again at every change of what it shows: the submenus of
// the last build go, rather than staying as windows of their own.
TEST(ShellX11Tray, RebuildsKeepOnlyTheSubmenusTheyShow) {
    TrayMenu tray([] { return MenuState{}; }, [](MenuAction, bool) {});
    tray.rebuild();
    const auto submenus = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return tray.menu()->findChildren<QMenu*>().size();
    };
    const auto built = submenus();
    ASSERT_GT(built, 0);
    const auto windows = QApplication::topLevelWidgets().size();
    for (int i = 0; i < 5; ++i)
        tray.rebuild();
    EXPECT_EQ(submenus(), built);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
}

// With no tray to show it (this display has none) the menu is only seen when
// it opens: it is built then, from the state of that moment, and not at every
// change while nobody looks; while it is open it follows the changes.
TEST(ShellX11Tray, WithoutATrayTheMenuIsBuiltWhenItOpens) {
    if (QSystemTrayIcon::isSystemTrayAvailable())
        GTEST_SKIP() << "a system tray runs on this display";
    int reads = 0;
    QString name = QStringLiteral("Tarçın");
    TrayMenu tray(
        [&] {
            ++reads;
            MenuState state;
            state.name = name;
            return state;
        },
        [](MenuAction, bool) {});
    const auto shows = [&](const QString& text) {
        const QList<QAction*> actions = tray.menu()->actions();
        return std::any_of(actions.begin(), actions.end(), [&](const QAction* a) { return a->text().startsWith(text); });
    };
    const auto openAndClose = [&] {
        tray.popup(QPoint(100, 100));
        EXPECT_TRUE(waitFor([&] { return tray.menu()->isVisible(); })) << "no menu";
        tray.menu()->close();
    };

    name = QStringLiteral("Pamuk");
    tray.invalidate();
    tray.invalidate();
    QCoreApplication::processEvents(); // the turn an eager rebuild would take
    EXPECT_EQ(reads, 0);
    EXPECT_TRUE(tray.menu()->actions().isEmpty());

    openAndClose();
    EXPECT_EQ(reads, 1);
    EXPECT_TRUE(shows(QStringLiteral("Pamuk")));
    // Opened again with nothing changed, it is not built again; after a change it is.
    openAndClose();
    EXPECT_EQ(reads, 1);
    name = QStringLiteral("Duman");
    tray.invalidate();
    QCoreApplication::processEvents();
    EXPECT_EQ(reads, 1);
    openAndClose();
    EXPECT_EQ(reads, 2);
    EXPECT_TRUE(shows(QStringLiteral("Duman")));

    tray.popup(QPoint(100, 100));
    ASSERT_TRUE(waitFor([&] { return tray.menu()->isVisible(); })) << "no menu";
    name = QStringLiteral("Zeytin");
    tray.invalidate();
    EXPECT_TRUE(waitFor([&] { return shows(QStringLiteral("Zeytin")); })) << "the open menu did not follow the change";
    EXPECT_EQ(reads, 3);
    tray.menu()->close();
}

TEST_P(ShellX11, ARightClickOnTheCatOpensTheTrayMenu) {
    Overlay o;
    ASSERT_TRUE(waitFor([&] { return o.shell->desktop().composited() == composited(); }));
    int chosen = 0;
    TrayMenu tray([] { return MenuState{}; }, [&](MenuAction, bool) { ++chosen; });
    X11OverlayPanel* panel = o.shell->catPanel();
    tray.openOnRightClick(panel);
    int asked = 0;
    QObject::connect(panel, &X11OverlayPanel::contextMenuRequested, panel, [&] { ++asked; });

    pointTo(o, 300, 780, true);
    click(3);
    ASSERT_TRUE(waitFor([&] { return asked > 0; })) << "the press did not reach the panel; " << desktopState();
    ASSERT_TRUE(waitFor([&] { return tray.menu()->isVisible(); })) << "no menu";
    EXPECT_EQ(asked, 1);
    const QRect menu = tray.menu()->geometry();
    EXPECT_TRUE(QRect(0, 0, 1280, 800).contains(menu)) << "on the screen";
    EXPECT_TRUE(menu.left() == 300 || menu.right() == 300 || menu.top() == 780 || menu.bottom() == 780)
        << "where it was clicked: " << menu.x() << "," << menu.y() << " " << menu.width() << "x" << menu.height();
    EXPECT_EQ(o.cat.pets(), 0) << "a right click does not pet";

    // Escape closes it; the panels go back to work.
    ASSERT_TRUE(run("xdotool", {"key", "Escape"}));
    EXPECT_TRUE(waitFor([&] { return !tray.menu()->isVisible(); }));
    EXPECT_EQ(chosen, 0);
}

// What the screen shows, read back from the X server: the panel's picture lives
// in the server, so this is the only place to see that it arrived.
int orangePixelsOnScreen(const QRect& global) {
    xcb_connection_t* c = conn();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    auto* r = xcb_get_image_reply(c,
                                  xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, int16_t(global.x()), int16_t(global.y()),
                                                uint16_t(global.width()), uint16_t(global.height()), ~0u),
                                  nullptr);
    if (!r)
        return -1;
    const auto* px = reinterpret_cast<const uint32_t*>(xcb_get_image_data(r));
    int n = 0;
    for (int i = 0; i < xcb_get_image_data_length(r) / 4; ++i)
        if ((px[i] & 0xffffff) == 0xf0a050) // the placeholder cat's fur
            ++n;
    free(r);
    return n;
}

TEST_P(ShellX11, TheCatReachesTheScreenAndLeavesNoTrail) {
    ASSERT_TRUE(run("xdotool", {"mousemove", "10", "10"})); // a pointer on the cat would hold it
    Overlay o;
    ASSERT_TRUE(waitFor([&] { return o.shell->desktop().composited() == composited(); }));
    X11OverlayPanel* cat = o.shell->catPanel();
    const QRect first = o.content->catRect().translated(cat->geometry().topLeft());
    EXPECT_TRUE(waitFor([&] { return orangePixelsOnScreen(first) > 20; }));
    EXPECT_EQ(orangePixelsOnScreen(QRect(1000, 440, 200, 100)), 0);

    // The cat walks off: where it stood shows what is beneath again.
    o.cat.setSpeed(300);
    ASSERT_TRUE(waitFor([&] { return o.cat.pose().x > 300 + first.width() + 20; }));
    o.cat.setSpeed(0);
    const QRect now = o.content->catRect().translated(cat->geometry().topLeft());
    EXPECT_TRUE(waitFor([&] { return orangePixelsOnScreen(first) == 0 && orangePixelsOnScreen(now) > 20; }))
        << orangePixelsOnScreen(first) << " " << orangePixelsOnScreen(now);
}

INSTANTIATE_TEST_SUITE_P(Desktops, ShellX11,
                         ::testing::Values(DesktopSetup{"Bare", {}, {}}, DesktopSetup{"Xcompmgr", {}, {"xcompmgr"}},
                                           DesktopSetup{"OpenboxPicom", {"openbox", "--sm-disable"}, {"picom", "--backend", "xrender"}},
                                           DesktopSetup{"OpenboxXcompmgr", {"openbox", "--sm-disable"}, {"xcompmgr"}},
                                           DesktopSetup{"Openbox", {"openbox", "--sm-disable"}, {}},
                                           DesktopSetup{"Xfwm4", {"xfwm4", "--compositor=off"}, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A real Plank beneath the panels: its launcher takes a click through them
// under a framing window manager with a compositor, while a click on the cat
// still pets it.
class ShellX11Plank : public ShellX11 {};

TEST_P(ShellX11Plank, AClickThroughThePanelsStartsAPlankLauncher) {
    ZOVAZ_SKIP_WITHOUT_PLANK_SESSION();
    // The session points the process's folders at its own; they come back after.
    struct Folders {
        QByteArray config = qgetenv("XDG_CONFIG_HOME"), data = qgetenv("XDG_DATA_HOME"), cache = qgetenv("XDG_CACHE_HOME");
        ~Folders() {
            for (auto [name, value] : {std::pair{"XDG_CONFIG_HOME", config}, {"XDG_DATA_HOME", data}, {"XDG_CACHE_HOME", cache}})
                value.isEmpty() ? qunsetenv(name) : qputenv(name, value);
        }
    } folders;
    PlankSession plank;
    ASSERT_TRUE(plank.prepare());
    const QString launched = plank.home.filePath(QStringLiteral("launched"));
    plank.addApp(QStringLiteral("zovaz-touch"), QStringLiteral("Touch"), QStringLiteral("touch ") + launched);
    plank.addLauncher(QStringLiteral("trash"), QStringLiteral("docklet://trash"));
    PlankSession::gsettings({QStringLiteral("set"), PlankSession::schema(), QStringLiteral("dock-items"),
                             QStringLiteral("['zovaz-touch.dockitem', 'trash.dockitem']")});
    struct Stop {
        PlankSession& p;
        ~Stop() { p.stop(); }
    } stop{plank};
    ASSERT_TRUE(plank.start(1)) << "Plank did not come up with its launcher";

    // Where Plank shows its launcher, once its window stands on the bottom edge where Plank draws its items.
    DockPlatform platform = DockPlatform::create();
    ASSERT_TRUE(PlankSession::waitForWindow([&] { return platform.x11->dockWindowFrame(); },
                                            [](const QRect& window) { return window.bottom() == 799; }))
        << "Plank's window did not settle on the bottom edge";
    QRectF icon;
    ASSERT_TRUE(waitFor([&] {
        for (const DockItem& it : platform.dock->readItems())
            if (it.title == QLatin1String("Touch"))
                icon = QRectF(it.minX, it.minYTop, it.maxX - it.minX, it.height);
        return !icon.isEmpty();
    })) << "the launcher was not read";

    // Plank takes clicks once it has drawn its items: wait until the launcher's
    // picture shows on the screen (the Dock's own background is the same
    // colour along each row, the icon is not).
    ASSERT_TRUE(waitFor([&] {
        const QImage shot =
            QGuiApplication::primaryScreen()->grabWindow(0, int(icon.x()), int(icon.y()), int(icon.width()), int(icon.height())).toImage();
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 1; x < shot.width(); ++x)
                if (shot.pixel(x, y) != shot.pixel(0, y))
                    return true;
        return false;
    })) << "Plank did not draw its launcher";
    Overlay o; // the cat at x = 300 beside the Dock, its panels over the bottom of the screen
    ASSERT_TRUE(waitFor([&] { return o.shell->desktop().composited() == composited(); }));
    ASSERT_TRUE(o.shell->iconPanel()->geometry().contains(icon.center().toPoint())) << "the icon panel covers the launcher";
    ASSERT_TRUE(waitFor([&] { return o.panelsOnTop(); }));

    const QPoint at = icon.center().toPoint();
    pointTo(o, at.x(), at.y(), false);
    // Ours is that the X server hands the click to Plank: the window under the
    // pointer, down to the deepest child, is none of the app's.
    ASSERT_TRUE(waitFor([&] { return !windowUnderPointerIsOurs(); })) << "the panels take the click over the launcher";
    // Plank's is starting the application; a busy Plank can drop a click while
    // it settles, so it gets a few, each given time to launch.
    bool started = false;
    for (int attempt = 0; attempt < 3 && !started; ++attempt) {
        click();
        started = waitFor([&] { return QFile::exists(launched); }, 8000);
    }
    EXPECT_TRUE(started) << "Plank did not start its application";
    EXPECT_EQ(o.cat.pets(), 0);

    pointTo(o, 300, 780, true);
    EXPECT_TRUE(waitFor([&] { return windowUnderPointerIsOurs(); })) << "the cat panel does not take the click over the cat";
    click();
    EXPECT_TRUE(waitFor([&] { return o.cat.pets() == 1; })) << "the cat was not petted";
}

INSTANTIATE_TEST_SUITE_P(Desktops, ShellX11Plank,
                         ::testing::Values(DesktopSetup{"OpenboxPicom", {"openbox", "--sm-disable"}, {"picom", "--backend", "xrender"}},
                                           DesktopSetup{"OpenboxXcompmgr", {"openbox", "--sm-disable"}, {"xcompmgr"}},
                                           DesktopSetup{"Bare", {}, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The app's windows come forward through the window manager: to the
// workspace the user is on, with the focus, away from another application.
class ShellX11Activation : public ShellX11 {};

TEST_P(ShellX11Activation, TheHomeWindowComesToTheCurrentWorkspaceWithTheFocus) {
    Overlay o;
    o.shell->windows().createHomeWindow();
    QWidget* home = o.shell->windows().homeWindow();
    ASSERT_TRUE(home);
    const auto window = xcb_window_t(home->winId());
    ASSERT_TRUE(waitFor([&] { return windowCardinal(window, "_NET_WM_DESKTOP") == "0"; })) << "the window manager did not take the window";

    // Another application in front, on another workspace.
    ASSERT_TRUE(run("xdotool", {"set_desktop", "1"}));
    ASSERT_TRUE(waitFor([&] { return rootCardinal("_NET_CURRENT_DESKTOP") == "1"; })) << desktopState();
    ChildProcess other(clickTarget(), {"100", "100", "300", "200", "60"});
    ASSERT_TRUE(waitFor([&] { return other.output().contains("ready"); }, 15000)) << desktopState();
    ASSERT_TRUE(waitFor([&] { return activeWindowOf() != 0 && activeWindowOf() != window; }));
    // The user's last input, once the shell has read it.
    const uint32_t before = o.shell->events().lastInputTime();
    ASSERT_TRUE(run("xdotool", {"mousemove_relative", "1", "1"}));
    ASSERT_TRUE(waitFor([&] { return o.shell->events().lastInputTime() != before; }));

    // Turning the background option off activates the app: the window it showed.
    o.shell->desktop().activate();
    EXPECT_TRUE(waitFor([&] { return activeWindowOf() == window; })) << "the window did not take the focus";
    EXPECT_EQ(windowCardinal(window, "_NET_WM_DESKTOP"), "1") << "the window did not come to the user's workspace";
    EXPECT_EQ(rootCardinal("_NET_CURRENT_DESKTOP"), "1") << "the user was taken to the window's workspace";

    // Opened from the menu while on yet another workspace.
    ASSERT_TRUE(run("xdotool", {"set_desktop", "2"}));
    ASSERT_TRUE(waitFor([&] { return rootCardinal("_NET_CURRENT_DESKTOP") == "2"; })) << desktopState();
    o.shell->controller().openHomeWindow();
    EXPECT_TRUE(waitFor([&] { return activeWindowOf() == window && windowCardinal(window, "_NET_WM_DESKTOP") == "2"; }));
    EXPECT_EQ(rootCardinal("_NET_CURRENT_DESKTOP"), "2");
}

INSTANTIATE_TEST_SUITE_P(Desktops, ShellX11Activation, ::testing::Values(DesktopSetup{"Openbox", {"openbox", "--sm-disable"}, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Where the window server has a window's top-left corner (root pixels).
QPoint windowOrigin(QWidget* w) {
    xcb_connection_t* c = conn();
    auto* r = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, xcb_window_t(w->winId()), rootWindow(), 0, 0), nullptr);
    const QPoint at = r ? QPoint(r->dst_x, r->dst_y) : QPoint(-1, -1);
    free(r);
    return at;
}

// The home window stays where it stands through what a user clicks in it:
// the tabs, a purchase, the guide, its plain background, a close and a
// reopening. A framing window manager is where a window gets moved.
class ShellX11HomeWindow : public ShellX11 {};

TEST_P(ShellX11HomeWindow, ClicksLeaveTheHomeWindowWhereItStands) {
    HomeStage stage;
    stage.view.reset();
    stage.profile.addBones(500);
    HomeState state(stage.profile, stage.scheduler, stage.defaults);
    // The app's windows, brought forward through the window manager as the
    // app does; they go, with the view they hold, before the state it shows.
    Overlay o;
    ShellWindowsQt& windows = o.shell->windows();
    windows.setHomeView([&]() -> QWidget* { return stage.makeView(&state).release(); });
    windows.createHomeWindow();
    QWidget* window = windows.homeWindow();
    ASSERT_TRUE(window);
    const auto framed = [&] { return !windowCardinal(xcb_window_t(window->winId()), "_NET_WM_DESKTOP").isEmpty(); };
    ASSERT_TRUE(waitFor([&] { return window->isVisible() && viewable(xcb_window_t(window->winId())) && framed(); })) << desktopState();
    // Settled: where the window manager put it, twice alike.
    const auto settledOrigin = [&] {
        QPoint last = windowOrigin(window);
        for (int i = 0; i < 50; ++i) {
            waitFor([] { return false; }, 100);
            const QPoint now = windowOrigin(window);
            if (now == last)
                return now;
            last = now;
        }
        return last;
    };
    const QPoint start = settledOrigin();

    // A click through the X server where a widget of the view shows (its
    // middle, or `at` within it).
    const auto clickAt = [&](QWidget* w, std::optional<QPoint> at = std::nullopt) {
        const QPoint in = w->mapTo(window, at.value_or(w->rect().center()));
        const QPoint root = windowOrigin(window) + in;
        ASSERT_TRUE(run("xdotool", {"mousemove", QString::number(root.x()), QString::number(root.y())}));
        // A press held a moment, as a hand gives it.
        ASSERT_TRUE(run("xdotool", {"mousedown", "1", "sleep", "0.1", "mouseup", "1"}));
        waitFor([] { return false; }, 150);
        stage.settle();
    };
    const auto child = [&](const char* name) {
        QWidget* v = windows.homeContent();
        QWidget* w = v ? v->findChild<QWidget*>(QString::fromLatin1(name)) : nullptr;
        EXPECT_TRUE(w && w->isVisible()) << name;
        return w;
    };
    const auto stays = [&](const std::string& after) { EXPECT_EQ(settledOrigin(), start) << "after " << after; };

    // The window's background, where no control takes the press (it goes on
    // to the view): what drags the window.
    const auto plainPoint = [&](QWidget* view) -> std::optional<QPoint> {
        const auto plain = [&](QPoint at) {
            for (QWidget* w = view->childAt(at); w && w != view; w = w->parentWidget())
                if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QScrollBar*>(w))
                    return false;
            return true;
        };
        for (int y = 4; y < view->height(); y += 3)
            for (int x = 4; x < view->width(); x += 3)
                if (plain(QPoint(x, y)))
                    return QPoint(x, y);
        return std::nullopt;
    };

    // What a user clicks, before and after the window was closed and opened again.
    for (const int round : {1, 2}) {
        const std::string r = " (round " + std::to_string(round) + ")";
        // A click on the background, then on the tabs elsewhere in the window.
        QWidget* view = windows.homeContent();
        ASSERT_TRUE(view);
        const std::optional<QPoint> bare = plainPoint(view);
        ASSERT_TRUE(bare) << "no bare background";
        clickAt(view, bare);
        for (const char* tab : {"tab.settings", "tab.market", "tab.achievements", "tab.home"}) {
            if (QWidget* b = child(tab))
                clickAt(b);
        }
        stays("a click on the background and the tabs" + r);

        // A purchase: a bed colour of the market, then yes.
        state.setTab(HomeState::Tab::market);
        stage.settle();
        const QByteArray bedName = "market.state.bed." + QByteArray::number(round + 2);
        if (QWidget* bed = child(bedName.constData())) {
            if (auto* area = windows.homeContent()->findChild<QScrollArea*>(QStringLiteral("tabarea")))
                area->ensureWidgetVisible(bed);
            stage.settle();
            clickAt(bed);
            ASSERT_TRUE(state.pending()) << r;
            if (QWidget* yes = child("purchase.yes"))
                clickAt(yes);
            EXPECT_EQ(stage.profile.bedStyle(), round + 2);
        }
        stays("a purchase" + r);

        // The guide, its tour a page on, and away again.
        for (const char* name : {"help", "guide.startTour", "guide.next", "guide.skip"}) {
            if (QWidget* b = child(name))
                clickAt(b);
        }
        stays("the guide" + r);

        if (round == 1) {
            window->close();
            ASSERT_TRUE(waitFor([&] { return !viewable(xcb_window_t(window->winId())); }));
            o.shell->controller().openHomeWindow();
            ASSERT_TRUE(waitFor([&] { return viewable(xcb_window_t(window->winId())) && framed(); }));
            stays("a close and a reopening");
        }
    }

    // A drag on the background still moves it.
    QWidget* view = windows.homeContent();
    const std::optional<QPoint> bare = plainPoint(view);
    ASSERT_TRUE(bare);
    const QPoint from = windowOrigin(window) + view->mapTo(window, *bare);
    // Each step once the app has seen the one before.
    for (const QStringList& step :
         {QStringList{"mousemove", QString::number(from.x()), QString::number(from.y())}, QStringList{"mousedown", "1"},
          QStringList{"mousemove_relative", "10", "10"}, QStringList{"mousemove_relative", "50", "40"}, QStringList{"mouseup", "1"}}) {
        ASSERT_TRUE(run("xdotool", step));
        waitFor([] { return false; }, 200);
    }
    const QPoint moved = settledOrigin() - start;
    // (The screen's bottom edge may hold it back downward.)
    EXPECT_GE(moved.x(), 40) << moved.x() << "," << moved.y();
    EXPECT_GT(moved.y(), 0) << moved.x() << "," << moved.y();
}

INSTANTIATE_TEST_SUITE_P(Desktops, ShellX11HomeWindow, ::testing::Values(DesktopSetup{"Openbox", {"openbox", "--sm-disable"}, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// With the cat asleep inside its house, the house is what shows of it: a
// right click there opens the same menu as on the cat (the way in where no
// tray shows one).
TEST(ShellX11Tray, ARightClickOnTheHouseOpensTheMenu) {
    HomeStage stage;
    stage.profile.setShowHouse(true);
    QtScheduler scheduler;
    X11Desktop desktop;
    HouseShell house(desktop, stage.profile, stage.house, *stage.brain, SystemClock::shared(), scheduler, [] {});
    int chosen = 0;
    TrayMenu tray([] { return MenuState{}; }, [&](MenuAction, bool) { ++chosen; });
    tray.openOnRightClick(house.controller()); // before the panel is made, as the app does
    house.controller().start();
    auto* panel = static_cast<X11OverlayPanel*>(house.controller().panel());
    ASSERT_TRUE(panel);
    ASSERT_TRUE(waitFor([&] { return viewable(xcb_window_t(panel->winId())) && panel->paintedPixels() > 0; })) << "no house";
    const QPoint middle = panel->geometry().center();
    ASSERT_TRUE(run("xdotool", {"mousemove", QString::number(middle.x()), QString::number(middle.y())}));
    waitFor([] { return false; }, 100);
    click(3);
    ASSERT_TRUE(waitFor([&] { return tray.menu()->isVisible(); })) << "no menu";
    ASSERT_TRUE(run("xdotool", {"key", "Escape"}));
    EXPECT_TRUE(waitFor([&] { return !tray.menu()->isVisible(); }));
    EXPECT_EQ(chosen, 0);
}

// A press that comes at once after the pointer jumped onto the cat, before the
// shell has looked where the pointer is (a warp makes no motion report), goes
// to the panel: the cat is picked up or tapped, not petted through the desktop.
TEST(ShellX11Input, APressRightAfterThePointerArrivesReachesThePanel) {
    ASSERT_TRUE(run("xdotool", {"mousemove", "900", "500"}));
    Overlay o;
    int presses = 0; // every left press on the desktop, as the global click sees them
    QObject::connect(&o.shell->events(), &X11Events::leftButtonPressed, [&] { ++presses; });
    pointTo(o, 900, 500, false);
    // Once the shell has looked: the cat's place takes presses before the pointer is seen there.
    ASSERT_TRUE(waitFor([&] { return !o.shell->catPanel()->inputArea().isEmpty(); }));
    ASSERT_TRUE(o.shell->catPanel()->ignoresMouseEvents());
    ASSERT_TRUE(run("xdotool", {"mousemove", "300", "780", "click", "1"}));
    ASSERT_TRUE(waitFor([&] { return o.content->presses() == 1; })) << "the press went through the panel";
    EXPECT_TRUE(waitFor([&] { return o.cat.pets() == 1; }));
    // A later press elsewhere: once the shell has seen it, it has seen the first.
    ASSERT_TRUE(run("xdotool", {"mousemove", "900", "500", "click", "1"}));
    ASSERT_TRUE(waitFor([&] { return presses == 2; }));
    EXPECT_EQ(o.cat.pets(), 1) << "the tap pets once, the global click not again";
}

// The pointer jumping onto the cat and off it (a bare warp: no motion report)
// is seen by the check as a crossing of the panel's input: the panel takes the
// mouse there and lets it go again, without the test asking where it is.
TEST(ShellX11Input, AWarpOntoTheCatAndOffItIsSeenAsACrossing) {
    xcb_connection_t* c = conn();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const auto warp = [&](int x, int y) {
        xcb_warp_pointer(c, XCB_NONE, root, 0, 0, 0, 0, int16_t(x), int16_t(y));
        xcb_flush(c);
    };
    warp(900, 500);
    Overlay o;
    ASSERT_TRUE(waitFor([&] { return !o.shell->catPanel()->inputArea().isEmpty(); }));
    ASSERT_TRUE(o.shell->catPanel()->ignoresMouseEvents());
    warp(300, 780);
    EXPECT_TRUE(waitFor([&] { return !o.shell->catPanel()->ignoresMouseEvents() && o.cat.isHovering(); }));
    warp(900, 500);
    EXPECT_TRUE(waitFor([&] { return o.shell->catPanel()->ignoresMouseEvents() && !o.cat.isHovering(); }));
}

TEST(ShellX11Compositor, ShapesFollowTheCompositorComingAndGoing) {
    if (QStandardPaths::findExecutable("xcompmgr").isEmpty())
        GTEST_SKIP() << "xcompmgr is not installed";
    Overlay o;
    X11OverlayPanel* cat = o.shell->catPanel();
    ASSERT_FALSE(o.shell->desktop().composited());
    const int cut = boundingRects(cat);
    EXPECT_GT(cut, 1);
    {
        ChildProcess compositor("xcompmgr", {});
        ASSERT_TRUE(waitFor([&] { return o.shell->desktop().composited(); }));
        EXPECT_TRUE(waitFor([&] { return boundingRects(cat) == 1; })) << boundingRects(cat);
    }
    ASSERT_TRUE(waitFor([&] { return !o.shell->desktop().composited(); }));
    EXPECT_TRUE(waitFor([&] { return boundingRects(cat) == cut; })) << boundingRects(cat) << " " << cut;
}

// Without a compositor the server draws the panels straight onto the screen,
// and a read of the root window (every screenshot tool's) shows what the
// screen does only where the windows have the root's depth: a panel of 32
// bits would read as black wherever the cat is not. Over a white window, the
// root reads white outside the cat, with and without a compositor, and after
// one has come and gone.
TEST(ShellX11Compositor, AReadOfTheRootWindowShowsWhatIsBeneathThePanels) {
    if (QStandardPaths::findExecutable("xcompmgr").isEmpty())
        GTEST_SKIP() << "xcompmgr is not installed";
    xcb_connection_t* c = conn();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t white = xcb_generate_id(c);
    const uint32_t values[] = {screen->white_pixel, 1};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, white, screen->root, 0, 400, 1280, 400, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(c, white);
    xcb_flush(c);
    ASSERT_TRUE(waitFor([&] { return viewable(white); }));
    Overlay o;
    X11OverlayPanel* panel = o.shell->catPanel();
    const uint32_t below = XCB_STACK_MODE_BELOW;
    xcb_configure_window(c, white, XCB_CONFIG_WINDOW_STACK_MODE, &below);
    xcb_flush(c);
    const auto depth = [&] {
        auto* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, xcb_window_t(panel->winId())), nullptr);
        const int d = g ? g->depth : -1;
        free(g);
        return d;
    };
    // The panel's pixels as the root window reads them: those that are not
    // white outside the cat, and the cat's fur.
    struct Read {
        int notWhite = -1, fur = 0;
    };
    const auto read = [&] {
        Read out;
        const QRect g = panel->geometry();
        auto* r = xcb_get_image_reply(c,
                                      xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, int16_t(g.x()), int16_t(g.y()),
                                                    uint16_t(g.width()), uint16_t(g.height()), ~0u),
                                      nullptr);
        if (!r)
            return out;
        const auto* px = reinterpret_cast<const uint32_t*>(xcb_get_image_data(r));
        const QRect cat = o.content->catRect().adjusted(-2, -2, 2, 2);
        out.notWhite = 0;
        for (int y = 0; y < g.height(); ++y)
            for (int x = 0; x < g.width(); ++x) {
                const uint32_t v = px[size_t(y) * size_t(g.width()) + size_t(x)] & 0xffffff;
                if (cat.contains(x, y))
                    out.fur += v == 0xf0a050;
                else
                    out.notWhite += v != 0xffffff;
            }
        free(r);
        return out;
    };
    const auto shows = [&](const char* when, bool composited) {
        SCOPED_TRACE(when);
        ASSERT_TRUE(waitFor([&] { return o.shell->desktop().composited() == composited; }));
        EXPECT_TRUE(waitFor([&] { return depth() == (composited ? 32 : int(screen->root_depth)); })) << depth();
        Read last;
        EXPECT_TRUE(waitFor([&] {
            last = read();
            return last.notWhite == 0 && last.fur > 20;
        })) << last.notWhite
            << " pixels not white beside the cat, " << last.fur << " of its fur";
    };
    shows("no compositor", false);
    {
        ChildProcess compositor("xcompmgr", {});
        shows("a compositor", true);
    }
    shows("the compositor gone", false);
    xcb_destroy_window(c, white);
    xcb_flush(c);
}

// Paints a square and one dot, asks for the same place each time.
class SquareContent final : public OverlayContent {
public:
    QPoint dot{20, 20};
    void paint(QPainter& painter, const QRegion&) override {
        painter.fillRect(QRect(10, 10, 40, 40), Qt::darkGreen);
        painter.fillRect(QRect(dot, QSize(1, 1)), Qt::white);
    }
    void ask() { Q_EMIT needsDisplay(QRegion(QRect(0, 0, 60, 60))); }
};

TEST(ShellX11Repaint, PixelsThePanelAlreadyShowsAreNotSentAgain) {
    Overlay o;
    X11OverlayPanel* cat = o.shell->catPanel();
    SquareContent square;
    o.shell->setCatContent(&square);
    cat->flushNow();
    square.ask(); // this place painted once: it is what the panel shows
    struct Case {
        const char* what;
        QPoint dot;
        quint64 sent;
    };
    // The dot moves from (20, 20) to (30, 25): the changed box spans both places.
    const Case cases[] = {{"the same picture", {20, 20}, 0}, {"one dot moved", {30, 25}, 11 * 6}, {"then still", {30, 25}, 0}};
    for (const Case& c : cases) {
        square.dot = c.dot;
        const quint64 painted = cat->paintedPixels(), sent = cat->sentPixels();
        square.ask();
        EXPECT_EQ(cat->paintedPixels() - painted, 60u * 60u) << c.what;
        EXPECT_EQ(cat->sentPixels() - sent, c.sent) << c.what;
    }
    o.shell->setCatContent(o.content.get());
}

// The requests of a frame wait in the app's connection for the end of the
// event loop's turn and go out then, all in one write. Seen from a connection
// of its own, while the app runs no event loop (nothing else can send them),
// each kind arrives after one turn.
TEST(ShellX11Repaint, AFramesRequestsReachTheServerWhenTheLoopTurns) {
    X11Desktop desktop;
    ASSERT_FALSE(desktop.composited());
    const std::unique_ptr<OverlayPanel> made = desktop.createPanel(PanelRole::cat, QRectF(0, 0, 200, 100));
    auto* panel = static_cast<X11OverlayPanel*>(made.get());
    SquareContent square;
    panel->setContent(&square);
    panel->mapRaised();
    ASSERT_TRUE(waitFor([&] { return viewable(xcb_window_t(panel->winId())) && panel->paintedPixels() > 0; }));
    panel->flushNow();
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(other));
    const auto window = xcb_window_t(panel->winId());
    // Whether the server's shape of that kind covers `part`, looking `tries`
    // times 10 ms apart (the server reads what was written in its own time).
    const auto shapeHas = [&](xcb_shape_kind_t kind, const QRect& part, int tries) {
        for (int i = 0; i < tries; ++i) {
            QRegion region;
            if (auto* r = xcb_shape_get_rectangles_reply(other, xcb_shape_get_rectangles(other, window, kind), nullptr)) {
                const xcb_rectangle_t* rects = xcb_shape_get_rectangles_rectangles(r);
                for (int k = 0; k < xcb_shape_get_rectangles_rectangles_length(r); ++k)
                    region += QRect(rects[k].x, rects[k].y, rects[k].width, rects[k].height);
                free(r);
            }
            if (region.contains(part))
                return true;
            QThread::msleep(10);
        }
        return false;
    };
    struct Case {
        const char* what;
        std::function<void()> ask;
        xcb_shape_kind_t kind;
        QRect part;
    };
    const Case cases[] = {
        {"a picture (its bounding shape)",
         [&] {
             square.dot = {55, 55};
             square.ask();
         },
         XCB_SHAPE_SK_BOUNDING, QRect(55, 55, 1, 1)},
        {"an input area", [&] { panel->setInputArea({QRectF(100, 5, 30, 20)}); }, XCB_SHAPE_SK_INPUT, QRect(100, 5, 30, 20)},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(shapeHas(c.kind, c.part, 1)) << c.what << ": there before it was asked for";
        c.ask();
        QCoreApplication::processEvents(); // one turn
        EXPECT_TRUE(shapeHas(c.kind, c.part, 300)) << c.what;
    }
    xcb_disconnect(other);
}

TEST(ShellX11Repaint, TheShmRingKeepsNoSlotForAWholePanel) {
    Overlay o; // a connection with the shared-memory extension
    X11ShmRing ring(conn());
    if (!ring.usable())
        GTEST_SKIP() << "the X server has no MIT-SHM";
    EXPECT_EQ(ring.acquire(X11ShmRing::largest + 1), nullptr) << "too large: sent over the connection";
    EXPECT_TRUE(ring.usable());
    EXPECT_NE(ring.acquire(64 * 64 * 4), nullptr);
    ring.release();
}

TEST(ShellX11Repaint, AWalkingCatRepaintsOnlyWhereItWalks) {
    Overlay o;
    X11OverlayPanel* cat = o.shell->catPanel();
    cat->flushNow();
    const quint64 before = cat->paintedPixels();
    o.cat.setSpeed(60);
    ASSERT_TRUE(waitFor([&] { return o.cat.pose().x >= 360; })); // about a second at 60 points a second
    o.cat.setSpeed(0);
    const quint64 painted = cat->paintedPixels() - before;
    const quint64 panel = quint64(cat->width()) * quint64(cat->height());
    EXPECT_GT(painted, 0u) << "the cat moved";
    // About thirty frames in that walk; a whole-panel repaint would be 30 x the panel.
    EXPECT_LT(painted, panel) << "less than one whole panel over the whole walk";
    EXPECT_NE(o.cat.pose().x, 300);
}

} // namespace

namespace {

TEST(ShellX11Windows, BackgroundOnlyKeepsTheAppsWindowsOutOfTheTaskbar) {
    X11Desktop desktop;
    for (bool backgroundOnly : {true, false}) {
        desktop.setBackgroundOnly(backgroundOnly);
        QWidget window(nullptr, Qt::Window);
        window.resize(200, 100);
        window.show();
        ASSERT_TRUE(waitFor([&] { return window.testAttribute(Qt::WA_Mapped); }));
        const bool skipped = atomNames(xcb_window_t(window.winId()), "_NET_WM_STATE").contains("_NET_WM_STATE_SKIP_TASKBAR");
        EXPECT_EQ(skipped, backgroundOnly);
    }
}

} // namespace

namespace {

// The test screen is 1280 x 800; the cat's screen space has y up from its bottom edge.
TEST(ShellX11Windows, ADockAlongTheBottomTakesItsBandOutOfTheVisibleFrame) {
    X11Desktop desktop;
    const double fullHeight = desktop.screens().front().visibleFrame.height();
    struct Case {
        const char* what;
        std::optional<QRect> dock;
        double bandHeight; // how much of the bottom is taken
    };
    const Case cases[] = {
        {"no dock", std::nullopt, 0},
        {"icons 48 high, 12 above the edge", QRect(400, 740, 480, 48), 60},
        {"a dock in the middle of the screen", QRect(400, 300, 480, 48), 0},
        {"a dock along the left edge", QRect(0, 100, 48, 600), 0},
    };
    for (const Case& c : cases) {
        desktop.setDockFrame(c.dock);
        const ScreenInfo s = desktop.screens().front();
        EXPECT_DOUBLE_EQ(s.visibleFrame.y() - s.frame.y(), c.bandHeight) << c.what;
        EXPECT_DOUBLE_EQ(s.visibleFrame.height(), fullHeight - c.bandHeight) << c.what;
    }
}

} // namespace
