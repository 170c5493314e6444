#include "platform/linux/X11Panels.h"

#include "platform/core/OverlayContent.h"
#include "platform/linux/X11ShmRing.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/render.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zovaz {

namespace {

xcb_connection_t* qtConnection() {
    // Qt keeps one connection for the application's life; asking for it goes
    // through a dynamic cast, once a frame and more.
    static xcb_connection_t* connection = nullptr;
    if (!connection)
        if (auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
            connection = x11->connection();
    return connection;
}

// What the panels ask of the server within one turn of the event loop (the
// pointer check's input shape, the cat's picture, the icons', the house's)
// goes out in one write when the loop turn ends: one system call, and one
// wake-up of the server, a frame instead of one for each.
bool panelRequestsUnsent = false;

void sendPanelRequestsAtTurnEnd() {
    auto* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher) { // no event loop to wait for
        if (xcb_connection_t* c = qtConnection())
            xcb_flush(c);
        return;
    }
    panelRequestsUnsent = true;
    // Hooked once on the thread's dispatcher (again should it be replaced).
    static QPointer<QAbstractEventDispatcher> hooked;
    if (hooked == dispatcher)
        return;
    hooked = dispatcher;
    const auto send = [] {
        if (!panelRequestsUnsent)
            return;
        panelRequestsUnsent = false;
        if (xcb_connection_t* c = qtConnection())
            xcb_flush(c);
    };
    // Before the loop sleeps, and when a loop that does not sleep (one
    // spinning the events by hand) takes its next turn.
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher, send);
    QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, dispatcher, send);
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    auto cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return a;
}

// A rectangle of points in device pixels: every pixel it touches.
// The smallest rectangle of `area` (in both images' pixels, same format and
// size) where `now` differs from `before`; empty when nothing does.
QRect changedPixels(const QImage& now, const QImage& before, const QRect& area) {
    const QRect a = area.intersected(now.rect());
    if (a.isEmpty())
        return {};
    const size_t rowBytes = size_t(a.width()) * 4;
    auto row = [&](const QImage& img, int y) { return img.constScanLine(y) + size_t(a.x()) * 4; };
    int top = a.top(), bottom = a.bottom();
    while (top <= bottom && std::memcmp(row(now, top), row(before, top), rowBytes) == 0)
        ++top;
    if (top > bottom)
        return {};
    while (std::memcmp(row(now, bottom), row(before, bottom), rowBytes) == 0)
        --bottom;
    int left = a.right(), right = a.left();
    for (int y = top; y <= bottom; ++y) {
        const auto* p = reinterpret_cast<const quint32*>(now.constScanLine(y));
        const auto* q = reinterpret_cast<const quint32*>(before.constScanLine(y));
        for (int x = a.left(); x < left; ++x)
            if (p[x] != q[x]) {
                left = x;
                break;
            }
        for (int x = a.right(); x > right; --x)
            if (p[x] != q[x]) {
                right = x;
                break;
            }
    }
    left = std::min(left, right);
    right = std::max(left, right);
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

QRect toDevice(const QRect& r, double dpr) {
    const int x0 = static_cast<int>(std::floor(r.x() * dpr));
    const int y0 = static_cast<int>(std::floor(r.y() * dpr));
    const int x1 = static_cast<int>(std::ceil((r.x() + r.width()) * dpr));
    const int y1 = static_cast<int>(std::ceil((r.y() + r.height()) * dpr));
    return {x0, y0, x1 - x0, y1 - y0};
}

// A region's rectangles are in bands, y then x; scaled by a whole number they
// still are, and the server takes them as they come instead of sorting them.
// A fractional scale may make neighbouring bands overlap.
std::uint8_t deviceRectsOrdering(double dpr) {
    return dpr == std::floor(dpr) ? std::uint8_t(XCB_CLIP_ORDERING_YX_BANDED) : std::uint8_t(XCB_CLIP_ORDERING_UNSORTED);
}

std::vector<xcb_rectangle_t> deviceRects(const QRegion& region, double dpr) {
    std::vector<xcb_rectangle_t> out;
    out.reserve(static_cast<size_t>(region.rectCount()));
    for (const QRect& r : region) {
        const QRect d = toDevice(r, dpr);
        out.push_back({static_cast<int16_t>(d.x()), static_cast<int16_t>(d.y()), static_cast<uint16_t>(d.width()),
                       static_cast<uint16_t>(d.height())});
    }
    return out;
}

// Device pixels of a drawn region in points: every point a drawn pixel touches.
QRegion toPoints(const QRegion& device, double dpr) {
    if (dpr == 1.0)
        return device;
    QRegion points;
    for (const QRect& r : device) {
        const int x0 = int(std::floor(r.x() / dpr)), y0 = int(std::floor(r.y() / dpr));
        const int x1 = int(std::ceil((r.x() + r.width()) / dpr)), y1 = int(std::ceil((r.y() + r.height()) / dpr));
        points += QRect(x0, y0, x1 - x0, y1 - y0);
    }
    return points;
}

// The RENDER formats of premultiplied ARGB in 32 bits and of RGB in 24, as
// the server names them; none without the extension.
struct RenderFormats {
    xcb_render_pictformat_t argb32 = 0;
    xcb_render_pictformat_t rgb24 = 0;
};

const RenderFormats& renderFormats(xcb_connection_t* c) {
    static const RenderFormats formats = [c] {
        RenderFormats out;
        const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_render_id);
        if (!ext || !ext->present)
            return out;
        free(xcb_render_query_version_reply(c, xcb_render_query_version(c, 0, 11), nullptr));
        auto* reply = xcb_render_query_pict_formats_reply(c, xcb_render_query_pict_formats(c), nullptr);
        if (!reply)
            return out;
        for (auto it = xcb_render_query_pict_formats_formats_iterator(reply); it.rem; xcb_render_pictforminfo_next(&it)) {
            const xcb_render_pictforminfo_t& f = *it.data;
            const xcb_render_directformat_t& d = f.direct;
            if (f.type != XCB_RENDER_PICT_TYPE_DIRECT || d.red_shift != 16 || d.green_shift != 8 || d.blue_shift != 0 ||
                d.red_mask != 0xff || d.green_mask != 0xff || d.blue_mask != 0xff)
                continue;
            if (f.depth == 32 && d.alpha_shift == 24 && d.alpha_mask == 0xff)
                out.argb32 = f.id;
            else if (f.depth == 24 && d.alpha_mask == 0)
                out.rgb24 = f.id;
        }
        free(reply);
        return out;
    }();
    return formats;
}

