#pragma once

#include "platform/linux/XcbConnection.h"

#include <QByteArray>

#include <cstring>
#include <optional>

namespace zovaz {

// For a program that needs X, before it makes its QApplication: the display it
// would open when that display cannot be opened, or nothing when it can (or
// when Qt is to use another platform than xcb). Left to Qt, a display that
// cannot be opened ends the program with an abort and a word about
// reinstalling it. The display is the one Qt's -display option names, else
// $DISPLAY (empty when it is not set).
inline std::optional<QByteArray> unreachableX11Display(int argc, char** argv) {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return std::nullopt;
    QByteArray display = qgetenv("DISPLAY");
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "-display") == 0 || std::strcmp(arg, "--display") == 0) {
            if (i + 1 < argc)
                display = argv[++i];
        } else if (std::strncmp(arg, "-display=", 9) == 0 || std::strncmp(arg, "--display=", 10) == 0) {
            display = std::strchr(arg, '=') + 1;
        }
    }
    // An empty name would make xcb fall back to nothing at all: it fails too.
    if (!display.isEmpty())
        if (XcbConnection x = XcbConnection::open(display); x.c) {
            xcb_disconnect(x.c);
            return std::nullopt;
        }
    return display;
}

} // namespace zovaz
