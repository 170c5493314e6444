#include "app/art/IconShakeLayer.h"

#include "app/activities/ActivityRules.h"
#include "app/art/ActivityLayers.h"
#include "app/art/Skins.h"
#include "app/art/VisitorLayers.h"
#include "app/art/YarnLayer.h"
#include "app/cat/CatBrain.h"
#include "app/model/DockZoomItem.h"

#include <QFont>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zovaz {

namespace {

QString num(double v) { return QString::number(v, 'f', 2); }

// The phone emoji standing for an icon without a picture, `frame` points at
// `ratio` device pixels a point. Laid out and drawn once per size: the icon
// turns and shrinks every frame of its shake, and text drawn under a new
// transform is shaped and rasterised afresh each time.
const QImage& phonePicture(const QSizeF& frame, double ratio) {
    static QImage picture;
    const QSize pixels(std::max(1, int(std::ceil(frame.width() * ratio))), std::max(1, int(std::ceil(frame.height() * ratio))));
    if (picture.size() == pixels && picture.devicePixelRatio() == ratio)
        return picture;
    picture = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    QFont font = p.font();
    font.setPixelSize(std::max(1, int(std::lround(0.7 * frame.height()))));
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRectF(QPointF(0, 0), frame), Qt::AlignCenter, QStringLiteral("📱"));
    return picture;
}

// The icon's picture filling `frame`: its image, smoothly stretched, or the
// phone emoji when there is none.
void paintIconPicture(QPainter& p, const QRectF& frame, const std::optional<QImage>& image) {
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (image && !image->isNull()) {
        p.drawImage(frame, *image);
        return;
    }
    const double ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    p.drawImage(frame, phonePicture(frame.size(), ratio));
}

} // namespace

QRectF zoomedIconRect(const DockZoom& zoom, std::optional<double> pointer, double scale, const DockIcon& icon) {
    if (!pointer || !zoom.zooms())
        return icon.rect;
    // The zoom counts in the cat's coordinates, the icon's rect in points.
    const double s = std::max(0.1, scale);
    const DockZoomItem drawn = dockZoomItem(zoom, *pointer, icon.x);
    const double k = drawn.size / zoom.iconSize;
    const QRectF& r = icon.rect;
    return {drawn.middle * s - r.width() * k / 2, r.y(), r.width() * k, r.height() * k};
}

double iconBackdropWhite(bool darkDesktop) { return darkDesktop ? 0.16 : 0.86; }

bool darkDesktop(std::optional<bool> prefersDark, const QColor& windowColour) {
    return prefersDark.value_or(windowColour.lightnessF() < 0.5);
}

QPainterPath HalfShape::path(const QRectF& r) const {
    QPainterPath path;
    path.addRect(QRectF(left ? r.left() : r.center().x(), r.top(), r.width() / 2, r.height()));
    return path;
}

// ---- one shaken icon

QRectF ShakingIcon::iconFrame() const {
    const QRectF& r = shake.icon.rect;
    return QRectF(r.x(), panelHeight - r.y() - r.height(), r.width(), r.height());
}

IconPose ShakingIcon::pose(double now) const {
    const QRectF& r = shake.icon.rect;
    return iconShakeMotion(shake.kind, now - shake.born, r.y() + r.height() + 40);
}

QRectF ShakingIcon::bounds(double now) const {
    const IconPose P = pose(now);
    const QRectF frame = iconFrame();
    QRectF area;
    if (P.backdrop)
        area = frame;
    if (P.opacity > 0.01) {
        const double w = frame.width(), h = frame.height();
        // A rotated copy stays inside the circle around its frame; the halves
        // drift apart and sink.
        const double split = std::max(0.0, P.split);
        const double reach = (split > 0 ? 1.0 : std::max(0.0, P.scale)) * std::hypot(w, h) / 2;
        const double rx = reach + 0.55 * split * w;
        const double ry = reach + 0.1 * split * h;
        const QPointF c = frame.center() + QPointF(P.dx, -P.elevation);
        area = area.united(QRectF(c.x() - rx, c.y() - ry, 2 * rx, 2 * ry));
    }
    return area.isEmpty() ? QRectF() : area.adjusted(-2, -2, 2, 2);
}

QString ShakingIcon::look(double now, bool dark) const {
    const IconPose P = pose(now);
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
        .arg(num(P.rotation), num(P.dx), num(P.elevation), QString::number(P.scale, 'f', 4), QString::number(P.opacity, 'f', 3),
             QString::number(P.split, 'f', 3))
        .arg(int(P.backdrop))
        .arg(int(dark))
        .arg(shake.icon.url.toString());
}

