#pragma once

// What the tests ask the X server about a window, on Qt's own connection.

#include <QGuiApplication>
#include <QRect>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>

namespace zovaz::test {

inline xcb_connection_t* qtXcb() { return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection(); }

// Where the X server has the window, in its pixels (relative to its parent:
// the root, unless a window manager framed it).
inline QRect serverGeometry(const QWidget* w) {
    xcb_connection_t* c = qtXcb();
    auto* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, xcb_window_t(w->winId())), nullptr);
    QRect r;
    if (g)
        r = QRect(g->x, g->y, g->width, g->height);
    std::free(g);
    return r;
}

inline bool viewable(xcb_window_t w) {
    auto* a = xcb_get_window_attributes_reply(qtXcb(), xcb_get_window_attributes(qtXcb(), w), nullptr);
    const bool v = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(a);
    return v;
}

} // namespace zovaz::test
