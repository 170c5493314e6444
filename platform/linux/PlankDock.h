#pragma once

#include "app/shell/Dock.h"

#include <QDBusConnection>
#include <QRect>
#include <QStringList>

#include <functional>
#include <optional>

namespace zovaz {

class LauncherEntryBadges;

// The dock on Linux: Plank. Its items come from its D-Bus interface
// (net.launchpad.plank.Items: the applications it shows and each item's hover
// anchor), its order and launchers from its own settings and launcher files,
// its position and icon size from GSettings (read and written through the
// `gsettings` program with fixed arguments), the vertical placement of the
// icons from the dock window's geometry, and the badges from the LauncherEntry
// signals the applications send.
class PlankDock final : public Dock {
public:
    struct Options {
        QString dockName = QStringLiteral("dock1");
        QString gsettingsProgram = QStringLiteral("gsettings");
        QString plankProgram = QStringLiteral("plank");
        // Plank's configuration folder; empty for $XDG_CONFIG_HOME/plank.
        QString configDir;
        // How long one D-Bus call or settings read may take.
        int timeoutMs = 500;
    };

    // `badges` may be null (no badges). `dockWindow` answers the dock window's
    // frame in X11 root coordinates, when it can be found.
    PlankDock(LauncherEntryBadges* badges, std::function<std::optional<QRect>()> dockWindow);
    PlankDock(LauncherEntryBadges* badges, std::function<std::optional<QRect>()> dockWindow, Options options,
              const QDBusConnection& bus = QDBusConnection::sessionBus());

    bool isRunning() const override;
    std::optional<QString> orientation() const override;
    bool mayRead(bool prompt) override { return true; } // D-Bus needs no grant
    std::vector<DockItem> readItems() override;
    bool setOrientation(const QString& position) override;
    bool restart() override;
    void openSettings() override;
    QString explanation() const override;

    // The process that owns Plank's bus name; 0 when none.
    qint64 plankPid() const;

    // The settings this reader uses, parsed from `gsettings list-recursively`.
    struct Settings {
        QString position = QStringLiteral("bottom");
        int iconSize = 48;
        QStringList dockItems;
        QString theme = QStringLiteral("Default");
    };
    std::optional<Settings> readSettings() const;
    static std::optional<Settings> parseSettings(const QString& listing);

    static constexpr const char* service = "net.launchpad.plank";
    static constexpr const char* itemsInterface = "net.launchpad.plank.Items";

private:
    QString objectPath() const;
    QString schemaPath() const;
    QString configDir() const;
    QStringList launcherUris(const Settings& settings) const;
    QStringList callList(const QString& method) const;

    LauncherEntryBadges* badges_;
    std::function<std::optional<QRect>()> dockWindow_;
    Options options_;
    QDBusConnection bus_;
};

} // namespace zovaz
