#pragma once

#include <QRect>
#include <QSize>

namespace zovaz {

// What the X server shows of a dock program's window: pixels, root coordinates.
struct DockWindow {
    // Where the window stands, however deep a window manager has nested it.
    QRect frame;
    // The fixed size the program asked for (its size hints); empty when it
    // asked for none. A tiling window manager may make the window larger, and
    // the program then draws its items into the part it asked for, from the
    // window's left (or top) edge.
    QSize wanted;
    // Pixels per unit of the program's own coordinates: a GTK program at
    // GDK_SCALE=2 counts in units of two pixels (and asks the window manager
    // for resize steps of that many pixels). 1 when it does not say.
    int scale = 1;
    // The part of the window that takes the pointer (its input shape), within
    // the screen: all of the window's part on the screen when it is not shaped.
    // A dock that hides itself keeps only a thin strip at the screen's edge.
    QRect input;
    // A compositing manager runs: docks draw their effects (Plank its zoom) only then.
    bool composited = false;

    DockWindow() = default;
    // A window that is neither shaped nor hinted.
    DockWindow(const QRect& window) : frame(window), input(window) {} // NOLINT(google-explicit-constructor)
};

} // namespace zovaz
