#include "app/art/YarnLayer.h"

#include "app/cat/CatBrain.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zovaz {

namespace {

// The median of the values (the upper one of an even count).
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

constexpr double outlineWidth = 7;

} // namespace

YarnTrailPoints yarnTrail(const CatBrain& brain, double now, double s) {
    YarnTrailPoints t;
    t.points.reserve(brain.yarn->size() + 1);
    for (double x : brain.yarn())
        t.points.push_back(x * s);
    if (const auto& ball = brain.ball(); ball && ball->yarn && !ball->fadeStart) {
        t.points.push_back(ball->x * s);
        t.ballHeight = (ball->y + 8) * s;
    }
    if (brain.play.yarnEnd) {
        const double e = now - *brain.play.yarnEnd;
        t.fade = std::max(0.0, 1 - 0.25 * std::max(0.0, e - 2));
    }
    return t;
}

double yarnIconsMiddle(const std::vector<DockIcon>& icons, double band) {
    if (icons.empty())
        return 0.45 * band;
    std::vector<double> mids;
    mids.reserve(icons.size());
    for (const DockIcon& i : icons)
        mids.push_back(i.rect.center().y());
    return median(std::move(mids));
}

double yarnIconWidth(const std::vector<DockIcon>& icons, double band) {
    if (icons.empty())
        return 0.8 * band;
    std::vector<double> widths;
    widths.reserve(icons.size());
    for (const DockIcon& i : icons)
        widths.push_back(i.rect.width());
    return median(std::move(widths));
}

namespace {

// The thread as a run of points along it, each reached by a line or by a
// quadratic curve; its x only grows (or only shrinks) from start to end, so the
// part of it over a band of columns is one stretch of the run.
struct YarnNode {
    bool curve = false;
    QPointF control;
    QPointF end;
};

std::vector<YarnNode> yarnNodes(const std::vector<double>& points, double H, double band, double mid, double ballHeight, double iw) {
    std::vector<YarnNode> nodes;
    if (points.size() < 2)
        return nodes;
    const double F = points.front();
    const double L = points.back();
    const double top = H - band;
    const double y0 = H - mid;
    const double d = L > F ? 14 : -14;
    nodes.push_back({false, {}, {F, top}});
    nodes.push_back({true, {F, y0}, {F + d, y0}});
    // The wave: its phase depends on x alone, so it stands still along the Dock
    // while the ball rolls on.
    const double step = L >= F ? 3 : -3;
    const double amplitude = 0.3 * iw;
    const double k = iw > 0 ? std::numbers::pi / (1.15 * iw) : 0;
    auto more = [&](double x) { return step > 0 ? x < L - 14 : x > L + 14; };
    for (double x = F + d; more(x);) {
        x += step;
        nodes.push_back({false, {}, {x, y0 + amplitude * std::sin(x * k)}});
    }
    nodes.push_back({true, {L, y0}, {L, H - (band + ballHeight)}});
    return nodes;
}

// The path through nodes[first - 1] to nodes[last].
QPainterPath pathOf(const std::vector<YarnNode>& nodes, std::size_t first, std::size_t last) {
    QPainterPath path;
    path.moveTo(nodes[first - 1].end);
    for (std::size_t i = first; i <= last; ++i) {
        if (nodes[i].curve)
            path.quadTo(nodes[i].control, nodes[i].end);
        else
            path.lineTo(nodes[i].end);
    }
    return path;
}

// The part of the thread whose segments reach into the columns a..b.
QPainterPath pathWithin(const std::vector<YarnNode>& nodes, double a, double b) {
    std::size_t first = 0, last = 0;
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        const double lo = std::min({nodes[i - 1].end.x(), nodes[i].end.x(), nodes[i].curve ? nodes[i].control.x() : nodes[i].end.x()});
        const double hi = std::max({nodes[i - 1].end.x(), nodes[i].end.x(), nodes[i].curve ? nodes[i].control.x() : nodes[i].end.x()});
        if (hi < a || lo > b)
            continue;
        if (!first)
            first = i;
        last = i;
    }
    return first ? pathOf(nodes, first, last) : QPainterPath();
}

} // namespace

QPainterPath yarnPath(const std::vector<double>& points, double H, double band, double mid, double ballHeight, double iw) {
    const std::vector<YarnNode> nodes = yarnNodes(points, H, band, mid, ballHeight, iw);
    return nodes.size() < 2 ? QPainterPath() : pathOf(nodes, 1, nodes.size() - 1);
}

QPainterPath yarnClip(const std::vector<DockIcon>& icons, const QSizeF& canvas, const QRectF& window) {
    const QRectF area = window.isNull() ? QRectF(QPointF(0, 0), canvas) : window;
    QPainterPath clip;
    clip.setFillRule(Qt::OddEvenFill);
    clip.addRect(area);
    for (std::size_t i = 1; i < icons.size(); i += 2) {
        const QRectF& r = icons[i].rect;
        if (r.right() < area.left() - 2 || r.left() > area.right() + 2)
            continue; // nowhere near the part drawn
        const double w = r.width() - 2;
        const double radius = 0.22 * w;
        clip.addRoundedRect(QRectF(r.left() + 1, canvas.height() - (r.top() + r.height()) + 1, w, r.height() - 2), radius, radius);
    }
    return clip;
}

