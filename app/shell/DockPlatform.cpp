#include "app/shell/DockPlatform.h"

#include "app/shell/AppTracker.h"
#include "platform/linux/LauncherEntryBadges.h"
#include "platform/linux/PlankDock.h"
#include "platform/linux/X11RunningApps.h"
#include "platform/sim/SimulatedDock.h"

#include <QGuiApplication>
#include <QScreen>

namespace zovaz {

DockPlatform::DockPlatform() = default;
DockPlatform::DockPlatform(DockPlatform&&) noexcept = default;
DockPlatform& DockPlatform::operator=(DockPlatform&&) noexcept = default;
DockPlatform::~DockPlatform() = default;

RunningApps& DockPlatform::runningApps() const { return *x11; }

namespace {

PlankDock::Options::PixelScreen pixelScreenAt(const QPoint& pixel) {
    // Qt keeps a screen's top-left corner where the X server has it and
    // divides the rest by the screen's own ratio: its pixels are the corner
    // and the size times the ratio.
    const QList<QScreen*> screens = QGuiApplication::screens();
    const QScreen* found = nullptr;
    for (const QScreen* s : screens) {
        const QRect g = s->geometry();
        const QSizeF pixels = QSizeF(g.size()) * s->devicePixelRatio();
        if (QRectF(g.topLeft(), pixels).contains(pixel)) {
            found = s;
            break;
        }
    }
    if (!found)
        found = QGuiApplication::primaryScreen();
    if (!found)
        return {};
    return {found->geometry().topLeft(), found->devicePixelRatio()};
}

} // namespace

DockPlatform DockPlatform::create() {
    DockPlatform p;
    p.x11 = std::make_unique<X11RunningApps>(AppTracker::ownDesktopId());
    const QString file = qEnvironmentVariable("ZOVAZ_DOCK_FILE");
    if (!file.isEmpty()) {
        p.dock = std::make_unique<SimulatedDock>(file);
        return p;
    }
    p.badges = std::make_unique<LauncherEntryBadges>();
    X11RunningApps* x11 = p.x11.get();
    PlankDock::Options options;
    options.screenAt = pixelScreenAt;
    // What the app starts itself (the Dock it restarts) is never a quit of the user's.
    options.started = [x11](qint64 pid) { x11->startedHere(pid); };
    auto plank = std::make_unique<PlankDock>(
        p.badges.get(), [x11] { return x11->dockWindow(); }, std::move(options));
    // Plank hiding or showing itself moves or reshapes its window.
    QObject::connect(x11, &X11RunningApps::dockWindowChanged, x11, [dock = plank.get()] { dock->windowChanged(); });
    p.dock = std::move(plank);
    return p;
}

} // namespace zovaz
