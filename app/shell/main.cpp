#include "app/activities/LifeServices.h"
#include "app/art/CatArtBinding.h"
#include "app/art/CatOverlayContent.h"
#include "app/art/DecorSprites.h"
#include "app/art/DockDecorLayer.h"
#include "app/art/IconPanelContent.h"
#include "app/art/OverlayLayers.h"
#include "app/art/PartnerSkins.h"
#include "app/art/Skins.h"
#include "app/art/SoundCenter.h"
#include "app/art/SoundOutputQt.h"
#include "app/cat/CatBrain.h"
#include "app/cat/SaveNotice.h"
#include "app/home/HomeView.h"
#include "app/house/HouseShell.h"
#include "app/life/UsageStats.h"
#include "app/life/WeatherService.h"
#include "app/localisation/L10n.h"
#include "app/localisation/PreferredLanguages.h"
#include "app/market/AccessoryCatalogue.h"
#include "app/partner/HttpPartnerTransport.h"
#include "app/partner/PartnerService.h"
#include "app/photo/CatPhoto.h"
#include "app/photo/PhotoAlbum.h"
#include "app/pixelkit/NamedImages.h"
#include "app/profile/Extras.h"
#include "app/profile/Profile.h"
#include "app/room/HouseState.h"
#include "app/roomview/RoomWindowView.h"
#include "app/shell/AppInfo.h"
#include "app/shell/AppTracker.h"
#include "app/shell/CatBrainShellCat.h"
#include "app/shell/DockAppIcon.h"
#include "app/shell/DockPlatform.h"
#include "app/shell/DockScanner.h"
#include "app/shell/DockShellHost.h"
#include "app/shell/MenuController.h"
#include "app/shell/NotificationWatch.h"
#include "app/shell/PartnerStateName.h"
#include "app/shell/ShellApp.h"
#include "app/shell/ShellWindowsQt.h"
#include "app/shell/SingleInstance.h"
#include "app/shell/TrayMenu.h"
#include "app/shell/UnixSignals.h"
#include "app/shell/Updater.h"
#include "platform/linux/DBusWidgetHost.h"
#include "platform/linux/DesktopColorScheme.h"
#include "platform/linux/EdsCalendar.h"
#include "platform/linux/GeoClueLocation.h"
#include "platform/linux/KeychainSecretStore.h"

#include "platform/core/Clock.h"
#include "platform/core/CommandLine.h"
#include "platform/core/Defaults.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Random.h"
#include "platform/core/Scheduler.h"
#include "platform/linux/MprisPlayers.h"
#include "platform/linux/QtClipboardWatch.h"
#include "platform/linux/QtNetworkWatch.h"
#include "platform/linux/QtWebGet.h"
#include "platform/linux/UPowerBattery.h"
#include "platform/linux/X11DesktopActivity.h"
#include "platform/linux/X11Display.h"
#include "platform/linux/X11FrontWindow.h"
#include "platform/linux/X11NotificationPopups.h"
#include "platform/linux/X11Panels.h"
#include "platform/linux/XdgAutostartLoginItem.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QScreen>
#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <random>

using namespace zovaz;

namespace {
// The calendar module is a package of its own (zovaz-calendar), installed on request.
QString calendarModuleMissing() {
    if (!EdsCalendar::moduleFile().isEmpty())
        return {};
    return L10n::translate(QStringLiteral("Takvim okunamıyor: takvim modülü kurulu değil; zovaz-calendar paketini kurun."));
}

// Saves what must survive when the process ends without returning from the
// event loop (the X server going away at logout ends it from inside Qt).
std::function<void()> gLastSave;
void lastSave() {
    if (auto f = std::exchange(gLastSave, nullptr))
        f();
}
} // namespace

