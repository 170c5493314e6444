#include "platform/linux/X11Panels.h"

#include "app/shell/OverlayContent.h"

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScreen>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>

namespace zovaz {

namespace {

xcb_connection_t* qtConnection() {
    if (auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
        return x11->connection();
    return nullptr;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    auto cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return a;
}

std::vector<xcb_rectangle_t> deviceRects(const QRegion& region, double dpr) {
    std::vector<xcb_rectangle_t> out;
    out.reserve(static_cast<size_t>(region.rectCount()));
    for (const QRect& r : region) {
        const int x0 = static_cast<int>(std::floor(r.x() * dpr));
        const int y0 = static_cast<int>(std::floor(r.y() * dpr));
        const int x1 = static_cast<int>(std::ceil((r.x() + r.width()) * dpr));
        const int y1 = static_cast<int>(std::ceil((r.y() + r.height()) * dpr));
        out.push_back({static_cast<int16_t>(x0), static_cast<int16_t>(y0), static_cast<uint16_t>(x1 - x0),
                       static_cast<uint16_t>(y1 - y0)});
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------- panel

X11OverlayPanel::X11OverlayPanel(X11Desktop& desktop, PanelRole role, const QRectF& frame)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint),
      desktop_(desktop), role_(role), composited_(desktop.composited()) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setWindowTitle(role == PanelRole::cat ? QStringLiteral("Zovaz Dock cat") : QStringLiteral("Zovaz Dock icons"));
    setGeometry(desktop_.toQt(frame));
    winId(); // the X window exists from here on
    setWindowProperties();
    applyBoundingShape();
    applyInputShape();
}

X11OverlayPanel::~X11OverlayPanel() { desktop_.forget(this); }

void X11OverlayPanel::setWindowProperties() {
    xcb_connection_t* c = qtConnection();
    if (!c)
        return;
    const xcb_window_t w = static_cast<xcb_window_t>(winId());
    // A dock-type window: no decoration, no focus, no taskbar entry for most window managers.
    const xcb_atom_t type = atom(c, "_NET_WM_WINDOW_TYPE_DOCK");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &type);
    // Every desktop, no taskbar, no pager, above normal windows. Set before the window
    // is mapped, the window manager reads them when it takes the window.
    const xcb_atom_t states[] = {atom(c, "_NET_WM_STATE_STICKY"), atom(c, "_NET_WM_STATE_SKIP_TASKBAR"),
                                 atom(c, "_NET_WM_STATE_SKIP_PAGER"), atom(c, "_NET_WM_STATE_ABOVE")};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 4, states);
    const uint32_t allDesktops = 0xFFFFFFFF;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom(c, "_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 32, 1,
                        &allDesktops);
    xcb_flush(c);
}

void X11OverlayPanel::setContent(OverlayContent* content) {
    if (content_)
        disconnect(content_, nullptr, this, nullptr);
    content_ = content;
    if (content_) {
        content_->setPanelSize(size());
        connect(content_, &OverlayContent::needsDisplay, this, [this](const QRegion& r) { update(r); });
    }
    update();
}

OverlayContent* X11OverlayPanel::content() const { return content_; }

void X11OverlayPanel::setComposited(bool composited) {
    if (composited == composited_)
        return;
    composited_ = composited;
    shape_ = QRegion();
    applyBoundingShape();
    update(); // repaint everything once to cut the shape again
}

QRectF X11OverlayPanel::frame() const { return desktop_.fromQt(geometry()); }

void X11OverlayPanel::setFrame(const QRectF& f) {
    const QRect g = desktop_.toQt(f);
    if (g != geometry())
        setGeometry(g);
}

void X11OverlayPanel::setLevel(int level) {
    level_ = level;
    desktop_.restack();
}

void X11OverlayPanel::setIgnoresMouseEvents(bool ignores) {
    if (ignores == ignoresMouse_)
        return;
    ignoresMouse_ = ignores;
    applyInputShape();
}

void X11OverlayPanel::orderFront() {
    show();
    desktop_.restack();
}

void X11OverlayPanel::orderOut() { hide(); }

void X11OverlayPanel::applyInputShape() {
    xcb_connection_t* c = qtConnection();
    if (!c)
        return;
    const xcb_window_t w = static_cast<xcb_window_t>(winId());
    if (ignoresMouse_)
        xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, w, 0, 0, 0, nullptr);
    else
        xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, w, 0, 0, XCB_PIXMAP_NONE);
    xcb_flush(c);
}