// How many pieces a panel keeps on the server: a sleeping cat's house needs
// its six frames and the steps of its "z".
constexpr std::size_t kKeptPieces = 128;

} // namespace

// ---------------------------------------------------------------- panel

X11OverlayPanel::X11OverlayPanel(X11Desktop& desktop, PanelRole role, const QRectF& frame)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
                           Qt::NoDropShadowWindowHint | Qt::X11BypassWindowManagerHint),
      desktop_(desktop), role_(role), composited_(desktop.composited()) {
    // An ARGB window only under a compositor (setComposited).
    setAttribute(Qt::WA_TranslucentBackground, composited_);
    setAttribute(Qt::WA_PaintOnScreen); // no backing store: the server keeps the picture
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setWindowTitle(role == PanelRole::cat     ? QStringLiteral("Zovaz Dock cat")
                   : role == PanelRole::house ? QStringLiteral("Zovaz Dock house")
                                              : QStringLiteral("Zovaz Dock icons"));
    // The house answers the pointer hovering over it, not only dragging.
    setMouseTracking(role == PanelRole::house);
    setGeometry(desktop_.toQt(frame));
    winId(); // the X window exists from here on
    setWindowProperties();
    applyBoundingShape();
    applyInputShape();
}

X11OverlayPanel::~X11OverlayPanel() {
    releasePixmap();
    releasePieces();
    if (xcb_connection_t* c = qtConnection(); c && pieceGc_) {
        xcb_free_gc(c, pieceGc_);
        xcb_flush(c);
    }
    desktop_.forget(this);
}

void X11OverlayPanel::setWindowProperties() {
    xcb_connection_t* c = qtConnection();
    if (!c)
        return;
    const xcb_window_t w = static_cast<xcb_window_t>(winId());
    // Unmanaged, but described for compositors and tools that read the hints:
    // a dock-type window, on every desktop, in no taskbar or pager, above.
    const xcb_atom_t type = atom(c, "_NET_WM_WINDOW_TYPE_DOCK");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &type);
    const xcb_atom_t states[] = {atom(c, "_NET_WM_STATE_STICKY"), atom(c, "_NET_WM_STATE_SKIP_TASKBAR"),
                                 atom(c, "_NET_WM_STATE_SKIP_PAGER"), atom(c, "_NET_WM_STATE_ABOVE")};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 4, states);
    const uint32_t allDesktops = 0xFFFFFFFF;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom(c, "_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 32, 1, &allDesktops);
    // The server redraws the window from its background pixmap by itself:
    // exposes (one per frame while a shaped window changes shape) would only
    // wake the app to paint nothing.
    if (auto* attributes = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr)) {
        const uint32_t mask = attributes->your_event_mask & ~uint32_t(XCB_EVENT_MASK_EXPOSURE);
        xcb_change_window_attributes(c, w, XCB_CW_EVENT_MASK, &mask);
        free(attributes);
    }
    xcb_flush(c);
}

void X11OverlayPanel::setContent(OverlayContent* content) {
    if (content_)
        disconnect(content_, nullptr, this, nullptr);
    content_ = content;
    if (content_) {
        content_->setPanelSize(size());
        // The content asks once a frame: paint right away, without another turn of the loop.
        connect(content_, &OverlayContent::needsDisplay, this, [this](const QRegion& r) {
            pending_ |= r & rect();
            paintPending(false);
        });
    }
    requestPaint(rect());
}

OverlayContent* X11OverlayPanel::content() const { return content_; }

void X11OverlayPanel::setComposited(bool composited) {
    if (composited == composited_)
        return;
    composited_ = composited;
    // Only a compositor blends an ARGB window with what is beneath. Without
    // one the server copies it onto the screen itself, its alpha dropped,
    // through a pixmap and a picture of its own at every change: a window of
    // the screen's depth shows the same pixels, cut by the same shape, and
    // is drawn straight onto the screen. The window is made again with the
    // other visual.
    const bool shown = isVisible();
    releasePixmap();
    if (shown)
        hide();
    setAttribute(Qt::WA_TranslucentBackground, composited_);
    destroy();
    create();
    setWindowProperties();
    applyInputShape();
    shape_ = QRegion();
    applyBoundingShape();
    if (shown)
        mapRaised();
    requestPaint(rect()); // repaint everything once to cut the shape again
}

QRectF X11OverlayPanel::frame() const { return desktop_.fromQt(geometry()); }

void X11OverlayPanel::setFrame(const QRectF& f) {
    const QRect g = desktop_.toQt(f);
    if (g != geometry())
        setGeometry(g);
}

void X11OverlayPanel::setLayer(int layer) {
    layer_ = layer;
    desktop_.restack();
}

void X11OverlayPanel::setIgnoresMouseEvents(bool ignores) {
    if (ignores == ignoresMouse_)
        return;
    ignoresMouse_ = ignores;
    applyInputShape();
}

void X11OverlayPanel::setInputArea(const std::vector<QRectF>& area) {
    QRegion region;
    for (const QRectF& r : area)
        region += r.toAlignedRect();
    region &= rect();
    if (region == inputArea_)
        return;
    inputArea_ = region;
    if (ignoresMouse_)
        applyInputShape();
}