void ShakingIcon::paint(QPainter& p, double now, const DockIconImages& images, bool dark) const {
    const IconPose P = pose(now);
    const QRectF frame = iconFrame();
    const double w = frame.width(), h = frame.height();
    const QPointF c = frame.center();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    if (P.backdrop) {
        const double radius = 0.22 * w;
        const double L = iconBackdropWhite(dark);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgbF(float(L), float(L), float(L), 0.94f));
        p.drawRoundedRect(QRectF(c.x() - (w - 2) / 2, c.y() - (h - 2) / 2, w - 2, h - 2), radius, radius);
    }
    if (P.opacity > 0.01) {
        const double ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
        const int side = std::max(1, int(std::ceil(std::max(w, h) * ratio)));
        const std::optional<QImage> image = images ? images(shake.icon.url, side) : std::nullopt;
        p.setOpacity(p.opacity() * P.opacity);
        const QPointF moved(P.dx, -P.elevation);
        if (P.split > 0) {
            for (const bool left : {true, false}) {
                const double sign = left ? -1 : 1;
                p.save();
                p.translate(moved + QPointF(sign * 0.55 * P.split * w, 0.1 * P.split * h));
                p.translate(c);
                p.rotate(sign * 28 * P.split);
                p.translate(-c);
                p.setClipPath(HalfShape{left}.path(frame), Qt::IntersectClip);
                paintIconPicture(p, frame, image);
                p.restore();
            }
        } else {
            p.translate(moved);
            p.translate(c);
            p.rotate(P.rotation);
            p.scale(P.scale, P.scale);
            p.translate(-c);
            paintIconPicture(p, frame, image);
        }
    }
    p.restore();
}

// ---- the panel

struct IconShakeLayer::ShakeMemo {
    DockIconImages images;
    QHash<QString, bool> dark; // by shake id
    struct Picture {
        QUrl url;
        int side = 0;
        std::optional<QImage> image;
    };
    std::vector<Picture> pictures; // the icons shaken since the shakes began

    std::optional<QImage> picture(const QUrl& url, int side) {
        if (!images)
            return std::nullopt;
        for (const Picture& kept : pictures)
            if (kept.side == side && kept.url == url)
                return kept.image;
        pictures.push_back({url, side, images(url, side)});
        return pictures.back().image;
    }
    void forget() {
        dark.clear();
        pictures.clear();
    }
};

IconShakeLayer::IconShakeLayer(CatBrain& brain, DockIconImages images, std::function<bool()> darkDesktop)
    : brain_(brain), dark_(std::move(darkDesktop)), memo_(std::make_shared<ShakeMemo>()) {
    memo_->images = std::move(images);
    if (memo_->images)
        keptImages_ = [memo = memo_](const QUrl& url, int side) { return memo->picture(url, side); };
}

bool IconShakeLayer::darkFor(const QString& id) const {
    auto it = memo_->dark.constFind(id);
    if (it == memo_->dark.constEnd())
        it = memo_->dark.insert(id, dark_ && dark_()); // the desktop's settings, read once a shake
    return *it;
}

void IconShakeLayer::keepForShakes() const {
    const std::vector<IconShake>& shakes = brain_.iconShakes();
    if (shakes.empty()) {
        memo_->forget();
        return;
    }
    if (qsizetype(memo_->dark.size()) > qsizetype(shakes.size()))
        memo_->dark.removeIf([&shakes](const auto& kept) {
            return std::none_of(shakes.begin(), shakes.end(), [&kept](const IconShake& s) { return s.id == kept.key(); });
        });
}

bool IconShakeLayer::chimeOnIcon() const { return brain_.cuckoo->has_value() && brain_.cuckoo()->icon.has_value(); }

bool IconShakeLayer::idle() const {
    return brain_.iconShakes->empty() && brain_.yarn->empty() && !chimeOnIcon() && !brain_.hideIcon->has_value() && drawn_.isEmpty();
}

