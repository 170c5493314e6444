#pragma once

#include "platform/core/Dock.h"
#include "platform/linux/DockWindow.h"

#include <QDBusConnection>
#include <QPoint>
#include <QRect>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

typedef struct _GSettings GSettings;
class QDBusServiceWatcher;

namespace zovaz {

class LauncherEntryBadges;

// The dock on Linux: Plank. Its items come from its D-Bus interface
// (net.launchpad.plank.Items: the applications it shows and each item's hover
// anchor), its order and launchers from its own settings and launcher files,
// its position and icon size from GSettings (read and written in this process
// through GIO, so a rescan starts no program), the vertical placement of the
// icons, whether the dock is hidden away and Plank's own scale from the dock
// window, and the badges from the LauncherEntry signals the applications send.
class PlankDock final : public Dock {
public:
    struct Options {
        QString dockName = QStringLiteral("dock1");
        QString plankProgram = QStringLiteral("plank");
        // Plank's configuration folder; empty for $XDG_CONFIG_HOME/plank.
        QString configDir;
        // How long one D-Bus call may take.
        int timeoutMs = 500;
        // The screen that holds a point of the X server's pixels, as the
        // application counts it: Plank and the X server speak in pixels, the
        // application in points of each screen's own density (Qt's device
        // pixel ratio: 2 at QT_SCALE_FACTOR=2, or for one monitor of
        // QT_SCREEN_SCALE_FACTORS). A screen's top-left corner is the same in
        // both; from there a point is `ratio` pixels. Empty: pixels are points.
        struct PixelScreen {
            QPoint origin;
            double ratio = 1;
        };
        std::function<PixelScreen(const QPoint& pixel)> screenAt;
        // Told the process id of every program started here (Plank itself,
        // its settings).
        std::function<void(qint64 pid)> started;
    };

    // `badges` may be null (no badges). `dockWindow` answers the dock window
    // as the X server shows it, when it can be found.
    PlankDock(LauncherEntryBadges* badges, std::function<std::optional<DockWindow>()> dockWindow);
    PlankDock(LauncherEntryBadges* badges, std::function<std::optional<DockWindow>()> dockWindow, Options options,
              const QDBusConnection& bus = QDBusConnection::sessionBus());
    ~PlankDock() override;

    bool isRunning() const override;
    // The Plank program is on the PATH.
    bool isInstalled() const override;
    std::optional<QString> orientation() const override;
    bool mayRead(bool prompt) override { return true; } // D-Bus needs no grant
    std::vector<DockItem> readItems() override;
    bool setOrientation(const QString& position) override;
    void restart(std::function<void(bool ok)> done = {}) override;
    void openSettings() override;
    QString explanation() const override;
    // Plank answers with all its items and its window, or not at all.
    bool answersWhole() const override { return true; }
    // Plank hides itself (its "intelligent" and other hide modes) by sliding
    // its window off the screen's edge, or, with a compositor, by drawing
    // nothing and keeping only a strip of a pixel or two that takes the pointer.
    bool hidden() const override { return hidden_; }
    // Plank's zoom ("zoom-enabled", "zoom-percent"), which it draws only with
    // a compositor.
    double zoom() const override { return zoom_; }
    // Plank's bus name gaining or losing its owner (NameOwnerChanged), and
    // windowChanged().
    void watchPresence(std::function<void()> changed) override;
    // Plank's window moved, hid or showed itself: told to the presence watcher,
    // so that the cat follows at once rather than at the next periodic reading.
    void windowChanged() const;

    // The process that owns Plank's bus name; 0 when none.
    qint64 plankPid() const;

    // The settings this reader uses, from Plank's GSettings schema
    // (net.launchpad.plank.dock.settings at /net/launchpad/plank/docks/<dock>/);
    // none when that schema is not installed. A key the schema lacks keeps its
    // default here.
    struct Settings {
        QString position = QStringLiteral("bottom");
        int iconSize = 48;
        QStringList dockItems;
        QString theme = QStringLiteral("Default");
        bool zoomEnabled = false;
        int zoomPercent = 150;
    };
    std::optional<Settings> readSettings() const;

    static constexpr const char* settingsSchema = "net.launchpad.plank.dock.settings";

    static constexpr const char* service = "net.launchpad.plank";
    static constexpr const char* itemsInterface = "net.launchpad.plank.Items";

private:
    QString objectPath() const;
    QString settingsPath() const;
    // Plank's settings for this dock, made on first use; null without the schema.
    GSettings* settings() const;
    QString configDir() const;
    QStringList launcherUris(const Settings& settings) const;
    QStringList callList(const QString& method) const;

    LauncherEntryBadges* badges_;
    std::function<std::optional<DockWindow>()> dockWindow_;
    Options options_;
    QDBusConnection bus_;
    struct SettingsDeleter {
        void operator()(GSettings* s) const;
    };
    mutable std::unique_ptr<GSettings, SettingsDeleter> settings_;
    mutable bool settingsLookedUp_ = false;
    std::unique_ptr<QDBusServiceWatcher> presence_;
    std::function<void()> presenceChanged_;
    bool hidden_ = false;
    double zoom_ = 1.0;
};

} // namespace zovaz
