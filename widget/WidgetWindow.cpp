#include "widget/WidgetWindow.h"

#include <QBitmap>
#include <QContextMenuEvent>
#include <QDBusConnection>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace zovaz::widget {

namespace {

xcb_connection_t* qtConnection() {
    if (auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
        return x11->connection();
    return nullptr;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    auto cookie = xcb_intern_atom(c, 0, uint16_t(strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return a;
}

// A compositing manager owns the selection _NET_WM_CM_S0 while it runs.
bool compositing() {
    xcb_connection_t* c = qtConnection();
    if (!c)
        return false;
    auto* reply = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom(c, "_NET_WM_CM_S0")), nullptr);
    const bool owned = reply && reply->owner != XCB_NONE;
    free(reply);
    return owned;
}

// How long after a state file changes the widget reads it: the app replaces
// both copies one after the other.
constexpr int fileSettleMs = 250;
constexpr int positionSettleMs = 500;
constexpr int screenMargin = 24;

} // namespace

WidgetWindow::WidgetWindow(Provider::Clock clock, Provider provider, QString settingsPath)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint | Qt::NoDropShadowWindowHint |
                           Qt::WindowDoesNotAcceptFocus),
      clock_(std::move(clock)), provider_(std::move(provider)), settingsPath_(std::move(settingsPath)),
      settings_(WidgetSettings::load(settingsPath_)) {
    setWindowTitle(QString::fromUtf8(ZovozerStatsWidget::displayName));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    composited_ = compositing();
    if (composited_)
        setAttribute(Qt::WA_TranslucentBackground); // the rounded corners blend with the desktop
    applySize();
    placeOnScreen();
    winId(); // the X window exists from here on
    setDesktopProperties();

    next_.setSingleShot(true);
    connect(&next_, &QTimer::timeout, this, &WidgetWindow::advance);
    fileSettled_.setSingleShot(true);
    fileSettled_.setInterval(fileSettleMs);
    connect(&fileSettled_, &QTimer::timeout, this, &WidgetWindow::reload);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { fileSettled_.start(); });
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] { fileSettled_.start(); });
    positionSettled_.setSingleShot(true);
    positionSettled_.setInterval(positionSettleMs);
    connect(&positionSettled_, &QTimer::timeout, this, [this] {
        settings_.position = pos();
        settings_.save(settingsPath_);
    });

    auto bus = QDBusConnection::sessionBus();
    listening_ = bus.isConnected() && bus.connect(QString(), QString::fromLatin1(reloadPath), QString::fromLatin1(reloadInterface),
                                                  QString::fromLatin1(reloadMember), this, SLOT(reload()));
    reload();
}

StatEntry WidgetWindow::currentEntry() const { return timeline_.entryAt(clock_()); }

void WidgetWindow::reload() {
    fileSettled_.stop();
    timeline_ = provider_.timeline();
    ++reloads_;
    watchStateFiles();
    scheduleNext();
    update();
    Q_EMIT reloaded();
}

void WidgetWindow::advance() {
    // The reload moment has passed, or the clock was set back before the
    // timeline began: a new timeline from now.
    const double now = clock_();
    if (now >= timeline_.reloadAfter || (!timeline_.entries.isEmpty() && now < timeline_.entries.front().date)) {
        reload();
        return;
    }
    update();
    scheduleNext();
}

void WidgetWindow::scheduleNext() {
    const double now = clock_();
    double next = timeline_.reloadAfter;
    for (const StatEntry& e : timeline_.entries)
        if (e.date > now) {
            next = std::min(next, e.date);
            break;
        }
    const double ms = std::clamp((next - now) * 1000, 0.0, 3600.0 * 1000);
    next_.start(int(std::ceil(ms)));
}

void WidgetWindow::watchStateFiles() {
    // A replaced file is a new file: its folder is watched for that, and the
    // file itself for writes in place. Folders that appear later are picked up
    // on the next reload.
    QStringList paths;
    for (const StatCandidate& c : statCandidates()) {
        const QFileInfo file(c.path);
        if (file.absoluteDir().exists())
            paths << file.absolutePath();
        if (file.isFile())
            paths << file.absoluteFilePath();
    }
    paths.removeDuplicates();
    const QStringList watched = watcher_.files() + watcher_.directories();
    QStringList fresh;
    for (const QString& p : paths)
        if (!watched.contains(p))
            fresh << p;
    if (!fresh.isEmpty())
        watcher_.addPaths(fresh);
}

