#include "FakeX11App.h"
#include "platform/linux/X11RunningApps.h"

#include "tests/support/WaitFor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string>

using namespace zovaz;
using zovaz::test::waitFor;

namespace {

// A connection of the test's own, to change windows as their programs would.
struct TestConnection {
    // A null display name makes xcb take the server from DISPLAY, the variable SetUp checks before
    // any test body runs.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    ~TestConnection() { xcb_disconnect(c); }

    // Passing 0 for only_if_exists makes the server create an atom that is not there yet. A failed
    // request gives 0, which is no atom. Replies from xcb belong to the caller and are released
    // with free.
    xcb_atom_t atom(const char* name) {
        auto* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : 0;
        std::free(r);
        return a;
    }
    // The top-level window of process `pid`; 0 when none.
    xcb_window_t windowOf(qint32 pid) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        auto* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
        xcb_window_t found = 0;
        // Looks at the direct children of the root alone, so a window that a window manager has
        // put inside a frame would not be found. The loop stops at the first match, and a failed
        // tree request leaves found at 0.
        for (int i = 0; tree && i < xcb_query_tree_children_length(tree) && !found; ++i) {
            const xcb_window_t w = xcb_query_tree_children(tree)[i];
            auto* p = xcb_get_property_reply(c, xcb_get_property(c, 0, w, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 0, 1), nullptr);
            // A window without the property yields a reply of length 0, so the length must be 4
            // bytes, one 32-bit value, before the data is read.
            if (p && xcb_get_property_value_length(p) == 4 && qint32(*static_cast<uint32_t*>(xcb_get_property_value(p))) == pid)
                found = w;
            std::free(p);
        }
        std::free(tree);
        return found;
    }
    // A mapped top-level window of class (`instance`, "Dock") at `frame`, of type `type`.
    xcb_window_t window(const QRect& frame, const char* instance, const char* type) {
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        const xcb_window_t w = xcb_generate_id(c);
        // Override-redirect keeps a window manager from moving, resizing or framing the window, so
        // it stays at the frame the test compares with.
        const uint32_t overrideRedirect = 1;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, int16_t(frame.x()), int16_t(frame.y()), uint16_t(frame.width()),
                          uint16_t(frame.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_OVERRIDE_REDIRECT,
                          &overrideRedirect);
        // WM_CLASS holds two strings, instance and class, each ended by a NUL. For "pier" that is
        // "pier\0Dock\0", 10 bytes; the size comes from the std::string, since strlen would stop
        // at the first NUL.
        const std::string cls = std::string(instance) + '\0' + "Dock" + '\0';
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, uint32_t(cls.size()), cls.data());
        const xcb_atom_t t = atom(type);
        set(w, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, &t, 1);
        xcb_map_window(c, w);
        // Requests are only queued by xcb. Waiting for the reply to any later request sends the
        // queue, and as the server handles a client's requests in order, the window is mapped once
        // the reply is here. The reply itself is of no interest.
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        return w;
    }
    // Sets a property and waits until the server has done so.
    void set(xcb_window_t w, xcb_atom_t property, xcb_atom_t type, uint8_t format, const void* data, uint32_t count) {
        // Count is in units of the format, not in bytes: one atom is format 32 and count 1, a
        // string is format 8 and its length.
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, property, type, format, count, data);
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }
};