void X11OverlayPanel::applyBoundingShape() {
    xcb_connection_t* c = qtConnection();
    if (!c)
        return;
    const xcb_window_t w = static_cast<xcb_window_t>(winId());
    if (composited_) {
        xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, w, 0, 0, XCB_PIXMAP_NONE);
    } else {
        const auto rects = deviceRects(shape_, devicePixelRatioF());
        xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED, w, 0, 0,
                             static_cast<uint32_t>(rects.size()), rects.data());
    }
    xcb_flush(c);
}

void X11OverlayPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (content_)
        content_->setPanelSize(size());
    if (!composited_) {
        shape_ &= QRegion(rect());
        applyBoundingShape();
    }
}

void X11OverlayPanel::paintEvent(QPaintEvent* event) {
    const QRegion dirty = event->region();
    const QRect box = dirty.boundingRect();
    for (const QRect& r : dirty)
        paintedPixels_ += static_cast<quint64>(r.width()) * static_cast<quint64>(r.height());
    QPainter p(this);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    if (composited_) {
        p.fillRect(box, Qt::transparent);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        if (content_)
            content_->paint(p, dirty);
        return;
    }
    // Without a compositor the window shows exactly its bounding shape: paint the
    // changed part aside, learn which pixels it covers, and cut the shape from that.
    const double dpr = devicePixelRatioF();
    const QSize pixels = box.size() * dpr;
    if (scratch_.width() < pixels.width() || scratch_.height() < pixels.height())
        scratch_ = QImage(pixels.expandedTo(scratch_.size()), QImage::Format_ARGB32_Premultiplied);
    // A view of the top-left part of the reused buffer, no copy.
    QImage scratch(scratch_.bits(), pixels.width(), pixels.height(), scratch_.bytesPerLine(),
                   QImage::Format_ARGB32_Premultiplied);
    scratch.setDevicePixelRatio(dpr);
    scratch.fill(Qt::transparent);
    if (content_) {
        QPainter ip(&scratch);
        ip.translate(-box.topLeft());
        ip.setClipRegion(dirty);
        content_->paint(ip, dirty);
    }
    p.drawImage(box.topLeft(), scratch);
    QRegion drawn = drawnRegion(scratch);
    if (dpr != 1.0) {
        QRegion scaled;
        for (const QRect& r : drawn) {
            const int x0 = int(std::floor(r.x() / dpr)), y0 = int(std::floor(r.y() / dpr));
            const int x1 = int(std::ceil((r.x() + r.width()) / dpr)), y1 = int(std::ceil((r.y() + r.height()) / dpr));
            scaled += QRect(x0, y0, x1 - x0, y1 - y0);
        }
        drawn = scaled;
    }
    const QRegion shape = (shape_ - dirty) | (drawn.translated(box.topLeft()) & dirty);
    if (!shapeKnown_ || shape != shape_) {
        shape_ = shape;
        shapeKnown_ = true;
        applyBoundingShape();
    }
}

void X11OverlayPanel::mousePressEvent(QMouseEvent* e) {
    if (content_)
        content_->mousePressed(e->position());
}
void X11OverlayPanel::mouseMoveEvent(QMouseEvent* e) {
    if (content_)
        content_->mouseMoved(e->position());
}
void X11OverlayPanel::mouseReleaseEvent(QMouseEvent* e) {
    if (content_)
        content_->mouseReleased(e->position());
}

// ---------------------------------------------------------------- desktop

X11Desktop::X11Desktop(QObject* parent) : QObject(parent) {
    for (QScreen* s : QGuiApplication::screens())
        watchScreen(s);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* s) {
        watchScreen(s);
        if (screensChanged_)
            screensChanged_();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, [this](QScreen*) {
        if (screensChanged_)
            screensChanged_();
    });
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, [this](QScreen*) {
        if (screensChanged_)
            screensChanged_();
    });
}

X11Desktop::~X11Desktop() = default;

