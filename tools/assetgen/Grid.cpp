/*
 * Draws pictures as letters and turns them into colours at the very end. Two arrays of the same
 * size hold, for each pixel, its letter and the number of the part that drew it. Ellipses,
 * capsules and triangles hand fill() a box, an inside test and a shading rule, and the pixels go
 * through set(), which clips at the grid's edge. A later shape covers an earlier one, so parts are
 * drawn back to front and outline() follows the shapes it must enclose.
 */
#include "Grid.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

void Grid::set(int x, int y, char c, int part) {
    // Drawing past the edge is allowed and simply lost, so the shapes need no clipping of their
    // own.
    if (!inside(x, y))
        return;
    px_[size_t(y) * w_ + x] = c;
    // The default part -2 changes the letter alone; lines and stamps use it, so a detail keeps the
    // part of the shape beneath it.
    if (part != -2)
        part_[size_t(y) * w_ + x] = part;
}

void Grid::fill(double x0, double y0, double x1, double y1, const std::function<bool(double, double)>& in,
                const std::function<char(double, double)>& letter, const Paint& paint) {
    // The box is a pixel wider than the shape on each side, to absorb rounding, and then cut to
    // the grid.
    const int ix0 = std::max(0, int(std::floor(x0)) - 1), iy0 = std::max(0, int(std::floor(y0)) - 1);
    const int ix1 = std::min(w_ - 1, int(std::ceil(x1)) + 1), iy1 = std::min(h_ - 1, int(std::ceil(y1)) + 1);
    std::vector<std::pair<int, int>> pixels;
    for (int y = iy0; y <= iy1; ++y)
        for (int x = ix0; x <= ix1; ++x)
            if (in(x + 0.5, y + 0.5))
                pixels.emplace_back(x, y);
    const auto isIn = [&](int x, int y) { return in(x + 0.5, y + 0.5); };
    for (auto [x, y] : pixels) {
        char c = letter(x + 0.5, y + 0.5);
        if (paint.line) {
            const bool edge = !isIn(x - 1, y) || !isIn(x + 1, y) || !isIn(x, y - 1) || !isIn(x, y + 1);
            // a dividing line only where this shape meets one drawn earlier
            if (edge) {
                bool over = false;
                for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                    const int nx = x + dx, ny = y + dy;
                    // The neighbour must lie outside this shape, so pixels already written by this
                    // call cannot trigger a line. Part 2 drawn against part 1 gets one; two shapes
                    // of the same part merge without a seam.
                    if (!isIn(nx, ny) && opaque(nx, ny) && partAt(nx, ny) != paint.part)
                        over = true;
                }
                if (over)
                    c = paint.line;
            }
        }
        set(x, y, c, paint.part);
    }
}

// The offset from the centre is turned back by the angle and divided by the radii, which reduces a
// tilted ellipse to a unit circle. A box of the larger radius covers it at whatever tilt.
void Grid::ellipse(P c, double rx, double ry, const Paint& paint, double angleDeg) {
    const double a = angleDeg * M_PI / 180.0, ca = std::cos(a), sa = std::sin(a);
    const auto local = [=](double x, double y) {
        const double dx = x - c.x, dy = y - c.y;
        return P{(dx * ca + dy * sa) / rx, (-dx * sa + dy * ca) / ry};
    };
    const double r = std::max(rx, ry);
    fill(
        c.x - r, c.y - r, c.x + r, c.y + r,
        [&](double x, double y) {
            const P l = local(x, y);
            return l.x * l.x + l.y * l.y <= 1.0;
        },
        [&](double x, double y) {
            // shading in screen space so that tilted shapes stay lit from the top left
            const double nx = (x - c.x) / rx, ny = (y - c.y) / ry;
            // At the topmost point (0, -1) the sum is 0.9, so it is lit; at the leftmost (-1, 0)
            // it is 0.45 and stays base.
            if (-0.45 * nx - 0.9 * ny > 0.62)
                return paint.hi;
            if (0.3 * nx + 0.95 * ny > 0.55)
                return paint.sh;
            return paint.base;
        },
        paint);
}

void Grid::capsule(P a, P b, double r, const Paint& paint) { capsule(a, b, r, r, paint); }

// A pixel is projected on the segment from a to b, and its distance to that nearest point is
// compared with a radius running evenly from ra to rb. Clamping t gives the round ends.
void Grid::capsule(P a, P b, double ra, double rb, const Paint& paint) {
    // The lower bound keeps the division valid when a equals b; t is then 0 and the capsule
    // becomes a disc of radius ra.
    const double vx = b.x - a.x, vy = b.y - a.y, len2 = std::max(1e-9, vx * vx + vy * vy);
    const auto nearest = [=](double x, double y, double& t) {
        t = std::clamp(((x - a.x) * vx + (y - a.y) * vy) / len2, 0.0, 1.0);
        return P{a.x + t * vx, a.y + t * vy};
    };
    const double r = std::max(ra, rb);
    fill(
        std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r, std::max(a.y, b.y) + r,
        [&](double x, double y) {
            double t;
            const P n = nearest(x, y, t);
            const double rr = ra + (rb - ra) * t;
            return (x - n.x) * (x - n.x) + (y - n.y) * (y - n.y) <= rr * rr;
        },
        [&](double x, double y) {
            double t;
            const P n = nearest(x, y, t);
            // Shading divides by at least 0.8, so a very thin or pointed end never divides by a
            // radius near zero.
            const double rr = std::max(0.8, ra + (rb - ra) * t);
            const double ox = (x - n.x) / rr, oy = (y - n.y) / rr;
            if (-0.45 * ox - 0.9 * oy > 0.55)
                return paint.hi;
            if (0.35 * ox + 0.94 * oy > 0.45)
                return paint.sh;
            return paint.base;
        },
        paint);
}