bool X11OverlayPanel::takesMouseAt(const QPoint& local) const {
    if (!rect().contains(local) || (ignoresMouse_ && !inputArea_.contains(local)))
        return false;
    return composited_ || shape_.contains(local);
}

void X11OverlayPanel::mapRaised() {
    // Mapped with its pixmap already behind it, transparent until the picture
    // comes: nothing undefined shows meanwhile (a compositor would show a new
    // window's undefined pixels, black, over the Dock).
    if (!isVisible())
        ensurePixmap();
    show();
    desktop_.restack();
}

void X11OverlayPanel::unmap() { hide(); }

void X11OverlayPanel::applyInputShape() {
    xcb_connection_t* c = qtConnection();
    if (!c)
        return;
    const xcb_window_t w = static_cast<xcb_window_t>(winId());
    if (ignoresMouse_) {
        // Only the input area: everywhere else presses go to what is beneath.
        const double dpr = devicePixelRatioF();
        const auto rects = deviceRects(inputArea_, dpr);
        xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, deviceRectsOrdering(dpr), w, 0, 0,
                             static_cast<uint32_t>(rects.size()), rects.data());
    } else
        xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, w, 0, 0, XCB_PIXMAP_NONE);
    // The input area follows the cat every frame: it goes with the frame's picture.
    sendPanelRequestsAtTurnEnd();
}

void X11OverlayPanel::applyBoundingShape(bool flush) {
    xcb_connection_t* c = qtConnection();
    if (!c)
        return;
    const xcb_window_t w = static_cast<xcb_window_t>(winId());
    if (composited_) {
        xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, w, 0, 0, XCB_PIXMAP_NONE);
    } else {
        const double dpr = devicePixelRatioF();
        const auto rects = deviceRects(shape_, dpr);
        xcb_shape_rectangles(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, deviceRectsOrdering(dpr), w, 0, 0,
                             static_cast<uint32_t>(rects.size()), rects.data());
    }
    if (flush)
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
    requestPaint(rect()); // a new pixmap starts empty
}

void X11OverlayPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    requestPaint(pixmapWindow_ != static_cast<std::uint32_t>(winId()) ? QRegion(rect()) : QRegion());
}

void X11OverlayPanel::requestPaint(const QRegion& region) {
    pending_ |= region & rect();
    if (pending_.isEmpty() || flushQueued_)
        return;
    // One paint per loop turn, however many parts were asked for.
    flushQueued_ = true;
    QMetaObject::invokeMethod(
        this, [this] { paintPending(false); }, Qt::QueuedConnection);
}

bool X11OverlayPanel::ensurePixmap() {
    xcb_connection_t* c = qtConnection();
    if (!c)
        return false;
    const auto window = static_cast<xcb_window_t>(winId());
    const double dpr = devicePixelRatioF();
    const QSize pixels(int(std::ceil(width() * dpr)), int(std::ceil(height() * dpr)));
    if (pixmap_ && pixmapWindow_ == window && pixmapSize_ == pixels)
        return true;
    releasePixmap();
    if (pixels.isEmpty())
        return false;
    // The pixmap takes the window's depth (32 with an ARGB visual).
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    if (!geometry)
        return false;
    const uint8_t depth = geometry->depth;
    free(geometry);
    pixmapDepth_ = depth;
    pixmap_ = xcb_generate_id(c);
    xcb_create_pixmap(c, depth, pixmap_, window, uint16_t(pixels.width()), uint16_t(pixels.height()));
    gc_ = xcb_generate_id(c);
    const uint32_t values[] = {0 /* transparent */, 0 /* no graphics exposures */};
    xcb_create_gc(c, gc_, pixmap_, XCB_GC_FOREGROUND | XCB_GC_GRAPHICS_EXPOSURES, values);
    const xcb_rectangle_t all{0, 0, uint16_t(pixels.width()), uint16_t(pixels.height())};
    xcb_poly_fill_rectangle(c, pixmap_, gc_, 1, &all);
    xcb_change_window_attributes(c, window, XCB_CW_BACK_PIXMAP, &pixmap_);
    pixmapWindow_ = window;
    pixmapSize_ = pixels;
    return true;
}

void X11OverlayPanel::releasePixmap() {
    xcb_connection_t* c = qtConnection();
    if (c && pixmap_) {
        if (pixmapWindow_ == static_cast<xcb_window_t>(winId())) {
            const uint32_t none = XCB_BACK_PIXMAP_NONE;
            xcb_change_window_attributes(c, pixmapWindow_, XCB_CW_BACK_PIXMAP, &none);
        }
        if (pixmapPicture_)
            xcb_render_free_picture(c, pixmapPicture_);
        xcb_free_gc(c, gc_);
        xcb_free_pixmap(c, pixmap_);
        xcb_flush(c);
    }
    pixmap_ = gc_ = pixmapWindow_ = pixmapPicture_ = 0;
    pixmapSize_ = QSize();
    lastParts_ = QRegion();
    lastPixels_ = QImage();
    laid_.clear();
}

void X11OverlayPanel::releasePieces() {
    xcb_connection_t* c = qtConnection();
    if (c) {
        for (const KeptPiece& k : kept_) {
            xcb_render_free_picture(c, k.picture);
            xcb_free_pixmap(c, k.pixmap);
        }
        if (!kept_.empty())
            xcb_flush(c);
    }
    kept_.clear();
    keptByKey_.clear();
    laid_.clear();
}