YarnLayer YarnLayer::at(const CatBrain& brain, double now) {
    YarnLayer y;
    const double s = std::max(0.1, double(brain.scale));
    y.band = brain.dock.dockBand;
    y.icons = brain.dock.dockIcons;
    y.mid = yarnIconsMiddle(y.icons, y.band);
    y.iconWidth = yarnIconWidth(y.icons, y.band);
    y.trail = yarnTrail(brain, now, s);
    return y;
}

QPainterPath YarnLayer::path(const QSizeF& canvas) const {
    return yarnPath(trail.points, canvas.height(), band, mid, trail.ballHeight, iconWidth);
}

QRectF YarnLayer::bounds(const QSizeF& canvas) const {
    if (trail.points.size() < 2 || trail.fade <= 0)
        return {};
    const double m = outlineWidth / 2 + 1;
    return path(canvas).boundingRect().adjusted(-m, -m, m, m);
}

QString YarnLayer::look() const {
    // Only the first and the last position shape the thread.
    QString look = QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                       .arg(trail.points.size() >= 2)
                       .arg(trail.points.empty() ? 0.0 : trail.points.front(), 0, 'f', 2)
                       .arg(trail.points.empty() ? 0.0 : trail.points.back(), 0, 'f', 2)
                       .arg(trail.ballHeight, 0, 'f', 2)
                       .arg(trail.fade, 0, 'f', 3)
                       .arg(band, 0, 'f', 1)
                       .arg(mid, 0, 'f', 1);
    for (std::size_t i = 1; i < icons.size(); i += 2) {
        const QRectF& r = icons[i].rect;
        look += QStringLiteral(" %1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }
    return look;
}

std::vector<YarnLayer::Tile> YarnLayer::tiles(const QSizeF& canvas, double width) const {
    std::vector<Tile> out;
    const QRectF all = bounds(canvas);
    if (all.isEmpty() || width <= 0)
        return out;
    const double H = canvas.height();
    const double F = trail.points.front(), L = trail.points.back();
    const double top = H - band, y0 = H - mid, amplitude = 0.3 * iconWidth;
    const double m = outlineWidth / 2 + 2;
    // The wave's last points and the curve up to the ball lie within 17 points
    // of the end; the first curve within 14 points of the start.
    const double reach = 14 + 3 + m;
    // Away from the end a column holds the wave and the start only.
    const double steadyTop = std::min(top, y0 - std::abs(amplitude)) - m;
    const double steadyBottom = std::max(top, y0 + std::abs(amplitude)) + m;
    QString common = QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                         .arg(F, 0, 'f', 2)
                         .arg(int(L > F) + 2 * int(L >= F))
                         .arg(trail.fade, 0, 'f', 3)
                         .arg(band, 0, 'f', 1)
                         .arg(mid, 0, 'f', 1)
                         .arg(iconWidth, 0, 'f', 1)
                         .arg(H, 0, 'f', 1);
    for (std::size_t i = 1; i < icons.size(); i += 2) {
        const QRectF& r = icons[i].rect;
        common += QStringLiteral(" %1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }
    const QString end = QStringLiteral(" end %1 %2").arg(L, 0, 'f', 2).arg(trail.ballHeight, 0, 'f', 2);
    const double first = std::floor(all.left() / width) * width;
    for (double x0 = first; x0 < all.right(); x0 += width) {
        const double x1 = x0 + width;
        const bool nearEnd = x1 > L - reach && x0 < L + reach;
        QRectF r(x0, nearEnd ? all.top() : steadyTop, width, nearEnd ? all.height() : steadyBottom - steadyTop);
        r = r.intersected(all);
        if (r.isEmpty())
            continue;
        out.push_back({qint64(std::floor(x0 / width + 0.5)), r, nearEnd ? common + end : common});
    }
    return out;
}

void YarnLayer::paint(QPainter& p, const QSizeF& canvas) const {
    if (trail.points.size() < 2 || trail.fade <= 0)
        return;
    // Only the stretch of the thread over the columns being painted (a round
    // cap or join reaches 3.5 points out, so 12 points aside leave the painted
    // pixels as the whole thread has them), clipped around the icons there.
    const QRectF all(QPointF(0, 0), canvas);
    const QRectF window = p.hasClipping() ? p.clipBoundingRect().intersected(all) : all;
    if (window.isEmpty())
        return;
    const QPainterPath thread = pathWithin(yarnNodes(trail.points, canvas.height(), band, mid, trail.ballHeight, iconWidth),
                                           window.left() - 12, window.right() + 12);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setOpacity(p.opacity() * trail.fade);
    p.setClipPath(yarnClip(icons, canvas, window.adjusted(-1, -1, 1, 1)), Qt::IntersectClip);
    p.setBrush(Qt::NoBrush);
    auto stroke = [&](const QColor& colour, double width) {
        QPen pen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        pen.setMiterLimit(10);
        p.setPen(pen);
        p.drawPath(thread);
    };
    stroke(QColor::fromRgbF(0, 0, 0, 0.6), outlineWidth); // the outline
    stroke(QColor::fromRgbF(0.92f, 0.48f, 0.98f), 4.5);   // the yarn
    stroke(QColor::fromRgbF(1, 1, 1, 0.4f), 1.2);         // the sheen
    p.restore();
}

} // namespace zovaz
