// The app roles and the clipboard clips on a real X server: a window manager,
// xterms made active and full screen, and copies made with xclip.
#include "app/activities/AppRoles.h"

#include "../cat/CatRun.h"
#include "platform/linux/QtClipboardWatch.h"
#include "platform/linux/X11FrontWindow.h"
#include "platform/linux/X11RunningApps.h"
#include "platform/linux/XcbConnection.h"
#include "platform/sim/ScriptedFrontWindow.h"
#include "support/QtPrinting.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/WaitFor.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace zovaz;
using zovaz::test::waitFor;
using namespace zovaz::test;

namespace {

bool installed(const char* program) { return !QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty(); }

// Whether a window manager names itself on the root window.
bool windowManagerUp(xcb_connection_t* c, xcb_window_t root) {
    const xcb_atom_t check = xcbAtom(c, "_NET_SUPPORTING_WM_CHECK");
    XcbReply<xcb_get_property_reply_t> r(xcb_get_property_reply(c, xcb_get_property(c, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr));
    return r && r->format == 32 && xcb_get_property_value_length(r.get()) == 4;
}

// Asks the window manager to put the active window in full screen, as a
// pager does.
void makeActiveFullScreen(xcb_connection_t* c, xcb_window_t root, xcb_window_t window) {
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = window;
    e.type = xcbAtom(c, "_NET_WM_STATE");
    e.data.data32[0] = 1; // add
    e.data.data32[1] = xcbAtom(c, "_NET_WM_STATE_FULLSCREEN");
    e.data.data32[3] = 1; // from an application
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&e));
    xcb_flush(c);
}

xcb_window_t activeWindow(xcb_connection_t* c, xcb_window_t root) {
    XcbReply<xcb_get_property_reply_t> r(
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, xcbAtom(c, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 0, 1), nullptr));
    return r && xcb_get_property_value_length(r.get()) == 4 ? *static_cast<xcb_window_t*>(xcb_get_property_value(r.get())) : 0;
}

class RolesX11 : public ::testing::Test {
protected:
    void SetUp() override {
        if (!installed("openbox") || !installed("xterm"))
            GTEST_SKIP() << "openbox or xterm is not installed";
        // A desktop entry named like the second xterm's window, so that it
        // counts as a browser.
        ASSERT_TRUE(data.isValid());
        QDir(data.path()).mkpath(QStringLiteral("applications"));
        QFile entry(data.filePath(QStringLiteral("applications/firefox.desktop")));
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nType=Application\nName=Firefox\nExec=firefox\n");
        entry.close();
        qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());

        x = XcbConnection::open();
        ASSERT_TRUE(x.c);
        wm = std::make_unique<ChildProcess>(QStringLiteral("openbox"), QStringList{QStringLiteral("--sm-disable")});
        ASSERT_TRUE(waitFor([&] { return windowManagerUp(x.c, x.root); })) << "the window manager did not come up";
    }
    void TearDown() override {
        wm.reset();
        if (x.c)
            xcb_disconnect(x.c);
    }

    QTemporaryDir data;
    XcbConnection x;
    std::unique_ptr<ChildProcess> wm;
};

} // namespace

TEST_F(RolesX11, AnActiveXtermGivesTheTerminalRoleAndAFullScreenBrowserTheWatching) {
    X11RunningApps apps(QStringLiteral("zovaz.desktop"));
    X11FrontWindow front(apps, QStringLiteral("zovaz.desktop"));
    ASSERT_TRUE(front.connected());

    ChildProcess term(QStringLiteral("xterm"), {});
    ASSERT_TRUE(waitFor([&] { return front.frontmost() && front.frontmost()->pid == term.pid(); })) << "the xterm did not become active";
    const FrontProcess seen = *front.frontmost();
    EXPECT_EQ(appRoleCategory(seen.id), QStringLiteral("term")) << seen.id.toStdString();
    EXPECT_EQ(front.focusedWindowFullScreen(term.pid()), std::optional<bool>(false));

    CatFixture f;
    auto cat = f.make();
    calm(*cat);
    cat->hooks.frontWindows = &front;
    cat->setState(CatState::sitting, 1000);
    f.clock.advance(1);
    cat->updateRole(f.clock.now());
    EXPECT_EQ(cat->apps.activeRole, QStringLiteral("term"));
    EXPECT_TRUE(cat->roleProp->has_value());

    // A "browser" comes to the front: no role until its window is full screen.
    ChildProcess browser(QStringLiteral("xterm"),
                         {QStringLiteral("-name"), QStringLiteral("firefox"), QStringLiteral("-class"), QStringLiteral("firefox")});
    ASSERT_TRUE(waitFor([&] { return front.frontmost() && front.frontmost()->pid == browser.pid(); }));
    EXPECT_EQ(front.frontmost()->id, QStringLiteral("firefox.desktop"));
    EXPECT_FALSE(isFullScreenViewer(front, front.frontmost()->id, browser.pid()));
    makeActiveFullScreen(x.c, x.root, activeWindow(x.c, x.root));
    ASSERT_TRUE(waitFor([&] { return front.focusedWindowFullScreen(browser.pid()) == std::optional<bool>(true); }));
    EXPECT_TRUE(isFullScreenViewer(front, QStringLiteral("firefox.desktop"), browser.pid()));
    // The window list tells the same by the window's size.
    ASSERT_TRUE(waitFor([&] {
        const auto list = front.windows();
        const auto screens = front.screens();
        return list && std::any_of(list->begin(), list->end(), [&](const ListedWindow& w) {
                   return w.pid == browser.pid() && w.normal && windowFillsItsScreen(w.bounds, screens);
               });
    }));

    // The terminal's role ends once the browser stays in front, and watching begins.
    for (int i = 0; i < 6 && !cat->apps.activeRole.isEmpty(); ++i) {
        f.clock.advance(1);
        cat->updateRole(f.clock.now());
    }
    EXPECT_TRUE(cat->apps.activeRole.isEmpty());
    cat->setState(CatState::sitting, 1000);
    cat->apps.roleCooldown.clear();
    f.clock.advance(1);
    cat->updateRole(f.clock.now());
    EXPECT_EQ(cat->apps.activeRole, QStringLiteral("watch"));
    EXPECT_EQ(cat->roleAccessories(), QStringList{QStringLiteral("glasses3d")});
}

