/*
 * Times repeated calls of runningApps(), once with the desktop at rest and once with a window
 * property rewritten before each call. Desktop::open has to succeed first: it points the XDG
 * variables at a temporary folder, writes the entries there, connects to the display and maps the
 * windows. The X11RunningApps object is made after that and lives through all iterations, so
 * whatever it keeps between calls carries over. The second benchmark uses the Desktop's own
 * connection, window list and state atom to make its changes.
 */
#include "platform/linux/X11RunningApps.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zovaz;

namespace {

// 30 ordinary client windows of this process on a private X server (run with
// tools/with-display.sh, which marks its session), and 200 desktop entries to
// match them to.
struct Desktop {
    QTemporaryDir data;
    xcb_connection_t* c = nullptr;
    std::vector<xcb_window_t> windows;
    xcb_atom_t stateAtom = 0;

    // Creates the atom if the server does not have it yet (the 0 argument), and waits for the
    // reply, which the caller owns and must free. Gives 0 when no reply comes.
    static xcb_atom_t atom(xcb_connection_t* c, const char* name) {
        auto* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : 0;
        std::free(r);
        return a;
    }

    bool open() {
        // Without this check a run would map its 30 windows on whatever display DISPLAY names.
        if (qEnvironmentVariableIsEmpty("DISPLAY") || qEnvironmentVariable("ZOVAZ_PRIVATE_SESSION") != QLatin1String("1"))
            return false;
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        // Names a folder that is never created. Left empty, the variable would by the XDG rules
        // fall back to the system's own data folders, and their entries would join the 200.
        qputenv("XDG_DATA_DIRS", data.filePath(QStringLiteral("none")).toUtf8());
        QDir().mkpath(data.filePath(QStringLiteral("applications")));
        for (int i = 0; i < 200; ++i) {
            QFile f(data.filePath(QStringLiteral("applications/org.example.App%1.desktop").arg(i)));
            if (!f.open(QIODevice::WriteOnly))
                return false;
            // arg() replaces both %1 and leaves %U alone, as no digit follows its percent sign:
            // entry 7 runs "/usr/bin/app7 %U".
            f.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=App %1\nExec=/usr/bin/app%1 %U\n").arg(i).toUtf8());
        }
        // Installed long ago: no folder was changed recently.
        const timespec old[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
        ::utimensat(AT_FDCWD, QFile::encodeName(data.filePath(QStringLiteral("applications"))).constData(), old, 0);
        c = xcb_connect(nullptr, nullptr);
        if (!c || xcb_connection_has_error(c))
            return false;
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        const uint32_t pid = uint32_t(::getpid());
        const xcb_atom_t pidAtom = atom(c, "_NET_WM_PID");
        const xcb_atom_t typeAtom = atom(c, "_NET_WM_WINDOW_TYPE");
        const xcb_atom_t normal = atom(c, "_NET_WM_WINDOW_TYPE_NORMAL");
        stateAtom = atom(c, "_NET_WM_STATE");
        for (int i = 0; i < 30; ++i) {
            const xcb_window_t w = xcb_generate_id(c);
            xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 10 * i, 10, 100, 80, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                              screen->root_visual, 0, nullptr);
            // WM_CLASS holds two strings, each ended by a zero byte. Those bytes are part of the
            // std::string, so size() counts them: window 3 sends 12 bytes.
            const std::string cls = "tool" + std::to_string(i) + '\0' + "Tool" + std::to_string(i) + '\0';
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, uint32_t(cls.size()), cls.data());
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, pidAtom, XCB_ATOM_CARDINAL, 32, 1, &pid);
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, typeAtom, XCB_ATOM_ATOM, 32, 1, &normal);
            xcb_map_window(c, w);
            windows.push_back(w);
        }
        // The server handles a connection's requests in order, so this reply means the windows
        // above have been created and mapped. Waiting for it also flushes the requests still
        // buffered here.
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        return true;
    }
    ~Desktop() {
        if (c)
            xcb_disconnect(c);
    }
};

QCoreApplication& app() {
    static int argc = 1;
    static char name[] = "bench_running_apps";
    static char* argv[] = {name, nullptr};
    static QCoreApplication a(argc, argv);
    return a;
}

} // namespace

// The shell's once-a-second look at the running applications, nothing having changed.
static void BM_RunningAppsSnapshot(benchmark::State& state) {
    app();
    Desktop desktop;
    if (!desktop.open()) {
        state.SkipWithError("needs a private X server: tools/with-display.sh");
        return;
    }
    X11RunningApps apps(QStringLiteral("zovaz.desktop"));
    for (auto _ : state)
        benchmark::DoNotOptimize(apps.runningApps());
}
BENCHMARK(BM_RunningAppsSnapshot);

// The same look with one window changing its state in between.
static void BM_RunningAppsSnapshotAfterAChange(benchmark::State& state) {
    app();
    Desktop desktop;
    if (!desktop.open()) {
        state.SkipWithError("needs a private X server: tools/with-display.sh");
        return;
    }
    X11RunningApps apps(QStringLiteral("zovaz.desktop"));
    uint32_t n = 0;
    for (auto _ : state) {
        const xcb_atom_t none[1] = {0};
        const xcb_window_t w = desktop.windows[n % desktop.windows.size()];
        ++n;
        // The window was picked before n went up, the length is taken after: the first pass writes
        // one element to window 0, the second none to window 1. X reports a replaced property even
        // when its value stays the same.
        xcb_change_property(desktop.c, XCB_PROP_MODE_REPLACE, w, desktop.stateAtom, XCB_ATOM_ATOM, 32, n % 2, none);
        // Waits until the server has made the change, so the next look comes after it. This round
        // trip is part of the measured time.
        std::free(xcb_get_input_focus_reply(desktop.c, xcb_get_input_focus(desktop.c), nullptr));
        benchmark::DoNotOptimize(apps.runningApps());
    }
}
BENCHMARK(BM_RunningAppsSnapshotAfterAChange);
