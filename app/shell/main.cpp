#include "app/shell/AppInfo.h"
#include "app/shell/PlaceholderCatContent.h"
#include "app/shell/ShellApp.h"
#include "app/shell/ShellWindowsQt.h"
#include "app/shell/SingleInstance.h"
#include "app/shell/StandInCat.h"
#include "app/shell/TrayMenu.h"
#include "app/shell/UnixSignals.h"
#include "app/shell/Updater.h"
#include "platform/core/Clock.h"
#include "platform/core/Defaults.h"
#include "platform/core/Scheduler.h"

#include <QApplication>

#include <cstdlib>

using namespace zovaz;

namespace {
// Saves what must survive when the process ends without returning from the
// event loop (the X server going away at logout ends it from inside Qt).
std::function<void()> gLastSave;
void lastSave() {
    if (auto f = std::exchange(gLastSave, nullptr))
        f();
}
} // namespace

int main(int argc, char** argv) {
    // The overlay needs to place and stack its panels and follow the pointer,
    // which X11 (or XWayland) allows and Wayland does not.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zovaz"));
    QApplication::setApplicationDisplayName(AppInfo::text(AppInfo::main(), AppInfo::bundleNameKey));
    QApplication::setApplicationVersion(AppInfo::text(AppInfo::main(), AppInfo::shortVersionKey));
    QApplication::setQuitOnLastWindowClosed(false);

    SingleInstance instance(QStringLiteral("zovaz-") + qEnvironmentVariable("USER", QStringLiteral("user")));
    if (!instance.claim())
        return 0;

    UnixSignals signals_;
    QObject::connect(&signals_, &UnixSignals::quitRequested, &app, &QApplication::quit);

    Defaults defaults(Defaults::standardPath());
    Defaults::setShared(&defaults);
    QtScheduler scheduler;

    StandInCat cat(scheduler, SystemClock::shared());
    ShellApp shell(cat, scheduler, defaults);
    PlaceholderCatContent catView([&cat] { return cat.pose(); }, [&cat] { cat.pet(); });
    QObject::connect(&cat, &StandInCat::changed, &catView, &PlaceholderCatContent::refresh);
    shell.setCatContent(&catView);
    AppDelegate& delegate = shell.delegate();

    QObject::connect(&instance, &SingleInstance::reopenRequested, &app, [&delegate] {
        delegate.applicationShouldHandleReopen();
    });

    TrayMenu tray(
        [] {
            MenuState s;
            s.name = QStringLiteral("ZOVAZ");
            s.updaterReady = Updater::shared().isReady();
            return s;
        },
        [&](MenuAction action, bool) {
            switch (action) {
            case MenuAction::pet: cat.pet(); break;
            case MenuAction::openHome: delegate.openHomeWindow(); break;
            case MenuAction::openRoom: delegate.openRoomWindow(); break;
            case MenuAction::toggleCatVisible: delegate.toggleCatVisible(); break;
            case MenuAction::guide: delegate.openHomeWindow(); break;
            case MenuAction::checkForUpdates: Updater::checkForUpdatesAction([] {}); break;
            case MenuAction::quit: QApplication::quit(); break;
            default: break;
            }
        });

    shell.start();
    tray.show();

    bool terminated = false;
    auto terminate = [&] {
        if (terminated)
            return;
        terminated = true;
        delegate.applicationWillTerminate();
        defaults.flush();
    };
    gLastSave = terminate;
    std::atexit(lastSave);
    QObject::connect(&app, &QApplication::aboutToQuit, &app, terminate);
    // Logging out through a session manager: save while the session still waits.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app, [&](QSessionManager&) {
        delegate.applicationWillTerminate();
        defaults.flush();
    });

    const int rc = app.exec();
    terminate();
    gLastSave = nullptr;
    Defaults::setShared(nullptr);
    return rc;
}