// The front window read from the server's events: each change another client
// makes to the root's or the active window's properties is seen, with no
// window manager (the test stands in for one on the root window).
TEST(FrontWindowX11, FollowsTheActiveWindowItsProcessAndStateAsTheyChange) {
    XcbConnection x = XcbConnection::open();
    ASSERT_TRUE(x.c);
    xcb_connection_t* c = x.c;
    X11RunningApps apps(QStringLiteral("zovaz.desktop"));
    X11FrontWindow front(apps, QStringLiteral("zovaz.desktop"));
    ASSERT_TRUE(front.connected());

    const xcb_atom_t active = xcbAtom(c, "_NET_ACTIVE_WINDOW"), pidAtom = xcbAtom(c, "_NET_WM_PID"), state = xcbAtom(c, "_NET_WM_STATE"),
                     full = xcbAtom(c, "_NET_WM_STATE_FULLSCREEN"), supported = xcbAtom(c, "_NET_SUPPORTED");
    const auto window = [&] {
        const xcb_window_t w = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, x.root, 0, 0, 100, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0,
                          nullptr);
        return w;
    };
    // Sets (or with no values, deletes) a property and waits until the server has done so.
    const auto set = [&](xcb_window_t w, xcb_atom_t property, xcb_atom_t type, std::vector<uint32_t> v) {
        if (v.empty())
            xcb_delete_property(c, w, property);
        else
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, property, type, 32, uint32_t(v.size()), v.data());
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    };
    const xcb_window_t a = window(), b = window();
    const auto pidOf = [&] { return front.frontmost().value_or(FrontProcess{QString(), -1}).pid; };

    const struct {
        const char* what;
        std::function<void()> change;
        qint32 frontPid;                // -1: no front window
        std::optional<bool> fullScreen; // of the front window's process
    } steps[] = {
        {"a window made active",
         [&] {
             set(a, pidAtom, XCB_ATOM_CARDINAL, {1111});
             set(x.root, supported, XCB_ATOM_ATOM, {state, full});
             set(x.root, active, XCB_ATOM_WINDOW, {a});
         },
         1111, false},
        {"it goes full screen", [&] { set(a, state, XCB_ATOM_ATOM, {full}); }, 1111, true},
        {"it names another process", [&] { set(a, pidAtom, XCB_ATOM_CARDINAL, {3333}); }, 3333, true},
        {"another window made active",
         [&] {
             set(b, pidAtom, XCB_ATOM_CARDINAL, {2222});
             set(x.root, active, XCB_ATOM_WINDOW, {b});
         },
         2222, false},
        {"the one behind leaves full screen", [&] { set(a, state, XCB_ATOM_ATOM, {}); }, 2222, false},
        {"the front one goes full screen",
         [&] {
             set(b, state, XCB_ATOM_ATOM, {state, full});
         },
         2222, true},
        {"and leaves it", [&] { set(b, state, XCB_ATOM_ATOM, {state}); }, 2222, false},
        {"a manager that keeps no full-screen state", [&] { set(x.root, supported, XCB_ATOM_ATOM, {state}); }, 2222, std::nullopt},
        {"the front window destroyed",
         [&] {
             xcb_destroy_window(c, b);
             set(x.root, supported, XCB_ATOM_ATOM, {state});
         },
         0, std::nullopt},
        {"no window active", [&] { set(x.root, active, XCB_ATOM_WINDOW, {0}); }, -1, std::nullopt},
        {"the first one active again", [&] { set(x.root, active, XCB_ATOM_WINDOW, {a}); }, 3333, std::nullopt},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_TRUE(waitFor([&] { return pidOf() == step.frontPid; }, 5000)) << pidOf();
        const qint32 pid = step.frontPid > 0 ? step.frontPid : 1111;
        EXPECT_TRUE(waitFor([&] { return front.focusedWindowFullScreen(pid) == step.fullScreen; }, 5000))
            << testing::PrintToString(front.focusedWindowFullScreen(pid));
    }
    xcb_destroy_window(c, a);
    set(x.root, active, XCB_ATOM_WINDOW, {});
    set(x.root, supported, XCB_ATOM_ATOM, {});
    xcb_disconnect(c);
}