// Stand-in programs with their own desktop entries, on the private X server.
class X11RunningAppsTest : public ::testing::Test {
protected:
    // The environment and the first entries are in place before X11RunningApps is made, and the
    // signals are connected before any program starts, so no launch is missed. When the test is
    // skipped, TearDown still runs, with nothing in the list of programs.
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs an X server";
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(dir.filePath(QStringLiteral("applications")));
        qputenv("XDG_DATA_HOME", dir.path().toUtf8());
        qputenv("XDG_DATA_DIRS", dir.filePath(QStringLiteral("none")).toUtf8());
        entry(QStringLiteral("org.example.Announced"), QStringLiteral("Announced"), QStringLiteral("StartupWMClass=SaysSo\n"));
        entry(QStringLiteral("org.example.Lettuce"), QStringLiteral("Lettuce"), {});
        apps = std::make_unique<X11RunningApps>(QStringLiteral("zovaz.desktop"));
        ASSERT_TRUE(apps->connected());
        QObject::connect(apps.get(), &RunningApps::launched, [this](const RunningApp& a) { launched.push_back(a); });
        QObject::connect(apps.get(), &RunningApps::terminated, [this](const RunningApp& a) { ended.push_back(a); });
        QObject::connect(apps.get(), &RunningApps::changed, [this] { ++changes; });
    }
    void TearDown() override {
        // Programs a test has already ended are still in the list; terminate does nothing for
        // them, and they are deleted here and nowhere else.
        for (QProcess* p : running) {
            p->terminate();
            p->waitForFinished(3000);
            delete p;
        }
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("XDG_DATA_DIRS");
    }
    // Writes or replaces the entry file; extra is added as further lines and must bring its own
    // line ends. Exec points to a path that does not exist, so a match has to come from the window
    // class and not from the program. A failed ASSERT leaves this function but not its caller.
    void entry(const QString& id, const QString& name, const QString& extra) {
        QFile f(dir.filePath(QStringLiteral("applications/") + id + QStringLiteral(".desktop")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=/nonexistent/%1\n%2").arg(name, extra).toUtf8());
    }
    QProcess* start(const QString& instance, const QString& klass, bool withPid = true, bool dock = false) {
        auto* p = new QProcess;
        QStringList args{instance, klass, QStringLiteral("60")};
        if (!withPid)
            args << QStringLiteral("nopid");
        else if (dock)
            args << QStringLiteral("dock");
        p->start(fakeX11App(), args);
        EXPECT_TRUE(p->waitForStarted(5000));
        running.push_back(p);
        return p;
    }
    // Asks for the list anew on every call, so two calls in a row can give different answers when
    // a window or an entry has changed between them.
    std::optional<RunningApp> find(qint32 pid) {
        for (const RunningApp& a : apps->runningApps())
            if (a.pid == pid)
                return a;
        return std::nullopt;
    }

    QTemporaryDir dir;
    std::unique_ptr<X11RunningApps> apps;
    std::vector<QProcess*> running;
    std::vector<RunningApp> launched, ended;
    // Tests set this to 0 before the step whose signal they wait for, as a launch counts too.
    int changes = 0; // told by changed()
};

TEST_F(X11RunningAppsTest, MatchesWindowsToTheirDesktopEntries) {
    const struct {
        const char* instance;
        const char* klass;
        const char* name;
        const char* id; // empty: no entry
    } cases[] = {
        {"whatever", "SaysSo", "Announced", "org.example.Announced.desktop"}, // StartupWMClass
        {"lettuce", "Lettuce", "Lettuce", "org.example.Lettuce.desktop"},     // last part of the id
        {"stranger", "Stranger", "Stranger", ""},                             // nothing: the window class
    };
    // Programs of earlier rounds keep running, so the result is looked up by process id and not by
    // position in the list.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.klass);
        QProcess* p = start(QString::fromUtf8(c.instance), QString::fromUtf8(c.klass));
        const qint32 pid = qint32(p->processId());
        ASSERT_TRUE(waitFor([&] { return find(pid).has_value(); }));
        const RunningApp app = *find(pid);
        EXPECT_TRUE(app.regular);
        EXPECT_EQ(app.name, QString::fromUtf8(c.name));
        if (*c.id) {
            EXPECT_EQ(app.desktopId, QString::fromUtf8(c.id));
            EXPECT_EQ(app.path, dir.filePath(QStringLiteral("applications/")) + QString::fromUtf8(c.id));
        } else {
            // With no matching entry there is no id and no path, and the name shown is the window
            // class, here "Stranger".
            EXPECT_EQ(app.desktopId, std::nullopt);
            EXPECT_TRUE(app.path.isEmpty());
        }
    }
}

