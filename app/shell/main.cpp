#include "app/shell/SingleInstance.h"
#include "app/shell/UnixSignals.h"
#include "platform/core/Defaults.h"

#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>

using namespace zovaz;

int main(int argc, char** argv) {
    // The overlay needs to place and stack its panels and follow the pointer,
    // which X11 (or XWayland) allows and Wayland does not.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zovaz"));
    QApplication::setApplicationDisplayName(QStringLiteral("Zovaz Dock"));
    QApplication::setQuitOnLastWindowClosed(false);

    SingleInstance instance(QStringLiteral("zovaz-") + qEnvironmentVariable("USER", QStringLiteral("user")));
    if (!instance.claim())
        return 0;

    UnixSignals signals_;
    QObject::connect(&signals_, &UnixSignals::quitRequested, &app, &QApplication::quit);

    Defaults defaults(Defaults::standardPath());
    Defaults::setShared(&defaults);

    QMenu menu;
    menu.addAction(QStringLiteral("Çıkış"), &app, &QApplication::quit);
    QSystemTrayIcon tray;
    tray.setIcon(QIcon::fromTheme(QStringLiteral("applications-games")));
    tray.setContextMenu(&menu);
    tray.setToolTip(QStringLiteral("Zovaz Dock"));
    if (QSystemTrayIcon::isSystemTrayAvailable())
        tray.show();

    const int rc = app.exec();
    defaults.flush();
    Defaults::setShared(nullptr);
    return rc;
}