TEST_F(RolesX11, ACopyInAnotherApplicationStartsAClip) {
    if (!installed("xclip"))
        GTEST_SKIP() << "xclip is not installed";
    QtClipboardWatch watch;
    // This application's own copies do not count. Another program reads the
    // copy back: the X server's notices about it come to this application
    // before that program's request, which the event loop must answer first.
    QGuiApplication::clipboard()->setText(QStringLiteral("ours"));
    QProcess paste;
    paste.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    ASSERT_TRUE(waitFor([&] { return paste.state() == QProcess::NotRunning; }));
    EXPECT_EQ(paste.readAllStandardOutput(), QByteArray("ours"));
    EXPECT_EQ(watch.changeCount(), 0);

    CatFixture f;
    ScriptedFrontWindow desk;
    desk.setFront(QStringLiteral("debian-xterm.desktop"));
    CatServices s = f.services();
    s.clipboard = &watch;
    auto cat = std::make_unique<CatBrain>(s);
    calm(*cat);
    cat->hooks.frontWindows = &desk;
    cat->setState(CatState::sitting, 1000);

    // Each copy is an xclip kept in the foreground, serving the clipboard
    // until the test ends it (or the next copy takes the clipboard over).
    std::vector<std::unique_ptr<QProcess>> copies;
    const auto copy = [&copies](const QStringList& args, const QByteArray& input) {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral("xclip"),
                 QStringList{QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard")} + args);
        p->waitForStarted();
        p->write(input);
        p->closeWriteChannel();
        copies.push_back(std::move(p));
    };
    copy({QStringLiteral("-i")}, "hello from xclip");
    ASSERT_TRUE(waitFor([&] { return watch.changeCount() == 1; })) << watch.changeCount();
    EXPECT_TRUE(watch.types().contains(QStringLiteral("text/plain"))) << watch.types().join(u' ').toStdString();
    f.clock.advance(60);
    cat->updateClipboard(f.clock.now());
    ASSERT_TRUE(cat->apps.clip);
    EXPECT_EQ(cat->apps.clip->kind, QStringLiteral("paper"));

    // An image copied.
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("dot.png"));
    QImage dot(4, 4, QImage::Format_ARGB32);
    dot.fill(Qt::red);
    ASSERT_TRUE(dot.save(png));
    QFile file(png);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    copy({QStringLiteral("-t"), QStringLiteral("image/png"), QStringLiteral("-i")}, file.readAll());
    ASSERT_TRUE(waitFor([&] { return watch.changeCount() == 2; })) << watch.changeCount();
    cat->endClip(f.clock.now(), true);
    cat->setState(CatState::sitting, 1000);
    f.clock.advance(60);
    cat->updateClipboard(f.clock.now());
    ASSERT_TRUE(cat->apps.clip);
    EXPECT_EQ(cat->apps.clip->kind, QStringLiteral("photo"));

    // No window has the focus (no window manager names one): a copy still
    // counts, as made in another application.
    wm.reset(); // waits for it to end
    const xcb_window_t none = XCB_WINDOW_NONE;
    xcb_change_property(x.c, XCB_PROP_MODE_REPLACE, x.root, xcbAtom(x.c, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 32, 1, &none);
    xcb_flush(x.c);
    X11RunningApps apps(QStringLiteral("zovaz.desktop"));
    X11FrontWindow front(apps, QStringLiteral("zovaz.desktop"));
    ASSERT_TRUE(front.connected());
    ASSERT_TRUE(waitFor([&] { return !front.frontmost(); }, 5000)) << "a window has the focus";
    cat->hooks.frontWindows = &front;
    cat->endClip(f.clock.now(), true);
    cat->setState(CatState::sitting, 1000);
    copy({QStringLiteral("-i")}, "copied with no window focused");
    ASSERT_TRUE(waitFor([&] { return watch.changeCount() == 3; })) << watch.changeCount();
    f.clock.advance(60);
    cat->updateClipboard(f.clock.now());
    EXPECT_TRUE(cat->apps.clip);
    for (auto& p : copies) {
        p->terminate();
        if (!p->waitForFinished(2000))
            p->kill();
        p->waitForFinished(1000);
    }
}