const X11OverlayPanel::KeptPiece* X11OverlayPanel::keptPiece(const OverlayContent::Piece& piece, const QRect& device, bool first) {
    xcb_connection_t* c = qtConnection();
    const auto forget = [&](std::list<KeptPiece>::iterator k) {
        xcb_render_free_picture(c, k->picture);
        xcb_free_pixmap(c, k->pixmap);
        keptByKey_.erase(k->key);
        kept_.erase(k);
    };
    if (const auto found = keptByKey_.find(piece.key); found != keptByKey_.end()) {
        if (found->second->size == device.size()) {
            kept_.splice(kept_.end(), kept_, found->second);
            return &kept_.back();
        }
        forget(found->second); // drawn for another size
    }
    const double dpr = devicePixelRatioF();
    // Drawn as the whole picture would draw it: panel points land on the
    // same device pixels, only the piece's corner is the image's origin.
    QImage image(device.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(dpr);
    {
        QPainter p(&image);
        p.translate(QPointF(piece.box.topLeft()) - QPointF(device.topLeft()) / dpr);
        content_->paintPiece(p, piece.key);
    }
    paintedPixels_ += quint64(device.width()) * quint64(device.height());
    sentPixels_ += quint64(device.width()) * quint64(device.height());
    KeptPiece k;
    k.key = piece.key;
    k.size = device.size();
    k.drawn = drawnRegion(image);
    if (first)
        k.pixels = image;
    k.pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, 32, k.pixmap, static_cast<xcb_window_t>(winId()), uint16_t(k.size.width()), uint16_t(k.size.height()));
    if (!pieceGc_) {
        pieceGc_ = xcb_generate_id(c);
        const uint32_t noExposures = 0;
        xcb_create_gc(c, pieceGc_, k.pixmap, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    }
    upload(k.pixmap, pieceGc_, 32, image, QPoint(0, 0));
    k.picture = xcb_generate_id(c);
    xcb_render_create_picture(c, k.picture, k.pixmap, renderFormats(c).argb32, 0, nullptr);
    while (kept_.size() >= kKeptPieces)
        forget(kept_.begin());
    kept_.push_back(std::move(k));
    keptByKey_[piece.key] = std::prev(kept_.end());
    return &kept_.back();
}

bool X11OverlayPanel::layPieces(const std::vector<OverlayContent::Piece>& pieces, bool sendNow) {
    xcb_connection_t* c = qtConnection();
    const RenderFormats& formats = renderFormats(c);
    const xcb_render_pictformat_t target = pixmapDepth_ == 32 ? formats.argb32 : pixmapDepth_ == 24 ? formats.rgb24 : 0;
    if (!formats.argb32 || !target || !content_)
        return false;
    const double dpr = devicePixelRatioF();
    if (dpr != keptRatio_) {
        releasePieces();
        keptRatio_ = dpr;
    }
    if (!pixmapPicture_) {
        pixmapPicture_ = xcb_generate_id(c);
        xcb_render_create_picture(c, pixmapPicture_, pixmap_, target, 0, nullptr);
    }
    const QRect all(QPoint(0, 0), pixmapSize_);
    std::vector<QRect> boxes; // device pixels
    std::vector<const KeptPiece*> kept;
    for (const OverlayContent::Piece& piece : pieces) {
        boxes.push_back(toDevice(piece.box, dpr));
        kept.push_back(keptPiece(piece, boxes.back(), kept.empty()));
    }
    // Pointers into the list stay valid; a piece pushed out by a later one of
    // the same picture cannot be, the list holds many more.
    // Where a piece over the first one draws: all it changes (its box when it
    // is no longer kept).
    const auto ink = [&](const OverlayContent::Piece& piece, const QRect& box) {
        const auto k = keptByKey_.find(piece.key);
        return k == keptByKey_.end() || k->second->size != box.size() ? box : k->second->drawn.boundingRect().translated(box.topLeft());
    };
    std::vector<QRect> inks{boxes.front()};
    for (std::size_t i = 1; i < pieces.size(); ++i)
        inks.push_back(kept[i]->drawn.boundingRect().translated(boxes[i].topLeft()));

    // What changed: under a new first piece where its pixels differ from the
    // last one's (everything when those are not kept), then where the pieces
    // over it that came, went or moved draw, and then where every piece over
    // those places draws, laid again whole.
    QRect changed;
    if (laid_.empty()) {
        changed = all;
    } else {
        if (laid_.front() != pieces.front()) {
            const auto before = keptByKey_.find(laid_.front().key);
            const QImage& now = kept.front()->pixels;
            if (before != keptByKey_.end() && laid_.front().box == pieces.front().box && !now.isNull() &&
                before->second->pixels.size() == now.size())
                changed = changedPixels(now, before->second->pixels, now.rect()).translated(boxes.front().topLeft());
            else
                changed = all;
        }
        for (std::size_t i = 1; i < pieces.size(); ++i)
            if (std::find(laid_.begin() + 1, laid_.end(), pieces[i]) == laid_.end())
                changed |= inks[i];
        for (auto it = laid_.begin() + 1; it != laid_.end(); ++it)
            if (std::find(pieces.begin() + 1, pieces.end(), *it) == pieces.end())
                changed |= ink(*it, toDevice(it->box, dpr));
        for (bool grew = true; grew && !changed.isEmpty();) {
            grew = false;
            for (std::size_t i = 1; i < pieces.size(); ++i)
                if (inks[i].intersects(changed) && !changed.contains(inks[i])) {
                    changed |= inks[i];
                    grew = true;
                }
        }
        changed &= all;
    }
    laid_ = pieces;
    lastParts_ = QRegion(); // the painted path's record of the pixmap no longer holds
    lastPixels_ = QImage();
    ++laidPictures_;

    if (!changed.isEmpty()) {
        const QRect& base = boxes.front();
        xcb_render_composite(c, XCB_RENDER_PICT_OP_SRC, kept.front()->picture, XCB_RENDER_PICTURE_NONE, pixmapPicture_,
                             int16_t(changed.x() - base.x()), int16_t(changed.y() - base.y()), 0, 0, int16_t(changed.x()),
                             int16_t(changed.y()), uint16_t(changed.width()), uint16_t(changed.height()));
        for (std::size_t i = 1; i < pieces.size(); ++i)
            if (inks[i].intersects(changed))
                xcb_render_composite(c, XCB_RENDER_PICT_OP_OVER, kept[i]->picture, XCB_RENDER_PICTURE_NONE, pixmapPicture_,
                                     int16_t(inks[i].x() - boxes[i].x()), int16_t(inks[i].y() - boxes[i].y()), 0, 0, int16_t(inks[i].x()),
                                     int16_t(inks[i].y()), uint16_t(inks[i].width()), uint16_t(inks[i].height()));
    }
    bool shapeSent = false;
    if (!composited_) {
        QRegion drawn;
        for (std::size_t i = 0; i < pieces.size(); ++i)
            drawn += kept[i]->drawn.translated(boxes[i].topLeft());
        const QRegion shape = toPoints(drawn & all, dpr) & rect();
        if (!shapeKnown_ || shape != shape_) {
            shape_ = shape;
            shapeKnown_ = true;
            shapeSent = true;
            applyBoundingShape(false);
        }
    }
    if (!changed.isEmpty())
        xcb_clear_area(c, 0, pixmapWindow_, int16_t(changed.x()), int16_t(changed.y()), uint16_t(changed.width()),
                       uint16_t(changed.height()));
    if (changed.isEmpty() && !shapeSent)
        return true;
    if (sendNow)
        xcb_flush(c);
    else
        sendPanelRequestsAtTurnEnd();
    return true;
}

void X11OverlayPanel::upload(std::uint32_t drawable, std::uint32_t gc, std::uint8_t depth, const QImage& pixels, const QPoint& at) {
    xcb_connection_t* c = qtConnection();
    // Premultiplied ARGB32 in the host's byte order is what a 32-bit TrueColor
    // visual holds (the alpha byte is unused at depth 24). Requests are split
    // by rows to stay under the server's request size.
    const uint32_t maxBytes = xcb_get_maximum_request_length(c) * 4 - 64;
    const int stride = int(pixels.bytesPerLine());
    const int rowsPerRequest = std::max(1, int(maxBytes / uint32_t(stride)));
    for (int y = 0; y < pixels.height(); y += rowsPerRequest) {
        const int rows = std::min(rowsPerRequest, pixels.height() - y);
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, gc, uint16_t(pixels.width()), uint16_t(rows), int16_t(at.x()),
                      int16_t(at.y() + y), 0, depth, uint32_t(rows * stride), pixels.constScanLine(y));
    }
}

