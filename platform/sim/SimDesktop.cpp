/*
 * Records what is done to a simulated desktop, either as a log line or as a counter. Log lines
 * show the order of events between objects that share one list; setting a panel's frame, layer or
 * mouse handling is only counted, and so is activate(). Callbacks are stored when observation
 * starts and run later, when a script plays the event.
 */
#include "platform/sim/SimDesktop.h"

namespace zovaz {

namespace {
QString roleName(PanelRole r) {
    switch (r) {
    case PanelRole::cat: return QStringLiteral("cat");
    case PanelRole::icon: return QStringLiteral("icon");
    case PanelRole::house: return QStringLiteral("house");
    }
    // Reached only by a value outside the enumerators. With no default label, a compiler can warn
    // when a new role lacks its case.
    return {};
}
void write(QStringList* log, const QString& s) {
    // A null log turns off the recording alone; state and counters work as before.
    if (log)
        log->append(s);
}
} // namespace

void SimPanel::note(const QString& what) { write(log_, roleName(role) + QLatin1Char(' ') + what); }
void SimPanel::setFrame(const QRectF& f) {
    frame_ = f;
    // Counts calls, not changes: setting the same frame twice adds 2.
    ++frameSets;
}
void SimPanel::setLayer(int layer) {
    layer_ = layer;
    ++layerSets;
}
void SimPanel::setIgnoresMouseEvents(bool ignores) {
    ignores_ = ignores;
    ++mouseSets;
}
void SimPanel::mapRaised() {
    visible_ = true;
    note(QStringLiteral("front"));
}
void SimPanel::unmap() {
    visible_ = false;
    note(QStringLiteral("out"));
}

std::unique_ptr<OverlayPanel> SimDesktop::createPanel(PanelRole role, const QRectF& frame) {
    // The panel writes to `log` through this pointer, so the desktop must outlive it. The first
    // frame goes in through the constructor and leaves `frameSets` at 0.
    auto p = std::make_unique<SimPanel>(role, frame, &log);
    panels.push_back(p.get());
    log.append(QStringLiteral("panel ") + roleName(role));
    return p;
}
void SimDesktop::setBackgroundOnly(bool b) {
    backgroundOnly = b;
    log.append(QStringLiteral("backgroundOnly %1").arg(b));
}
void SimDesktop::activate() { ++activations; }
void SimDesktop::observeScreenChanges(std::function<void()> changed) {
    screensChanged = std::move(changed);
    log.append(QStringLiteral("observe screens"));
}
void SimDesktop::changeScreens(std::vector<ScreenInfo> s) {
    // Replaced before the callback, so an observer that calls screens() gets the new list.
    screenList = std::move(s);
    if (screensChanged)
        screensChanged();
}

void SimSleepWatcher::start(std::function<void()> willSleep, std::function<void()> didWake) {
    willSleep_ = std::move(willSleep);
    didWake_ = std::move(didWake);
    write(log_, QStringLiteral("observe sleep and wake"));
}

bool SimClickMonitor::start(std::function<void()> leftMouseDown) {
    write(log_, QStringLiteral("click monitor"));
    // A refused attempt is already in the log, but its handler is dropped, so click() does
    // nothing.
    if (!allowed_)
        return false;
    handler_ = std::move(leftMouseDown);
    return true;
}

bool SimWindows::showHomeWindow() {
    // False tells the caller that there is no window to show yet. A refused show, a create and
    // another show leave `homeShown` at 2.
    if (!homeExists)
        return false;
    ++homeShown;
    return true;
}
void SimWindows::createHomeWindow() {
    homeExists = true;
    ++homeShown;
    write(log_, QStringLiteral("home window"));
}
void SimWindows::openRoomWindow() {
    ++roomOpened;
    write(log_, QStringLiteral("room window"));
}

} // namespace zovaz
