#pragma once

#include <QByteArray>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace zovaz {

// An xcb reply, freed when it goes out of scope.
struct XcbFree {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, XcbFree>;

// A connection of our own to `display` (the default one when empty) and the
// root window of its default screen; no connection (nullptr) when the server
// cannot be reached.
struct XcbConnection {
    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;

    static XcbConnection open(const QByteArray& display = {}) {
        int screenNumber = 0;
        xcb_connection_t* c = xcb_connect(display.isEmpty() ? nullptr : display.constData(), &screenNumber);
        if (!c || xcb_connection_has_error(c)) {
            if (c)
                xcb_disconnect(c);
            return {};
        }
        auto it = xcb_setup_roots_iterator(xcb_get_setup(c));
        for (int i = 0; i < screenNumber && it.rem; ++i)
            xcb_screen_next(&it);
        return {c, it.data ? it.data->root : 0};
    }
};

// The atom of `name`; 0 when the server does not answer.
inline xcb_atom_t xcbAtom(xcb_connection_t* c, const char* name) {
    XcbReply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr));
    return r ? r->atom : 0;
}

} // namespace zovaz