TEST_F(X11RunningAppsTest, TellsLaunchesAndQuits) {
    // With _NET_WM_PID, and without it (older clients: the server names the process).
    for (const bool withPid : {true, false}) {
        SCOPED_TRACE(withPid ? "with _NET_WM_PID" : "without _NET_WM_PID");
        // Both rounds share one fixture, so signals of the first must not satisfy the waits of the
        // second.
        launched.clear();
        ended.clear();
        QProcess* p = start(QStringLiteral("lettuce"), QStringLiteral("Lettuce"), withPid);
        const qint32 pid = qint32(p->processId());
        ASSERT_TRUE(waitFor([&] { return !launched.empty(); }));
        EXPECT_EQ(launched.front().pid, pid);
        EXPECT_EQ(launched.front().desktopId, QStringLiteral("org.example.Lettuce.desktop"));
        EXPECT_TRUE(ended.empty());

        EXPECT_TRUE(waitFor([&] { return changes > 0; })) << "the change is told";

        // From here on, a count above 0 can no longer come from the launch.
        changes = 0;
        p->terminate();
        p->waitForFinished(5000);
        ASSERT_TRUE(waitFor([&] { return !ended.empty(); }));
        EXPECT_TRUE(waitFor([&] { return changes > 0; }));
        EXPECT_EQ(ended.front().pid, pid);
        // The process is gone by now, so name and id have to be remembered from the time it ran.
        EXPECT_EQ(ended.front().name, QStringLiteral("Lettuce"));
        EXPECT_FALSE(find(pid).has_value());
        // The quit must not be accompanied by a second launch of the same program.
        EXPECT_EQ(launched.size(), 1u);
    }
}

