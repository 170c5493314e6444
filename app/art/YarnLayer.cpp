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
    if (brain.yarnEnd) {
        const double e = now - *brain.yarnEnd;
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

QPainterPath yarnPath(const std::vector<double>& points, double H, double band, double mid, double ballHeight,
                      double iw) {
    QPainterPath path;
    if (points.size() < 2)
        return path;
    const double F = points.front();
    const double L = points.back();
    const double top = H - band;
    const double y0 = H - mid;
    const double d = L > F ? 14 : -14;
    path.moveTo(F, top);
    path.quadTo(F, y0, F + d, y0);
    // The wave: its phase depends on x alone, so it stands still along the Dock
    // while the ball rolls on.
    const double step = L >= F ? 3 : -3;
    const double amplitude = 0.3 * iw;
    const double k = iw > 0 ? std::numbers::pi / (1.15 * iw) : 0;
    auto more = [&](double x) { return step > 0 ? x < L - 14 : x > L + 14; };
    for (double x = F + d; more(x);) {
        x += step;
        path.lineTo(x, y0 + amplitude * std::sin(x * k));
    }
    path.quadTo(L, y0, L, H - (band + ballHeight));
    return path;
}

QPainterPath yarnClip(const std::vector<DockIcon>& icons, const QSizeF& canvas) {
    QPainterPath clip;
    clip.setFillRule(Qt::OddEvenFill);
    clip.addRect(QRectF(QPointF(0, 0), canvas));
    for (std::size_t i = 1; i < icons.size(); i += 2) {
        const QRectF& r = icons[i].rect;
        const double w = r.width() - 2;
        const double radius = 0.22 * w;
        clip.addRoundedRect(QRectF(r.left() + 1, canvas.height() - (r.top() + r.height()) + 1, w, r.height() - 2),
                            radius, radius);
    }
    return clip;
}

YarnLayer YarnLayer::at(const CatBrain& brain, double now) {
    YarnLayer y;
    const double s = std::max(0.1, double(brain.scale));
    y.band = brain.dockBand;
    y.icons = brain.dockIcons;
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

void YarnLayer::paint(QPainter& p, const QSizeF& canvas) const {
    if (trail.points.size() < 2 || trail.fade <= 0)
        return;
    const QPainterPath thread = path(canvas);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setOpacity(p.opacity() * trail.fade);
    p.setClipPath(yarnClip(icons, canvas), Qt::IntersectClip);
    p.setBrush(Qt::NoBrush);
    auto stroke = [&](const QColor& colour, double width) {
        QPen pen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        pen.setMiterLimit(10);
        p.setPen(pen);
        p.drawPath(thread);
    };
    stroke(QColor::fromRgbF(0, 0, 0, 0.6), outlineWidth);          // the outline
    stroke(QColor::fromRgbF(0.92f, 0.48f, 0.98f), 4.5);            // the yarn
    stroke(QColor::fromRgbF(1, 1, 1, 0.4f), 1.2);                  // the sheen
    p.restore();
}

} // namespace zovaz