void Grid::triangle(P a, P b, P c, const Paint& paint) {
    // The cross product's sign tells on which side of an edge a point lies. A point inside never
    // gets both signs, so corners may be given in either turning direction, and points on an edge
    // count as inside.
    const auto sign = [](P p1, P p2, P p3) { return (p1.x - p3.x) * (p2.y - p3.y) - (p2.x - p3.x) * (p1.y - p3.y); };
    fill(
        std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}), std::max({a.x, b.x, c.x}), std::max({a.y, b.y, c.y}),
        [&](double x, double y) {
            const P p{x, y};
            const double d1 = sign(p, a, b), d2 = sign(p, b, c), d3 = sign(p, c, a);
            const bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
            return !(neg && pos);
        },
        [&](double, double) { return paint.base; }, paint);
}

void Grid::rect(int x, int y, int w, int h, char c, int part) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            set(i, j, c, part);
}

void Grid::line(P a, P b, char c) {
    // One step more than the longer side needs keeps samples under a pixel apart, so the line has
    // no gaps: from y 8 to 20 there are 13 steps of 12/13. It also rules out zero steps when a
    // equals b.
    const int steps = int(std::ceil(std::max(std::abs(b.x - a.x), std::abs(b.y - a.y)))) + 1;
    for (int i = 0; i <= steps; ++i) {
        const double t = steps ? double(i) / steps : 0;
        set(int(std::floor(a.x + (b.x - a.x) * t)), int(std::floor(a.y + (b.y - a.y) * t)), c);
    }
}

void Grid::stamp(int x, int y, const QStringList& rows, bool mirror) {
    for (int j = 0; j < rows.size(); ++j) {
        const QString& row = rows[j];
        for (int i = 0; i < row.size(); ++i) {
            const char c = row[i].toLatin1();
            // Mirroring flips each row within its own length, so rows of unequal length would not
            // share one axis.
            if (c == '.' || c == ' ')
                continue;
            set(mirror ? x + int(row.size()) - 1 - i : x + i, y + j, c);
        }
    }
}

void Grid::outline(char c, const QString& skip) {
    // The marks are gathered before any is drawn; otherwise a fresh outline pixel would count as
    // solid and the outline would spread across the grid.
    std::vector<std::pair<int, int>> marks;
    const auto solid = [&](int x, int y) {
        const char a = at(x, y);
        return a != '.' && !skip.contains(QLatin1Char(a));
    };
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x)
            if (at(x, y) == '.' && (solid(x - 1, y) || solid(x + 1, y) || solid(x, y - 1) || solid(x, y + 1)))
                marks.emplace_back(x, y);
    for (auto [x, y] : marks)
        set(x, y, c, -1);
}

void Grid::blit(const Grid& g, int x, int y) {
    for (int j = 0; j < g.h_; ++j)
        for (int i = 0; i < g.w_; ++i)
            if (g.opaque(i, j))
                set(x + i, y + j, g.at(i, j), g.partAt(i, j));
}

Grid Grid::scaledUp(int f) const {
    Grid g(w_ * f, h_ * f);
    for (int y = 0; y < g.h_; ++y)
        for (int x = 0; x < g.w_; ++x)
            g.set(x, y, at(x / f, y / f), partAt(x / f, y / f));
    return g;
}

Grid Grid::scaledDown(int f) const {
    Grid g(w_ / f, h_ / f);
    // The sample sits f / 2 into each block: with f = 3, columns 1, 4 and 7. Columns and rows left
    // over after the division are dropped.
    for (int y = 0; y < g.h_; ++y)
        for (int x = 0; x < g.w_; ++x)
            g.set(x, y, at(x * f + f / 2, y * f + f / 2), partAt(x * f + f / 2, y * f + f / 2));
    return g;
}

Grid Grid::mirrored() const {
    Grid g(w_, h_);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x)
            g.set(w_ - 1 - x, y, at(x, y), partAt(x, y));
    // Lit and shaded letters move with their pixels, so the light then falls from the top right.
    return g;
}

QImage Grid::toImage(const QHash<char, QRgb>& palette) const {
    QImage img(w_, h_, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            const char c = at(x, y);
            if (c == '.')
                continue;
            const auto it = palette.constFind(c);
            // A letter the palette lacks shows as opaque magenta, which makes a forgotten colour
            // easy to spot.
            img.setPixel(x, y, it == palette.constEnd() ? qRgba(255, 0, 255, 255) : *it);
        }
    return img;
}

// At t = 0 the result is a, at 1 it is b; alpha is blended as well.
QRgb mix(QRgb a, QRgb b, double t) {
    const auto m = [t](int x, int y) { return std::clamp(int(std::lround(x + (y - x) * t)), 0, 255); };
    return qRgba(m(qRed(a), qRed(b)), m(qGreen(a), qGreen(b)), m(qBlue(a), qBlue(b)), m(qAlpha(a), qAlpha(b)));
}

QRgb scaleRgb(QRgb c, double f) {
    const auto s = [f](int x) { return std::clamp(int(std::lround(x * f)), 0, 255); };
    return qRgba(s(qRed(c)), s(qGreen(c)), s(qBlue(c)), qAlpha(c));
}

QRgb parseHex(const QString& hex) {
    bool ok = false;
    const uint v = hex.toUInt(&ok, 16);
    // Eight digits are read as red, green, blue, alpha; other lengths as an opaque RRGGBB.
    if (hex.size() == 8)
        return qRgba((v >> 24) & 255, (v >> 16) & 255, (v >> 8) & 255, v & 255);
    return qRgba((v >> 16) & 255, (v >> 8) & 255, v & 255, 255);
}

} // namespace assetgen