void X11Desktop::watchScreen(QScreen* s) {
    auto changed = [this] {
        if (screensChanged_)
            screensChanged_();
    };
    connect(s, &QScreen::geometryChanged, this, changed);
    connect(s, &QScreen::availableGeometryChanged, this, changed);
}

double X11Desktop::firstScreenBottom() const {
    const QScreen* primary = QGuiApplication::primaryScreen();
    return primary ? primary->geometry().y() + primary->geometry().height() : 0;
}

QRect X11Desktop::toQt(const QRectF& f) const {
    const double h = firstScreenBottom();
    return QRectF(f.x(), h - (f.y() + f.height()), f.width(), f.height()).toAlignedRect();
}

QRectF X11Desktop::fromQt(const QRect& r) const {
    const double h = firstScreenBottom();
    return {double(r.x()), h - (r.y() + r.height()), double(r.width()), double(r.height())};
}

QPointF X11Desktop::fromQtPoint(const QPoint& p) const {
    // The centre of the pixel under the pointer, so it falls inside half-open rectangles.
    return {p.x() + 0.5, firstScreenBottom() - p.y() - 0.5};
}

std::optional<std::uint32_t> X11Desktop::displayID(const QString& name) {
    if (name.isEmpty())
        return std::nullopt;
    std::uint32_t h = 2166136261u;
    for (unsigned char ch : name.toUtf8()) {
        h ^= ch;
        h *= 16777619u;
    }
    return h == 0 ? 1u : h;
}

std::vector<ScreenInfo> X11Desktop::screens() const {
    std::vector<ScreenInfo> out;
    QList<QScreen*> list = QGuiApplication::screens();
    if (QScreen* primary = QGuiApplication::primaryScreen()) {
        list.removeAll(primary);
        list.prepend(primary);
    }
    for (QScreen* s : list)
        out.push_back({fromQt(s->geometry()), fromQt(s->availableGeometry()), displayID(s->name())});
    return out;
}

QPointF X11Desktop::mouseLocation() const {
    // Asking the X server is a round trip; thirty checks a second of a pointer
    // that does not move would wake the server for nothing. A pointer moved by
    // a program (a warp) makes no motion report: it is seen within 0.2 s.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (!motionReported_ || pointerStale_ || now - pointerAt_ >= 200) {
        pointer_ = QCursor::pos();
        pointerStale_ = false;
        pointerAt_ = now;
        ++pointerQueries_;
    }
    return fromQtPoint(pointer_);
}

std::unique_ptr<OverlayPanel> X11Desktop::createPanel(PanelRole role, const QRectF& frame) {
    auto panel = std::make_unique<X11OverlayPanel>(*this, role, frame);
    panels_.push_back(panel.get());
    return panel;
}

void X11Desktop::forget(X11OverlayPanel* panel) { panels_.erase(std::remove(panels_.begin(), panels_.end(), panel), panels_.end()); }

void X11Desktop::setBackgroundOnly(bool backgroundOnly) { backgroundOnly_ = backgroundOnly; }

void X11Desktop::activate() {
    // X11 activates windows, not applications: the windows seam raises and
    // activates the window it shows.
}

void X11Desktop::observeScreenChanges(std::function<void()> changed) { screensChanged_ = std::move(changed); }

void X11Desktop::setComposited(bool composited) {
    if (composited == composited_)
        return;
    composited_ = composited;
    for (auto* p : panels_)
        p->setComposited(composited);
    Q_EMIT compositedChanged(composited);
}

void X11Desktop::restack() {
    std::vector<X11OverlayPanel*> order = panels_;
    std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->level() < b->level(); });
    for (auto* p : order)
        if (p->QWidget::isVisible())
            p->raise();
}

bool X11Desktop::pointerOverOwnInput() const {
    const QPoint pos = QCursor::pos();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || !w->frameGeometry().contains(pos))
            continue;
        if (auto* panel = qobject_cast<X11OverlayPanel*>(w)) {
            if (panel->ignoresMouseEvents())
                continue;
            if (!panel->composited() && !panel->shape().contains(panel->mapFromGlobal(pos)))
                continue;
        }
        return true;
    }
    return false;
}

} // namespace zovaz