std::vector<IconShakeLayer::Layer> IconShakeLayer::layers(const QSizeF& panel, double now) const {
    std::vector<Layer> out;
    // 1: the panel itself is transparent.
    // 2: the yarn's thread
    if (!brain_.yarn->empty()) {
        // Painted at once; its changes are told column by column, so that a
        // rolling ball repaints the thread's end, not the whole thread.
        const YarnLayer yarn = YarnLayer::at(brain_, now);
        const QRectF r = yarn.bounds(panel);
        if (!r.isEmpty()) {
            out.push_back({QStringLiteral("yarn"), r, QString(), [yarn, panel](QPainter& p) { yarn.paint(p, panel); }, false});
            for (const YarnLayer::Tile& tile : yarn.tiles(panel))
                out.push_back({QStringLiteral("yarn:%1").arg(tile.column), tile.rect, tile.look, {}});
        }
    }
    // 3: the shaken icons, in the model's order, each where the Dock draws
    // its icon now: magnified and moved aside under the pointer.
    keepForShakes();
    for (IconShake s : brain_.iconShakes()) {
        s.icon.rect = zoomedIconRect(brain_.dock.zoom, brain_.dock.zoomPointer, brain_.scale, s.icon);
        const ShakingIcon v{s, panel.height()};
        const bool dark = darkFor(s.id);
        const QRectF r = v.bounds(now);
        if (r.isEmpty())
            continue;
        out.push_back({QStringLiteral("shake:") + s.id, r, v.look(now, dark),
                       [v, now, dark, images = keptImages_](QPainter& p) { v.paint(p, now, images, dark); }});
    }
    // 4: the tail of the cat hiding behind an icon
    if (brain_.hideIcon->has_value()) {
        const HideTail tail{*brain_.hideIcon(), std::max(0.1, double(brain_.scale)), currentSkin().isSmall()};
        const double H = panel.height();
        out.push_back({QStringLiteral("tail"), tail.bounds().translated(0, H), tail.look(now), [tail, H, now](QPainter& p) {
                           p.save();
                           p.translate(0, H); // it stands on the panel's bottom edge
                           tail.paint(p, now);
                           p.restore();
                       }});
    }
    // 5: the cat's head popping out of the clock's icon during a chime
    if (chimeOnIcon()) {
        const CuckooPop pop{*brain_.cuckoo(), std::max(0.1, double(brain_.scale)), currentSkin().isSmall()};
        const double H = panel.height();
        const QRectF r = pop.bounds().translated(0, H);
        const CuckooPhase phase = cuckooPopPhase(pop.chime.n, now - pop.chime.born);
        // The head blinks and looks about while it is out: looked at afresh every frame.
        const QString look = phase.height > 0 ? QStringLiteral("%1 %2").arg(num(phase.height), num(now)) : QString();
        out.push_back({QStringLiteral("cuckoo"), r, look, [pop, H, now](QPainter& p) {
                           p.save();
                           p.translate(0, H); // it stands on the panel's bottom edge
                           pop.paint(p, now);
                           p.restore();
                       }});
    }
    return out;
}

QRegion IconShakeLayer::changedRegion(const QSizeF& panel, double now) {
    QRegion region = drawn_.start(panel);
    if (idle()) {
        measured_.reset();
        return region;
    }
    const QRectF visible(QPointF(0, 0), panel);
    measured_ = layers(panel, now);
    for (const Layer& layer : *measured_) {
        if (layer.measured)
            drawn_.add(layer.key, layer.rect.intersected(visible).adjusted(-1, -1, 1, 1), layer.look, region);
    }
    drawn_.finish(region);
    return region;
}

void IconShakeLayer::paint(QPainter& p, const QSizeF& panel, const QRegion& dirty, double now) const {
    paintLayers(p, panel, dirty, layers(panel, now));
}

void IconShakeLayer::paintMeasured(QPainter& p, const QSizeF& panel, const QRegion& dirty, double now) const {
    if (measured_)
        paintLayers(p, panel, dirty, *measured_);
    else
        paint(p, panel, dirty, now);
}

void IconShakeLayer::paintLayers(QPainter& p, const QSizeF& panel, const QRegion& dirty, const std::vector<Layer>& list) const {
    p.save();
    p.setClipRect(QRectF(QPointF(0, 0), panel), Qt::IntersectClip);
    for (const Layer& layer : list) {
        if (!layer.paint || (!dirty.isEmpty() && !dirty.intersects(layer.rect.toAlignedRect())))
            continue;
        layer.paint(p);
    }
    p.restore();
}

void IconShakeLayer::invalidate() {
    drawn_.forget();
    measured_.reset(); // measured for another panel: drawn afresh until the next look
}

} // namespace zovaz