void X11OverlayPanel::paintEvent(QPaintEvent*) {
    // Exposes are the server's business: it draws the background pixmap. Qt
    // paints nothing here.
}

void X11OverlayPanel::flushNow() { paintPending(true); }

void X11OverlayPanel::paintPending(bool sendNow) {
    flushQueued_ = false;
    if (!isVisible())
        return; // painted when shown
    const QRegion dirty = pending_ & rect();
    pending_ = QRegion();
    if (dirty.isEmpty() || !ensurePixmap())
        return;
    if (content_) {
        const std::vector<OverlayContent::Piece> pieces = content_->pieces();
        if (!pieces.empty() && layPieces(pieces, sendNow))
            return;
    }
    laid_.clear();
    const QRect box = dirty.boundingRect();
    for (const QRect& r : dirty)
        paintedPixels_ += static_cast<quint64>(r.width()) * static_cast<quint64>(r.height());

    // Paint the changed part aside, in device pixels, rows packed as the server wants them.
    const double dpr = devicePixelRatioF();
    const QRect device = toDevice(box, dpr).intersected(QRect(QPoint(0, 0), pixmapSize_));
    const QSize pixels = device.size();
    if (pixels.isEmpty())
        return;
    const qsizetype bytes = qsizetype(pixels.width()) * pixels.height() * 4;
    xcb_connection_t* c = qtConnection();
    if (!ring_)
        ring_ = std::make_unique<X11ShmRing>(c);
    // Through the ring the picture is painted into the top-left corner of a
    // canvas that keeps its size from frame to frame (it only grows): each
    // slot's canvas keeps its image, and with it Qt's paint engine, instead
    // of making one for every frame.
    // A picture larger than the canvas can grow to (a whole panel painted once,
    // at the start or after a resize) goes over the connection from memory of
    // its own, so that no slot keeps that size for good.
    QSize canvas = pixels;
    bool fits = false;
    if (ring_->usable()) {
        const auto roundUp = [](int v) { return (v + 31) / 32 * 32; };
        const QSize grown = ringCanvas_.expandedTo(QSize(roundUp(pixels.width()), roundUp(pixels.height())));
        fits = size_t(grown.width()) * size_t(grown.height()) * 4 <= X11ShmRing::largest;
        if (fits)
            canvas = ringCanvas_ = grown;
    }
    uchar* memory = fits ? ring_->acquire(size_t(canvas.width()) * size_t(canvas.height()) * 4) : nullptr;
    const bool viaRing = memory != nullptr;
    QImage once; // a picture too large to keep memory for between paints
    if (!viaRing)
        canvas = pixels;
    if (!memory && (size_t(bytes) > X11ShmRing::largest || (ring_->usable() && !fits))) {
        once = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        memory = once.bits();
    } else if (!memory) {
        if (scratch_.sizeInBytes() < bytes)
            scratch_ = QImage(pixels.width(), pixels.height() * 2, QImage::Format_ARGB32_Premultiplied); // room to grow
        memory = scratch_.bits();
    }
    // The picture: the top-left `pixels` of the canvas, rows canvas.width() apart.
    QImage scratch(memory, pixels.width(), pixels.height(), canvas.width() * 4, QImage::Format_ARGB32_Premultiplied);
    scratch.setDevicePixelRatio(dpr);
    scratch.fill(Qt::transparent);
    const QPointF origin(device.x() / dpr, device.y() / dpr);
    if (content_) {
        QImage* target = &scratch;
        if (viaRing) {
            auto kept = std::find_if(ringImages_.begin(), ringImages_.end(), [&](const QImage& i) {
                return i.constBits() == memory && i.size() == canvas && i.devicePixelRatio() == dpr;
            });
            if (kept == ringImages_.end()) {
                kept = ringImages_.begin() + std::ptrdiff_t(nextRingImage_);
                nextRingImage_ = (nextRingImage_ + 1) % ringImages_.size();
                *kept = QImage(memory, canvas.width(), canvas.height(), canvas.width() * 4, QImage::Format_ARGB32_Premultiplied);
                kept->setDevicePixelRatio(dpr);
            }
            target = &*kept;
        }
        // Clipped to the box around the changed parts, not to the parts: a
        // picture scaled without smoothing (the bubble's frame, the pixel
        // text at a Dock's fractional size) picks its pixels differently
        // under a clip of many rectangles, so the edges of the parts left
        // seams, one pixel wide, through what stands across them. Only the
        // parts travel to the server.
        QPainter ip(target);
        ip.translate(-origin);
        ip.setClipRect(box);
        content_->paint(ip, dirty);
    }

    // Outside the dirty region the pixmap keeps what it has: only the dirty
    // rectangles of the picture travel.
    const QPoint at = device.topLeft();
    std::vector<QRect> parts;
    for (const QRect& r : dirty) {
        const QRect d = toDevice(r, dpr).intersected(device);
        if (!d.isEmpty())
            parts.push_back(d);
    }
    // The same rectangles painted again: only what differs from what the
    // pixmap holds travels (a sleeping or slowly walking cat repaints the same
    // place with the same pixels most frames).
    const QRegion partsRegion = [&] {
        QRegion r;
        for (const QRect& d : parts)
            r += d;
        return r;
    }();
    if (partsRegion == lastParts_ && lastPixels_.size() == pixels && lastParts_.boundingRect() == device) {
        std::vector<QRect> changed;
        for (const QRect& d : parts) {
            const QRect local = changedPixels(scratch, lastPixels_, d.translated(-at));
            if (!local.isEmpty())
                changed.push_back(local.translated(at));
        }
        parts = std::move(changed);
    }
    lastParts_ = partsRegion;
    // A picture painted once (too large for the ring) is not kept to compare.
    if (partsRegion.boundingRect() == device && once.isNull()) {
        // Deep, into the same memory while the size holds: the scratch may be shared memory.
        if (lastPixels_.size() != pixels || lastPixels_.format() != scratch.format())
            lastPixels_ = QImage(pixels, scratch.format());
        const size_t rowBytes = size_t(pixels.width()) * 4;
        for (int y = 0; y < pixels.height(); ++y)
            std::memcpy(lastPixels_.scanLine(y), scratch.constScanLine(y), rowBytes);
    } else {
        lastPixels_ = QImage();
    }
    for (const QRect& d : parts)
        sentPixels_ += static_cast<quint64>(d.width()) * static_cast<quint64>(d.height());

    if (viaRing) {
        for (const QRect& d : parts)
            ring_->put(pixmap_, gc_, pixmapDepth_, canvas, d.translated(-at), d.topLeft());
        ring_->release();
    } else if (parts.empty()) {
    } else if (parts.size() == 1 && parts.front() == QRect(at, pixels)) {
        upload(scratch, at);
    } else {
        for (const QRect& d : parts)
            upload(scratch.copy(d.translated(-at)), d.topLeft());
    }

    bool shapeSent = false;
    if (!composited_) {
        // Without a compositor the window shows exactly its bounding shape, cut
        // from what is drawn. The pixmap already holds the new picture, so what
        // the new shape uncovers is drawn right away by the server.
        const QRegion drawn = toPoints(drawnRegion(scratch), dpr);
        const QRegion shape = (shape_ - dirty) | (drawn.translated(origin.toPoint()) & dirty);
        if (!shapeKnown_ || shape != shape_) {
            shape_ = shape;
            shapeKnown_ = true;
            shapeSent = true;
            applyBoundingShape(false); // sent with the frame below
        }
    }
    // The window shows the new picture.
    for (const QRect& d : parts)
        xcb_clear_area(c, 0, pixmapWindow_, int16_t(d.x()), int16_t(d.y()), uint16_t(d.width()), uint16_t(d.height()));
    if (parts.empty() && !shapeSent)
        return;
    if (sendNow)
        xcb_flush(c);
    else
        sendPanelRequestsAtTurnEnd();
}