int main(int argc, char** argv) {
    // Blocks of a quarter megabyte and more (a whole panel painted once, a
    // picture decoded for a window) come from the system and go back to it when
    // freed. Left to itself the allocator raises this bound to the largest block
    // freed so far, and the heap then keeps that memory for the rest of the run.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    // --help and --version are answered before anything opens the display, in
    // the terminal's language where the tables have it. A start without
    // arguments (as from the menu) prints nothing, and leaves the phrase table
    // unread until the cat first speaks in a language of its own.
    const auto say = [](const QString& base) {
        return L10n::translate(base, L10n::preferredLanguage(EnvironmentLanguages().preferredLanguages()));
    };
    QCommandLineParser options;
    if (argc > 1) {
        setCommandLineTranslation(say);
        options.setApplicationDescription(say(QStringLiteral("Zovaz Dock: Dock'ta yaşayan piksel sanatı bir kedi. Uygulama "
                                                             "çalışırken yeniden başlatmak ana penceresini açar.")));
    }
    if (const auto answered = answerCommandLine(options, argc, argv, QtOptions::gui))
        return *answered;
    // The overlay needs to place and stack its panels and follow the pointer,
    // which X11 (or XWayland) allows and Wayland does not.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    if (const auto display = unreachableX11Display(argc, argv)) {
        const QString why = L10n::fill(say(QStringLiteral("X ekranı açılamadı (%@); bir Wayland oturumu XWayland ister.")),
                                       {QStringLiteral("DISPLAY=") + QString::fromLocal8Bit(*display)});
        std::fprintf(stderr, "zovaz: %s\n", why.toLocal8Bit().constData());
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zovaz"));
    QApplication::setApplicationDisplayName(AppInfo::text(AppInfo::main(), AppInfo::displayNameKey));
    QApplication::setApplicationVersion(AppInfo::text(AppInfo::main(), AppInfo::shortVersionKey));
    QApplication::setQuitOnLastWindowClosed(false);

    // The instance's socket lives in a private folder (the session's runtime
    // folder): one app per login session, and no other user can take the name first.
    SingleInstance instance(SingleInstance::standardSocketPath());
    if (!instance.claim())
        return 0;

    UnixSignals signals_;
    QObject::connect(&signals_, &UnixSignals::quitRequested, &app, &QApplication::quit);

    Defaults defaults(Defaults::standardPath());
    Defaults::setShared(&defaults);
    // Start at login through the desktop's autostart folder; installed before
    // the profile is first read, since the profile asks it.
    // The entry names an installed program when there is one, so that it
    // outlives the build tree of a copy started from there.
    XdgAutostartLoginItem loginItem(QStringLiteral("zovaz"),
                                    XdgAutostartLoginItem::entryProgram(QCoreApplication::applicationFilePath(),
                                                                        QStandardPaths::findExecutable(QStringLiteral("zovaz"))));
    LoginItem::setShared(&loginItem);
    installSkinCatalogue();
    QtScheduler scheduler;

    // $ZOVAZ_SEED replays the cat's choices, for measurements and demos.
    bool seeded = false;
    const unsigned seed = qEnvironmentVariableIntValue("ZOVAZ_SEED", &seeded);
    Random random(seeded ? seed : std::random_device{}());
    QtSoundOutput sound;
    SoundCenter::setSharedOutput(&sound);

    // The cat is created with the controller, before the start-up: it has loaded
    // the saved cat when the start-up starts its timers.
    // The desktop widget (zovaz-widget) hears of new state files on the session bus.
    DBusWidgetHost widgetHost;
    // Copies made in other applications, which the cat notices.
    QtClipboardWatch clipboardWatch;
    CatBrain brain(CatServices{
        .clock = SteadyClock::shared(),
        .wallClock = &SystemClock::shared(),
        .scheduler = scheduler,
        .random = random,
        .defaults = &defaults,
        .widgetHost = &widgetHost,
        .stateFiles = StateFileLocations::standard(),
        .soundCue = [](CatState state) { SoundCenter::shared().playForState(state); },
        .clipboard = &clipboardWatch,
    });
    // $ZOVAZ_IDLE_SECONDS shortens the time without the user before the cat
    // goes to sleep (into its house), to try it out.
    if (const double idle = qEnvironmentVariable("ZOVAZ_IDLE_SECONDS").toDouble(); idle > 0)
        brain.setIdleAfter(idle);
    // The pointer check measures the furniture by the pieces' own pictures.
    CatBrainShellCat cat(brain, furniturePixelSize);
    // A failed save is said by the cat, once; settings that could not be read
    // at start are told by the home window (the welcome's first page).
    SaveNotice saveNotice(defaults, [&brain](const QString& text) { brain.say(text, 8); });
    Profile& profile = Profile::shared();
    // The Dock decorations take the pointer where they stand while they are edited.
    cat.setDockDecorItems([&brain, &profile] {
        std::vector<CatPose::Decor> out;
        for (const DockDecorPlacement& item :
             dockDecorItems(DockDecorSpan::of(brain.dock.minX, brain.dock.maxX), profile.dockDecor(), profile.dockDecorX())) {
            const QSizeF s = DockDecorView{item.decor, item.x, false}.size();
            out.push_back({item.x, s.width(), s.height()});
        }
        return out;
    });
    ShellHooks hooks;
    hooks.backgroundOnly = [&profile] { return profile.backgroundOnly(); };
    hooks.onboarded = [&profile] { return profile.onboarded(); };
    // The home window's state, made with its first view and kept past every
    // view (a closed window lets its view go); it outlives the windows.
    std::unique_ptr<HomeState> homeState;
    // The one frame beat: the cat's tick, the pointer check and the panels'
    // refreshes, in the order wired below; it sleeps while nothing changes.
    FrameLoop frames(scheduler, SteadyClock::shared());
    ShellApp shell(cat, scheduler, defaults, hooks, &frames);
    ShellController& controller = shell.controller();
    // Back in the taskbar, the app comes forward.
    profile.setBackgroundOnlyHandler([&shell](bool on) {
        const bool was = shell.desktop().backgroundOnly();
        shell.desktop().setBackgroundOnly(on);
        if (was && !on)
            shell.desktop().activate();
    });

    // The cat and its world, drawn from the model; it repaints what changed.
    brain.art = catArtFromSkins();
    brain.art.meow = [] { SoundCenter::shared().play(SoundCenter::Kind::meow, 1.0, 2); };
    CatOverlayContent catView(brain, profile, SteadyClock::shared());
    // What the cat measures of itself (where it fits on the notification
    // popups), at the size it is drawn.
    brain.art.pixelSize = [&catView] { return catView.view().drawnCatSize() / 64; };
    shell.setCatContent(&catView);
    // The Dock's icons that the cat bats and the yarn's thread, over the Dock.
    DesktopColorScheme colorScheme;
    IconPanelContent iconView(
        brain, SteadyClock::shared(), [](const QUrl& url, int side) { return dockAppIcon(url, side); },
        [&colorScheme] { return darkDesktop(colorScheme.prefersDark(), QGuiApplication::palette().color(QPalette::Window)); });
    shell.setIconContent(&iconView);
    // The banner and the buttons of the editing modes take presses wherever they are drawn.
    cat.setEditControls([&catView] { return catView.view().editControls(); });
    // A speech bubble of several lines makes the panel taller while it shows.
    cat.setBubbleRoom([&catView] { return catView.view().bubbleRoom(); });

    // The cat's house on the desktop; a click opens the room and calls the cat out.
    HouseShell house(shell.desktop(), profile, HouseState::shared(), brain, SteadyClock::shared(), scheduler,
                     [&controller] { controller.openRoomWindow(); });
    controller.hooks().startHouse = [&house] { house.controller().start(); };
    controller.hooks().placeHouse = [&house] { house.controller().placePanel(); };

    QObject::connect(&instance, &SingleInstance::reopenRequested, &app, [&controller] { controller.launchedAgain(); });

    // The Dock the cat lives on (Plank) and the running applications.
    DockPlatform dockPlatform = DockPlatform::create();
    // Base texts: shown in the language of the moment.
    DockHost dockHost = dockHostFor(controller, shell.desktop(), [&brain](const QString& text) { brain.say(text, 6); });
    dockHost.withdraw = [&brain](const QString& text) { brain.withdraw(text); };
    dockHost.answer = [&brain](const QString& text) { brain.notify(text, DockScanner::sideNoticeSeconds); };
    dockHost.withoutTray = [] { return !TrayMenu::trayAvailable(); };
    DockScanner dockScanner(*dockPlatform.dock, brain, scheduler, std::move(dockHost));
    AppTracker appTracker(dockPlatform.runningApps(), brain, dockScanner, SteadyClock::shared(), &profile);
    // A Dock that magnifies its icons lifts the cat as the pointer moves over it.
    if (dockPlatform.x11)
        shell.followPointerOverDock(*dockPlatform.x11);
    controller.hooks().rescanDock = [&dockScanner] { dockScanner.rescanDock(); };
    // The Dock's band is not part of the screen the cat walks on; without a Dock there is none.
    QObject::connect(&dockScanner, &DockScanner::scanned, &shell, [&dockScanner, &shell] {
        std::optional<QRect> band;
        for (const DockItem& it : dockScanner.dockCache()) {
            const QRect r = QRectF(it.minX, it.minYTop, it.maxX - it.minX, it.height).toAlignedRect();
            band = band ? band->united(r) : r;
        }
        shell.desktop().setDockFrame(band);
    });
    controller.hooks().snapshotRunningApps = [&appTracker] { appTracker.snapshotRunningApps(); };
    controller.hooks().observeApplications = [&appTracker] { appTracker.observeApplications(); };
    controller.hooks().runningAppsFollowed = [&appTracker] { return appTracker.followsChanges(); };

    // The pairing with a partner's cat: its credential in the Secret Service, the
    // server's address a setting ("partner.server").
    KeychainSecretStore secrets;
    HttpPartnerTransport partnerTransport([&defaults] { return PartnerService::serverAddress(defaults); });
    PartnerService& partner = PartnerService::shared();
    partner.wire(PartnerServices{SteadyClock::shared(), scheduler, defaults, secrets, partnerTransport,
                                 [&profile] { return profile.name(); }, [&profile] { return profile.skinID(); },
                                 [] { return Extras::shared().accessory(); }});
    PartnerCat::installLookups({partnerSheet, [](const QString& id) { return findAccessory(id) != nullptr; }});
    controller.hooks().restorePartner = [&partner, &brain] {
        partner.stateProvider = [&brain] { return partnerStateName(brain.state); };
        partner.onGift = [&brain](PartnerGift gift) { brain.receiveGift(gift); };
        partner.restore();
    };

    // The desktop's services the cat reacts to: the network, music players,
    // the battery, the front application's use, earned achievements, the streak.
    QtNetworkWatch networkWatch;
    MprisPlayers musicPlayers;
    UPowerBattery battery;
    X11DesktopActivity desktopActivity(dockPlatform.runningApps(), AppTracker::ownDesktopId());
    EdsCalendar calendar;
    if (profile.calendarOn() && EdsCalendar::moduleFile().isEmpty())
        qWarning("calendar: switched on, but the calendar module is not installed (the zovaz-calendar package)");
    // The front application and its full-screen window, for the app roles.
    X11FrontWindow frontWindow(dockPlatform.runningApps(), AppTracker::ownDesktopId());
    brain.setFrontWindows(&frontWindow);
    LifeServices life({.brain = brain,
                       .profile = profile,
                       .usage = UsageStats::shared(),
                       .clock = SystemClock::shared(), // calendar events are dates the user sees
                       .scheduler = scheduler,
                       .network = &networkWatch,
                       .music = &musicPlayers,
                       .battery = &battery,
                       .calendar = &calendar,
                       .desktop = &desktopActivity,
                       .meow = [] { SoundCenter::shared().play(SoundCenter::Kind::meow, 1.0, 2); }});
    // The notification daemon's popups, which the cat climbs onto.
    X11NotificationPopups notificationPopups([] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? screen->devicePixelRatio() : 1.0;
    });
    NotificationWatch notificationWatch(notificationPopups, brain, scheduler, SteadyClock::shared(),
                                        {[&controller] { return controller.catScreen(); },
                                         [&shell]() -> std::optional<double> {
                                             const auto screens = shell.desktop().screens();
                                             if (screens.empty())
                                                 return std::nullopt;
                                             return screens.front().frame.height();
                                         }});
    // The weather for the cat's weather visits (while the weather switch is
    // on): the position from GeoClue where it runs and lets us, else from an IP
    // lookup; the forecast from its server.
    QtWebGet web;
    GeoClueLocation location(QString(AppTracker::ownDesktopId()).remove(QStringLiteral(".desktop")));
    WeatherService weather({defaults, SystemClock::shared(), scheduler, web, &location});
    controller.hooks().startServices = [&life, &notificationWatch, &brain, &weather] {
        life.startServices();
        notificationWatch.start();
        brain.setWeatherFetch([&weather](std::function<void(std::optional<WeatherInfo>)> done) { weather.fetch(std::move(done)); });
    };
    controller.hooks().saveUsage = [] { UsageStats::shared().saveUsage(); };

    MenuController::Hooks menuHooks;
    menuHooks.canSendGift = [&partner] { return partner.canSendGift(); };
    menuHooks.sendGift = [&partner](PartnerGift gift) { partner.sendGift(gift); };
    menuHooks.moveDockToBottom = [&dockScanner] { dockScanner.moveDockToBottom(); };
    menuHooks.detectDock = [&dockScanner] { dockScanner.detectDock(); };
    menuHooks.quit = [] { QApplication::quit(); };
    menuHooks.withoutTray = [] { return !TrayMenu::trayAvailable(); };
    MenuController menu(brain, profile, partner, controller, menuHooks);
    TrayMenu tray([&menu] { return menu.state(); }, [&menu](MenuAction action, bool checked) { menu.trigger(action, checked); },
                  [](const QString& text) { return L10n::translate(text); });
    QObject::connect(&menu, &MenuController::changed, &tray, &TrayMenu::invalidate);
    // A right click on the house opens it too (the cat asleep inside shows nothing else).
    tray.openOnRightClick(house.controller());

    // Photos of the cat go to the album in the user's pictures folder, made on
    // first use; the rare moments take theirs by themselves.
    const PhotoDesk photoDesk{[]() -> PhotoAlbum& { return PhotoAlbum::shared(); }};
    installRarePhotos(photoDesk);

    // The home window's content, made when the window opens; a closed window
    // lets it go, and its state (the tab, the scroll, ...) waits for the next.
    QPointer<HomeView> homeView;
    // The cat's room, its editor and inventory.
    shell.windows().setRoomView([&profile]() -> QWidget* { return new RoomWindowView(profile, SteadyClock::shared()); });
    shell.windows().setHomeView([&]() -> QWidget* {
        std::optional<int> visible;
        if (QScreen* screen = QGuiApplication::primaryScreen())
            visible = screen->availableGeometry().height();
        if (!homeState)
            homeState = std::make_unique<HomeState>(profile, scheduler, defaults);
        homeView = new HomeView(
            HomeView::Services{
                .profile = profile,
                .extras = Extras::shared(),
                .brain = brain,
                .scheduler = scheduler,
                .defaults = defaults,
                .usage = UsageStats::shared(),
                .clock = SteadyClock::shared(),
                .moveDockToBottom = [&dockScanner](std::function<void(bool)> done) { dockScanner.moveDockToBottom(std::move(done)); },
                .openRoomWindow = [&controller] { controller.openRoomWindow(); },
                .toggleCatVisible = [&controller] { controller.toggleCatVisible(); },
                .setCalendarEnabled =
                    [&life](bool on, QString* error) {
                        if (life.setCalendarEnabled(on))
                            return true;
                        *error = calendarModuleMissing();
                        if (error->isEmpty())
                            *error = L10n::translate(QStringLiteral("Takvim okunamıyor: bu bilgisayarda takvim hizmeti yok."));
                        return false;
                    },
                .calendarMissing = calendarModuleMissing,
                .dockReadiness =
                    [&dockPlatform] {
                        const Dock& dock = *dockPlatform.dock;
                        if (dock.isRunning())
                            return DockReadiness::ready;
                        return dock.isInstalled() ? DockReadiness::notRunning : DockReadiness::notInstalled;
                    },
                .startDock = [&dockPlatform,
                              &dockScanner] { dockPlatform.dock->restart([&dockScanner](bool) { dockScanner.rescanDock(); }); },
                .takePhoto = [&brain, &photoDesk](bool sticker) { captureCatPhoto(brain, sticker, false, std::nullopt, photoDesk); },
                .album = &PhotoAlbum::shared(),
                .shortVersion = AppInfo::text(AppInfo::main(), AppInfo::shortVersionKey),
                .buildVersion = AppInfo::text(AppInfo::main(), AppInfo::buildVersionKey),
            },
            visible, nullptr, homeState.get());
        return homeView;
    });
    // Once a closed window's view is gone: its interface sheet (the overlay does
    // not draw from it; its crops stay cached) and the heap's free tail.
    // The market's room cards keep their small previews; the rooms they were
    // made from go too unless the room window shows one.
    shell.windows().setHomeReleased([&shell] {
        forgetNamedImage(QStringLiteral("ui_sheet"));
        if (const QWidget* room = shell.windows().roomWindow(); !room || !room->isVisible()) {
            forgetNamedImage(QStringLiteral("cat_rooms"));
            roomBackgroundCache().clear();
        }
        malloc_trim(0);
    });
    // The room's backgrounds: a sheet of fifteen 512-pixel rooms, more colours
    // than the compact form takes, drawn by the room window (the market only
    // reduces them to its cards' previews once).
    shell.windows().setRoomClosed([] {
        forgetNamedImage(QStringLiteral("cat_rooms"));
        roomBackgroundCache().clear();
        malloc_trim(0);
    });
    QObject::connect(&menu, &MenuController::showGuide, &app, [&homeState] {
        if (homeState)
            homeState->showHelpGuide();
    });

    // Each frame, in this order: the cat's tick, the pointer check (whether
    // the panels take the mouse, the hover), then the pictures of the cat's
    // panel, the icon panel and the house (ten times a second), so that a
    // frame shows the tick just taken.
    addCatToFrames(frames, brain);
    frames.add({[&controller] { controller.updateInteractivity(); },
                [&shell](double now) { return shell.pointerMovesReported() ? Clock::distantFuture : now; }});
    frames.add({[&catView] { catView.refresh(); }, [&catView](double now) { return catView.nextFrameAt(now); }});
    frames.add({[&iconView] { iconView.refresh(); }, [&iconView](double now) { return iconView.nextFrameAt(now); }});
    house.content().setOwnTimer(false);
    frames.add({[&house] { house.content().refresh(); }, [&house](double now) { return house.content().nextFrameAt(now); }, 0.1});

    shell.start();
    brain.startSaveTimer();
    frames.start();
    tray.show();
    // A right click on the cat opens the same menu (the only way in without a tray).
    tray.openOnRightClick(shell.catPanel());

    bool terminated = false;
    auto terminate = [&] {
        if (terminated)
            return;
        terminated = true;
        controller.aboutToQuit();
        defaults.flush();
    };
    gLastSave = terminate;
    std::atexit(lastSave);
    QObject::connect(&app, &QApplication::aboutToQuit, &app, terminate);
    // Logging out through a session manager: save while the session still waits.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app, [&](QSessionManager&) {
        controller.aboutToQuit();
        defaults.flush();
    });

    const int rc = app.exec();
    SoundCenter::setSharedOutput(nullptr);
    terminate();
    gLastSave = nullptr;
    Defaults::setShared(nullptr);
    LoginItem::setShared(nullptr);
    return rc;
}
