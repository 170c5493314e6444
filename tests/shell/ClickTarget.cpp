// A window of another application for the overlay tests: an ordinary window at
// the given place that prints "ready" once shown and "press <button> <x> <y>"
// for every mouse button pressed on it.
//   zovaz_click_target <x> <y> <width> <height> [seconds]
#include <xcb/xcb.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <poll.h>

static volatile std::sig_atomic_t stop = 0;
static void onSignal(int) { stop = 1; }

int main(int argc, char** argv) {
    if (argc < 5)
        return 2;
    const int limit = argc > 5 ? std::atoi(argv[5]) : 60;
    std::signal(SIGTERM, onSignal);
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 1;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t w = xcb_generate_id(c);
    const uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, int16_t(std::atoi(argv[1])), int16_t(std::atoi(argv[2])),
                      uint16_t(std::atoi(argv[3])), uint16_t(std::atoi(argv[4])), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    // The place is the user's choice: window managers keep it.
    uint32_t hints[18] = {1 | 2 | 4 | 8}; // USPosition, USSize, PPosition, PSize
    for (int i = 0; i < 4; ++i)
        hints[1 + i] = uint32_t(std::atoi(argv[1 + i]));
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
    xcb_map_window(c, w);
    xcb_flush(c);
    bool ready = false;
    pollfd pfd{xcb_get_file_descriptor(c), POLLIN, 0};
    for (int waited = 0; !stop && waited < limit * 10;) {
        if (poll(&pfd, 1, 100) == 0) {
            ++waited;
            continue;
        }
        while (xcb_generic_event_t* ev = xcb_poll_for_event(c)) {
            const uint8_t type = ev->response_type & 0x7f;
            if (type == XCB_EXPOSE && !ready) {
                ready = true;
                std::printf("ready\n");
            } else if (type == XCB_BUTTON_PRESS) {
                auto* b = reinterpret_cast<xcb_button_press_event_t*>(ev);
                std::printf("press %d %d %d\n", b->detail, b->root_x, b->root_y);
            }
            std::fflush(stdout);
            std::free(ev);
        }
        if (xcb_connection_has_error(c))
            break;
    }
    xcb_disconnect(c);
    return 0;
}