// The content sees the left button only; the right one asks for the menu.
void X11OverlayPanel::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::RightButton) {
        Q_EMIT contextMenuRequested(e->globalPosition().toPoint());
        return;
    }
    if (content_ && e->button() == Qt::LeftButton)
        content_->mousePressed(e->position());
}
void X11OverlayPanel::mouseMoveEvent(QMouseEvent* e) {
    if (content_ && (e->buttons() == Qt::NoButton || (e->buttons() & Qt::LeftButton)))
        content_->mouseMoved(e->position());
}
void X11OverlayPanel::mouseReleaseEvent(QMouseEvent* e) {
    if (content_ && e->button() == Qt::LeftButton)
        content_->mouseReleased(e->position());
}
void X11OverlayPanel::leaveEvent(QEvent* e) {
    QWidget::leaveEvent(e);
    if (content_)
        content_->mouseLeft();
}

// ---------------------------------------------------------------- desktop

X11Desktop::X11Desktop(QObject* parent) : QObject(parent) {
    qApp->installEventFilter(this);
    for (QScreen* s : QGuiApplication::screens())
        watchScreen(s);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* s) {
        watchScreen(s);
        if (screensChanged_)
            screensChanged_();
    });
    // Once Qt has moved the windows of a removed screen to another one: the
    // panels are placed after that, not undone by it.
    connect(
        qGuiApp, &QGuiApplication::screenRemoved, this,
        [this](QScreen*) {
            if (screensChanged_)
                screensChanged_();
        },
        Qt::QueuedConnection);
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
    for (QScreen* s : list) {
        QRect available = s->availableGeometry();
        const QRect g = s->geometry();
        if (dockFrame_ && dockFrame_->width() > dockFrame_->height() && g.contains(dockFrame_->center()) && dockFrame_->top() > g.top() &&
            g.bottom() - dockFrame_->bottom() < dockFrame_->height()) // along the bottom edge
            available.setBottom(std::min(available.bottom(), dockFrame_->top() - 1));
        out.push_back({fromQt(g), fromQt(available), displayID(s->name())});
    }
    return out;
}