void WidgetWindow::setFamily(WidgetFamily family) {
    if (family == settings_.family)
        return;
    settings_.family = family;
    applySize();
    // It grows to the right and down from where it stands: near the screen's
    // edge the larger size would run off it.
    keepOnScreen();
    settings_.save(settingsPath_);
    update();
}

void WidgetWindow::keepOnScreen() {
    QScreen* screen = QGuiApplication::screenAt(geometry().center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QPoint at(std::clamp(x(), area.left(), std::max(area.left(), area.right() + 1 - width())),
                    std::clamp(y(), area.top(), std::max(area.top(), area.bottom() + 1 - height())));
    if (at != pos()) {
        move(at);
        settings_.position = at;
    }
}

void WidgetWindow::applySize() {
    setFixedSize(familySize(settings_.family));
    if (!composited_) {
        // Without a compositor the corners are cut out of the window itself.
        QBitmap shape(size());
        shape.fill(Qt::color0);
        QPainter p(&shape);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::color1);
        p.drawRoundedRect(QRectF(rect()), ZovozerStatsWidget::cornerRadius, ZovozerStatsWidget::cornerRadius);
        p.end();
        setMask(shape);
    }
}

void WidgetWindow::placeOnScreen() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (settings_.position) {
        // Still on a screen: there it stands.
        const QRect wanted(*settings_.position, size());
        for (QScreen* s : QGuiApplication::screens())
            if (s->geometry().intersected(wanted).width() >= width() / 2 && s->geometry().intersected(wanted).height() >= height() / 2) {
                move(*settings_.position);
                keepOnScreen();
                return;
            }
    }
    if (screen) {
        const QRect area = screen->availableGeometry();
        move(area.right() + 1 - width() - screenMargin, area.top() + screenMargin);
    }
}

void WidgetWindow::setDesktopProperties() {
    xcb_connection_t* c = qtConnection();
    if (!c)
        return;
    const auto w = xcb_window_t(winId());
    // On every desktop, out of the taskbar and the pager, below the other
    // windows. Written before the window is mapped; Qt keeps the states it
    // does not manage when it maps it.
    const xcb_atom_t states[] = {atom(c, "_NET_WM_STATE_STICKY"), atom(c, "_NET_WM_STATE_SKIP_TASKBAR"),
                                 atom(c, "_NET_WM_STATE_SKIP_PAGER"), atom(c, "_NET_WM_STATE_BELOW")};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 4, states);
    const uint32_t allDesktops = 0xFFFFFFFF;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom(c, "_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 32, 1, &allDesktops);
    xcb_flush(c);
}

void WidgetWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const WidgetTheme theme = WidgetTheme::matching(palette().color(QPalette::Window));
    if (!composited_)
        p.fillRect(rect(), theme.background); // the shape cuts the corners
    const StatEntry entry = currentEntry();
    StatsWidgetView{settings_.family, entry, entryLanguage(entry), theme}.paint(p, composited_);
}

void WidgetWindow::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    // The window manager moves it where there is one; else it is moved here.
    if (windowHandle() && windowHandle()->startSystemMove())
        return;
    dragOffset_ = e->globalPosition().toPoint() - pos();
}

void WidgetWindow::mouseMoveEvent(QMouseEvent* e) {
    if (dragOffset_)
        move(e->globalPosition().toPoint() - *dragOffset_);
}

void WidgetWindow::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton)
        dragOffset_.reset();
}

void WidgetWindow::contextMenuEvent(QContextMenuEvent* e) {
    const QString language = entryLanguage(currentEntry());
    QMenu menu(this);
    for (const auto& [family, key] : {std::pair{WidgetFamily::systemSmall, "Küçük"}, std::pair{WidgetFamily::systemMedium, "Orta"}}) {
        QAction* a = menu.addAction(widgetText(QString::fromUtf8(key), language));
        a->setCheckable(true);
        a->setChecked(settings_.family == family);
        connect(a, &QAction::triggered, this, [this, f = family] { setFamily(f); });
    }
    menu.addSeparator();
    connect(menu.addAction(widgetText(QStringLiteral("Kaldır"), language)), &QAction::triggered, qApp, &QCoreApplication::quit);
    menu.exec(e->globalPos());
}

void WidgetWindow::moveEvent(QMoveEvent*) {
    if (isVisible())
        positionSettled_.start();
}

void WidgetWindow::changeEvent(QEvent* e) {
    if (e->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(e);
}

} // namespace zovaz::widget
