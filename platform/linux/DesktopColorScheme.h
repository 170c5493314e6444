#pragma once

#include <QString>

#include <optional>

typedef struct _GSettings GSettings;

namespace zovaz {

// Whether the desktop is dark or light, as GNOME and GTK desktops say it: the
// interface's "color-scheme" ("prefer-dark", "prefer-light"), else a GTK theme
// whose name ends in "-dark". None when the desktop states no preference (or
// has no such settings): the caller then judges by the palette.
class DesktopColorScheme {
public:
    DesktopColorScheme();
    ~DesktopColorScheme();
    DesktopColorScheme(const DesktopColorScheme&) = delete;
    DesktopColorScheme& operator=(const DesktopColorScheme&) = delete;

    // Read from memory on every call (the settings follow the desktop's
    // changes); the settings are opened on the first call, so that a desktop
    // whose colours nobody asks for costs nothing.
    std::optional<bool> prefersDark() const;

    // The rule on the two settings' values (empty: not set).
    static std::optional<bool> prefersDark(const QString& colorScheme, const QString& gtkTheme);

private:
    GSettings* settings() const;
    mutable GSettings* settings_ = nullptr;
    mutable bool opened_ = false;
};

} // namespace zovaz