QPointF X11Desktop::mouseLocation() const {
    // Asking the X server is a round trip; thirty checks a second of a pointer
    // that does not move would wake the server for nothing. Devices and
    // programs that move the pointer through the input extension (xdotool
    // among them) make motion reports; a bare warp makes none and is seen
    // within a second.
    if (!motionReported_ || pointerStale_ || QDateTime::currentMSecsSinceEpoch() - pointerAt_ >= 1000)
        queryPointer();
    return fromQtPoint(pointer_);
}

QPointF X11Desktop::seenMouseLocation() const {
    // A jump of the pointer (a bare warp) onto a panel's input or off it is a
    // crossing, and one over a panel taking the mouse is a move over it
    // (eventFilter); a jump elsewhere changes nothing the check decides.
    if (!motionReported_ || pointerStale_)
        queryPointer();
    return fromQtPoint(pointer_);
}

void X11Desktop::queryPointer() const {
    pointer_ = QCursor::pos();
    pointerStale_ = false;
    pointerAt_ = QDateTime::currentMSecsSinceEpoch();
    ++pointerQueries_;
}

std::unique_ptr<OverlayPanel> X11Desktop::createPanel(PanelRole role, const QRectF& frame) {
    auto panel = std::make_unique<X11OverlayPanel>(*this, role, frame);
    panels_.push_back(panel.get());
    return panel;
}

void X11Desktop::forget(X11OverlayPanel* panel) { panels_.erase(std::remove(panels_.begin(), panels_.end(), panel), panels_.end()); }

namespace {

// Puts a window in the taskbar or takes it out. Before the window is mapped its
// state property is written (Qt keeps the states it does not manage when it
// maps the window); once mapped, the property belongs to the window manager,
// so it is asked to change it.
void setSkipTaskbar(QWidget* w, bool skip) {
    xcb_connection_t* c = qtConnection();
    if (!c)
        return;
    const auto window = static_cast<xcb_window_t>(w->winId());
    const xcb_atom_t state = atom(c, "_NET_WM_STATE");
    const xcb_atom_t skipTaskbar = atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
    if (w->testAttribute(Qt::WA_Mapped)) {
        xcb_client_message_event_t m{};
        m.response_type = XCB_CLIENT_MESSAGE;
        m.format = 32;
        m.window = window;
        m.type = state;
        m.data.data32[0] = skip ? 1 : 0; // add, remove
        m.data.data32[1] = skipTaskbar;
        m.data.data32[3] = 1; // from an application
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&m));
    } else {
        std::vector<xcb_atom_t> states;
        if (auto* r = xcb_get_property_reply(c, xcb_get_property(c, 0, window, state, XCB_ATOM_ATOM, 0, 64), nullptr)) {
            const auto* v = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
            if (r->format == 32)
                states.assign(v, v + xcb_get_property_value_length(r) / 4);
            free(r);
        }
        states.erase(std::remove(states.begin(), states.end(), skipTaskbar), states.end());
        if (skip)
            states.push_back(skipTaskbar);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32, uint32_t(states.size()), states.data());
    }
    xcb_flush(c);
}

// The application's own windows: the home and room windows, not the panels,
// menus or tooltips.
bool isAppWindow(QObject* o) {
    auto* w = qobject_cast<QWidget*>(o);
    return w && w->isWindow() && w->windowType() == Qt::Window && !qobject_cast<X11OverlayPanel*>(w);
}

} // namespace

void X11Desktop::setBackgroundOnly(bool backgroundOnly) {
    const bool changed = backgroundOnly != backgroundOnly_;
    backgroundOnly_ = backgroundOnly;
    if (!changed)
        return;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (isAppWindow(w) && w->testAttribute(Qt::WA_WState_Created))
            setSkipTaskbar(w, backgroundOnly);
}

bool X11Desktop::eventFilter(QObject* watched, QEvent* event) {
    // A window about to be shown takes the option as it stands. The panels go
    // back above it once it is up (and after it has been brought forward again):
    // a window manager keeps them above normal windows, but there may be none.
    if (event->type() == QEvent::Show && isAppWindow(watched)) {
        lastShown_ = static_cast<QWidget*>(watched);
        setSkipTaskbar(static_cast<QWidget*>(watched), backgroundOnly_);
        for (int ms : {0, 500})
            QTimer::singleShot(ms, this, [this] { restack(); });
    }
    const QEvent::Type type = event->type();
    if (type == QEvent::Enter || type == QEvent::Leave || type == QEvent::MouseMove) {
        // The panel's own events, and its window's (which sees every move over
        // it, whether or not the panel follows them).
        QObject* o = watched;
        if (auto* window = qobject_cast<QWindow*>(watched); window && window->isTopLevel())
            o = QWidget::find(window->winId());
        if (auto* panel = qobject_cast<X11OverlayPanel*>(o); panel && panel->role() != PanelRole::house) {
            pointerStale_ = true;
            Q_EMIT pointerCrossed();
        }
    }
    return QObject::eventFilter(watched, event);
}

