// A stand-in application for the X11 tests: shows one ordinary window with the
// window class given on the command line and its process id, then waits to be
// ended (SIGTERM) or for its time limit.
//   zovaz_fake_x11_app <wm-instance> <wm-class> [seconds] [nopid|dock]
#include <xcb/xcb.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include <signal.h>
#include <unistd.h>

static xcb_atom_t intern(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : 0;
    std::free(r);
    return a;
}

int main(int argc, char** argv) {
    if (argc < 3)
        return 2;
    const int limit = argc > 3 ? std::atoi(argv[3]) : 60;
    // The ending signals wait blocked, for sigtimedwait() below.
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGINT);
    sigprocmask(SIG_BLOCK, &ending, nullptr);
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (!c || xcb_connection_has_error(c))
        return 1;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t w = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 100, 100, 200, 150, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      0, nullptr);
    std::string cls = std::string(argv[1]) + '\0' + argv[2] + '\0';
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, uint32_t(cls.size()), cls.data());
    // "nopid" as the fourth argument: an older client that leaves out _NET_WM_PID.
    const bool withPid = !(argc > 4 && std::string(argv[4]) == "nopid");
    const uint32_t pid = uint32_t(getpid());
    if (withPid)
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, intern(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
    // "dock": a dock's window (a part of the desktop, as Plank's is) rather than an ordinary one.
    const bool dock = argc > 4 && std::string(argv[4]) == "dock";
    const xcb_atom_t type = intern(c, dock ? "_NET_WM_WINDOW_TYPE_DOCK" : "_NET_WM_WINDOW_TYPE_NORMAL");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, intern(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &type);
    xcb_map_window(c, w);
    xcb_flush(c);
    // Ends as soon as a signal comes, else at the time limit.
    const timespec until{limit, 0};
    while (sigtimedwait(&ending, nullptr, &until) < 0 && errno == EINTR) {
    }
    xcb_destroy_window(c, w);
    xcb_flush(c);
    xcb_disconnect(c);
    return 0;
}