// A dock's process (Plank's), and a program this app started (the Dock it
// restarts), are parts of the desktop: their quits are no user's quits. So
// they are told, to their end, whatever desktop entry they have.
TEST_F(X11RunningAppsTest, TellsThePartsOfTheDesktopApart) {
    // The same class and entry are used in all three rounds, so the difference in desktopPart
    // comes from the dock argument or from startedHere() and not from the desktop entry.
    const struct {
        const char* what;
        bool dock, startedHere, part;
    } cases[] = {
        {"an application", false, false, false},
        {"a dock", true, false, true},
        {"a program this app started", false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        launched.clear();
        ended.clear();
        QProcess* p = start(QStringLiteral("lettuce"), QStringLiteral("Lettuce"), true, c.dock);
        const qint32 pid = qint32(p->processId());
        // The process id is handed over before waitFor, so it is known by the time the launch is
        // told.
        if (c.startedHere)
            apps->startedHere(pid);
        ASSERT_TRUE(waitFor([&] { return !launched.empty(); }));
        EXPECT_EQ(launched.front().pid, pid);
        EXPECT_EQ(launched.front().desktopPart, c.part);
        EXPECT_EQ(launched.front().desktopId, QStringLiteral("org.example.Lettuce.desktop"));
        p->terminate();
        p->waitForFinished(5000);
        ASSERT_TRUE(waitFor([&] { return !ended.empty(); }));
        EXPECT_EQ(ended.front().desktopPart, c.part);
    }
}

TEST_F(X11RunningAppsTest, FollowsChangesOfWindowsAndEntries) {
    QProcess* p = start(QStringLiteral("newcomer"), QStringLiteral("Newcomer"));
    const qint32 pid = qint32(p->processId());
    ASSERT_TRUE(waitFor([&] { return find(pid).has_value(); }));
    EXPECT_EQ(find(pid)->name, QStringLiteral("Newcomer"));
    EXPECT_EQ(find(pid)->desktopId, std::nullopt);

    // An entry installed while the application runs.
    entry(QStringLiteral("org.example.Newcomer"), QStringLiteral("Fresh"), {});
    ASSERT_TRUE(find(pid));
    EXPECT_EQ(find(pid)->desktopId, QStringLiteral("org.example.Newcomer.desktop"));
    EXPECT_EQ(find(pid)->name, QStringLiteral("Fresh"));

    // Changes of the window, seen as soon as the server has made them, and told.
    TestConnection x;
    const xcb_window_t w = x.windowOf(pid);
    ASSERT_NE(w, 0u);
    const xcb_atom_t skip = x.atom("_NET_WM_STATE_SKIP_TASKBAR");
    EXPECT_TRUE(apps->reportsChanges());
    // The launch has already raised the counter, so it starts again at 0 for the change of the
    // window.
    changes = 0;
    x.set(w, x.atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32, &skip, 1);
    EXPECT_TRUE(waitFor([&] { return changes > 0; })) << "a change of the window alone is told";
    ASSERT_TRUE(find(pid));
    // A window that asks to be left out of the taskbar keeps its program in the list, but no
    // longer as a regular application.
    EXPECT_FALSE(find(pid)->regular);
    // The length is given because the constructor would otherwise stop at the first NUL: "lettuce"
    // and "Lettuce" with a NUL after each make 8 + 8 = 16 bytes.
    const std::string cls("lettuce\0Lettuce\0", 16);
    x.set(w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, cls.data(), uint32_t(cls.size()));
    ASSERT_TRUE(find(pid));
    EXPECT_EQ(find(pid)->desktopId, QStringLiteral("org.example.Lettuce.desktop"));
    // Without _NET_WM_PID the server still names the process of a client of
    // this machine; one of another machine has no process here to follow.
    const uint32_t nobody = 0;
    // A process id of 0 is treated like a missing property, so the program must still be found
    // under its real id.
    x.set(w, x.atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, &nobody, 1);
    ASSERT_TRUE(find(pid));
    EXPECT_EQ(find(pid)->desktopId, QStringLiteral("org.example.Lettuce.desktop"));
    const std::string elsewhere("elsewhere.example");
    x.set(w, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, 8, elsewhere.data(), uint32_t(elsewhere.size()));
    // The process itself is still running; it leaves the list because its window now claims to
    // belong to another machine.
    EXPECT_FALSE(find(pid));
}

// Sizes decide here: the two mapped pier docks cover 300 x 60 = 18000 and 500 x 110 = 55000
// pixels, so the second wins. The three other windows are larger, at 600000, 840000 and 770000,
// and each would win if its type, its instance name or its being unmapped were ignored.
TEST_F(X11RunningAppsTest, FindsTheLargestDockWindowOfAProgram) {
    TestConnection x;
    // Without a matching window the result is empty, not a frame of size zero.
    EXPECT_FALSE(apps->dockWindowFrame("pier"));
    x.window(QRect(0, 700, 300, 60), "pier", "_NET_WM_WINDOW_TYPE_DOCK");
    x.window(QRect(400, 650, 500, 110), "pier", "_NET_WM_WINDOW_TYPE_DOCK");
    x.window(QRect(0, 0, 1000, 600), "pier", "_NET_WM_WINDOW_TYPE_NORMAL"); // not a dock window
    x.window(QRect(0, 0, 1200, 700), "other", "_NET_WM_WINDOW_TYPE_DOCK");  // another program's
    const xcb_window_t hidden = x.window(QRect(0, 0, 1100, 700), "pier", "_NET_WM_WINDOW_TYPE_DOCK");
    xcb_unmap_window(x.c, hidden);
    // The unmap is just queued until this round trip; without it the query below could still see
    // the hidden window as mapped.
    std::free(xcb_get_input_focus_reply(x.c, xcb_get_input_focus(x.c), nullptr));
    EXPECT_EQ(apps->dockWindowFrame("pier"), QRect(400, 650, 500, 110));
}

} // namespace