void X11Desktop::activate() {
    // X11 activates windows, not applications: the app's window the user saw last.
    if (lastShown_ && lastShown_->isVisible())
        bringForward(lastShown_);
}

namespace {

xcb_window_t rootOf(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

std::optional<uint32_t> cardinal(xcb_connection_t* c, xcb_window_t w, const char* name) {
    std::optional<uint32_t> value;
    if (auto* r = xcb_get_property_reply(c, xcb_get_property(c, 0, w, atom(c, name), XCB_ATOM_CARDINAL, 0, 1), nullptr)) {
        if (r->format == 32 && xcb_get_property_value_length(r) == 4)
            value = *static_cast<const uint32_t*>(xcb_get_property_value(r));
        free(r);
    }
    return value;
}

bool managerSupports(xcb_connection_t* c, xcb_atom_t wanted) {
    bool found = false;
    if (auto* r =
            xcb_get_property_reply(c, xcb_get_property(c, 0, rootOf(c), atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 0, 1024), nullptr)) {
        const auto* v = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
        if (r->format == 32)
            found = std::find(v, v + xcb_get_property_value_length(r) / 4, wanted) != v + xcb_get_property_value_length(r) / 4;
        free(r);
    }
    return found;
}

// Whether a window manager holds the window: it keeps its WM_STATE while it
// does, in view or not.
bool managed(xcb_connection_t* c, xcb_window_t w) {
    const xcb_atom_t state = atom(c, "WM_STATE");
    bool held = false;
    if (auto* r = xcb_get_property_reply(c, xcb_get_property(c, 0, w, state, state, 0, 2), nullptr)) {
        held = r->format == 32 && xcb_get_property_value_length(r) >= 4 && *static_cast<const uint32_t*>(xcb_get_property_value(r)) != 0;
        free(r);
    }
    return held;
}

// A request to the window manager about `window`, as the EWMH has them.
void askManager(xcb_connection_t* c, xcb_window_t window, xcb_atom_t type, std::array<uint32_t, 5> data) {
    xcb_client_message_event_t m{};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = window;
    m.type = type;
    std::copy(data.begin(), data.end(), m.data.data32);
    xcb_send_event(c, 0, rootOf(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&m));
}

} // namespace

void X11Desktop::bringForward(QWidget* w) {
    if (!w)
        return;
    xcb_connection_t* c = qtConnection();
    const auto show = [w] {
        if (w->isMinimized())
            w->showNormal();
        else
            w->show();
        w->raise();
    };
    if (!c) {
        show();
        w->activateWindow();
        return;
    }
    const auto window = static_cast<xcb_window_t>(w->winId());
    constexpr uint32_t fromPager = 2; // a request on the user's behalf, not the app's own
    // To the workspace the user is on, rather than the user to the window's:
    // a window about to be mapped says where it wants to be, a mapped one asks.
    const xcb_atom_t desktop = atom(c, "_NET_WM_DESKTOP");
    if (const auto current = cardinal(c, rootOf(c), "_NET_CURRENT_DESKTOP")) {
        const auto on = cardinal(c, window, "_NET_WM_DESKTOP");
        if (on != current && on != 0xFFFFFFFFu) {
            // A window the manager holds (mapped, or hidden on another
            // workspace) is moved by asking; a withdrawn one says where it
            // wants to be when it is mapped.
            if (managed(c, window))
                askManager(c, window, desktop, {*current, fromPager, 0, 0, 0});
            else
                xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, desktop, XCB_ATOM_CARDINAL, 32, 1, &*current);
        }
    }
    show();
    const xcb_atom_t active = atom(c, "_NET_ACTIVE_WINDOW");
    if (!managerSupports(c, active)) {
        xcb_flush(c);
        w->activateWindow();
        return;
    }
    const uint32_t time = userTime_ ? userTime_() : 0;
    QWidget* focused = QApplication::activeWindow();
    askManager(c, window, active, {fromPager, time, focused ? uint32_t(focused->winId()) : 0, 0, 0});
    xcb_flush(c);
}

void X11Desktop::observeScreenChanges(std::function<void()> changed) { screensChanged_ = std::move(changed); }

void X11Desktop::setDockFrame(std::optional<QRect> frame) {
    if (frame && frame->isEmpty())
        frame.reset();
    if (frame == dockFrame_)
        return;
    dockFrame_ = frame;
    // After the Dock reading that brought it has finished.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (screensChanged_)
                screensChanged_();
        },
        Qt::QueuedConnection);
}

void X11Desktop::setComposited(bool composited) {
    if (composited == composited_)
        return;
    composited_ = composited;
    for (auto* p : panels_)
        p->setComposited(composited);
    Q_EMIT compositedChanged(composited);
}

void X11Desktop::windowsRestacked(const QList<quint32>& windows) {
    const bool others = std::any_of(windows.begin(), windows.end(), [](quint32 w) { return !QWidget::find(WId(w)); });
    if (!others || restackQueued_)
        return;
    restackQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            restackQueued_ = false;
            restack();
        },
        Qt::QueuedConnection);
}

void X11Desktop::restack() {
    // An open menu of ours stays above the panels.
    if (QApplication::activePopupWidget())
        return;
    std::vector<X11OverlayPanel*> order = panels_;
    std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->layer() < b->layer(); });
    for (auto* p : order)
        if (p->QWidget::isVisible())
            p->raise();
}

bool X11Desktop::pointerOverOwnInput() const {
    const QPoint pos = QCursor::pos();
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || !w->frameGeometry().contains(pos))
            continue;
        if (auto* panel = qobject_cast<X11OverlayPanel*>(w))
            if (!panel->takesMouseAt(panel->mapFromGlobal(pos)))
                continue;
        return true;
    }
    return false;
}

} // namespace zovaz
