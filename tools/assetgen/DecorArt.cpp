/*
 * Draws the room's decorations as grids of letters, colours them and packs them into one atlas,
 * then tests the result against what the room expects. decorAtlas reads a recipe per decoration,
 * lets draw pick the drawing function by the recipe's kind, turns letters into pixels with
 * decorPalette and copies them to the catalogue's rectangle. Floor pieces are built from boxes and
 * cylinders painted from back to front, since a later shape covers an earlier one; wall pieces are
 * drawn flat and then sheared by onWall. The tests run on crops of the finished atlas, so they
 * also see what was lost where rectangles overlap.
 */
#include "DecorArt.h"
#include "Sources.h"

#include "Grid.h"
#include "Palette.h"

#include "app/room/DecorCatalogue.h"
#include "app/room/DecorCleaning.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFont>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

using zovaz::Decor;
using zovaz::DecorCat;

constexpr double kPi = 3.14159265358979323846;
// One floor cell rises 7.6875 for 14.5 across: the room's isometric slope.
constexpr double kIso = 7.6875 / 14.5;

// One line of decor.txt without its id: `kind` selects the drawing function in draw, `style` a
// variant inside it, and the two colours are what decorPalette derives the letters 'A' to 'F' and
// 'L' from.
struct Recipe {
    QString kind;
    int style = 0;
    QRgb main = 0, second = 0;
};

// ---- drawing helpers

// The floor seen from the room's angle: `l` runs up to the left, `r` up to the
// right, `z` straight up, from the front corner (fx, fy) of a footprint.
struct Iso {
    double fx = 0, fy = 0;
    // Moving along l or r shifts the point sideways and up by kIso of that distance; z lifts it
    // straight up. From a front corner at (48, 60), l = 14.5 gives (33.5, 52.3125). Equal l and r
    // cancel sideways, so the far corner of a square stands right above the near one.
    P at(double l, double r, double z) const { return {fx - l + r, fy - (l + r) * kIso - z}; }
};

// Splits the shape along the diagonal from a to c, so the corners have to be given in order around
// its edge; crossed corners would leave a bow tie.
void quad(Grid& g, P a, P b, P c, P d, char ch) {
    g.triangle(a, b, c, Paint::flat(ch));
    g.triangle(a, c, d, Paint::flat(ch));
}

// A box standing on the floor: its top, its face towards the lower left and
// its face towards the lower right.
void box(Grid& g, const Iso& o, double l0, double l1, double r0, double r1, double z0, double z1, char top, char left, char right) {
    // The faces drawn are those at r0, at l0 and at z1, the ones that look towards the viewer.
    // Nothing sorts the boxes by depth: callers have to paint those with larger l and r first and
    // stack upwards, or a far box will cover a near one.
    quad(g, o.at(l0, r0, z0), o.at(l1, r0, z0), o.at(l1, r0, z1), o.at(l0, r0, z1), left);
    quad(g, o.at(l0, r0, z0), o.at(l0, r1, z0), o.at(l0, r1, z1), o.at(l0, r0, z1), right);
    quad(g, o.at(l0, r0, z1), o.at(l1, r0, z1), o.at(l1, r1, z1), o.at(l0, r1, z1), top);
}

// A standing cylinder; `base` is the centre of its bottom.
void cylinder(Grid& g, P base, double rx, double height, char side, char shade, char top) {
    // A circle lying on the floor is flattened by the same slope as the floor, so cylinders and
    // boxes share one viewing angle.
    const double ry = rx * kIso;
    g.ellipse(base, rx, ry, Paint::flat(side));
    for (int y = 0; y < g.height(); ++y)
        for (int x = 0; x < g.width(); ++x) {
            const double cx = x + 0.5, cy = y + 0.5;
            // The wall is a plain rectangle between the centres of the bottom and the top. Cells
            // further right than 0.45 of the radius take the shade: for rx = 10 that is the strip
            // beyond 4.5 cells.
            if (cx >= base.x - rx && cx <= base.x + rx && cy >= base.y - height && cy <= base.y)
                g.set(x, y, cx > base.x + rx * 0.45 ? shade : side);
        }
    // The bottom is painted a second time because the wall has just covered its upper half; this
    // pass also brings in the shade. The top follows last and hides the wall's straight upper
    // edge.
    g.ellipse(base, rx, ry, Paint{side, side, shade, 0, 0});
    g.ellipse(P{base.x, base.y - height}, rx, ry, Paint::flat(top));
}

// Replaces the letters `from` with `to` where `where` holds.
void repaint(Grid& g, const QString& from, char to, const std::function<bool(int, int)>& where) {
    // Scans the whole grid, so a cell drawn earlier with one of these letters changes too,
    // whatever shape it belongs to. Patterns are therefore applied before later parts that reuse
    // the letters are drawn.
    for (int y = 0; y < g.height(); ++y)
        for (int x = 0; x < g.width(); ++x)
            if (from.contains(QLatin1Char(g.at(x, y))) && where(x, y))
                g.set(x, y, to);
}

// ---- floor furniture

// A cat bed: a padded basket with a raised back, a cushion and a pattern.
Grid bed(int w, int h, int style) {
    Grid g(w, h);
    const Iso o{48, h - 2.0};
    // Just inside three by four floor cells of 14.5 each (43.5 by 58), the footprint that expected
    // asks of a bed.
    const double L = 40, R = 57;
    // The two raised far sides go first, then the low basket in front of them, then the cushion
    // sunk 3 units in from its front edges. Any other order would hide the cushion or the back.
    box(g, o, L - 6, L, 0, R, 0, 26, 'L', 'A', 'B');
    box(g, o, 0, L, R - 6, R, 0, 26, 'L', 'A', 'B');
    box(g, o, 0, L, 0, R, 0, 13, 'L', 'A', 'B');
    box(g, o, 3, L - 6, 3, R - 6, 13, 17, 'C', 'E', 'E');
    // the pattern on the two front faces
    const auto pattern = [style](int x, int y) {
        switch (style) {
        case 0: return (y / 3) % 2 == 0;           // stripes
        case 1: return (x % 6 == 2 && y % 5 == 2); // dots
        case 2: return ((x / 2 + y / 2) % 9 == 0); // paws
        // Three neighbouring cells, (4, 2), (3, 1) and (5, 1), repeated every 9 columns and 6
        // rows: a small V.
        case 4: return (x % 9 == 4 && y % 6 == 2) || (x % 9 == 3 && y % 6 == 1) || (x % 9 == 5 && y % 6 == 1);
        case 5: return ((x / 4 + y / 4) % 2) == 0; // checks
        default: return false;
        }
    };
    // Works on the side faces alone, as the rims are 'L' and the cushion is 'C' and 'E'. Style 3
    // falls to the default and stays plain; it gets the pillow instead.
    repaint(g, QStringLiteral("AB"), 'F', pattern);
    if (style == 3) {
        // a pillow on the cushion
        const P c = o.at(20, 32, 19);
        g.ellipse(c, 11, 5, Paint{'F', 'F', 'E', 1, 0});
    } else {
        // a toy bone on the cushion
        const P c = o.at(18, 26, 18);
        // A bar with two small discs at either end, 1.5 cells above and below its axis, which form
        // the knobs of the bone.
        g.capsule(P{c.x - 6, c.y}, P{c.x + 6, c.y}, 1.3, Paint::flat('W'));
        for (double dx : {-6.0, 6.0})
            for (double dy : {-1.5, 1.5})
                g.ellipse(P{c.x + dx, c.y + dy}, 1.6, 1.6, Paint::flat('W'));
    }
    // The outline comes after the last shape, here and in the other drawings, so that it follows
    // the finished silhouette and is not painted over.
    g.outline('o');
    return g;
}

// A rope-wrapped column between two heights.
void ropeColumn(Grid& g, P base, double rx, double z0, double z1) {
    const double ry = rx * kIso;
    for (int y = 0; y < g.height(); ++y)
        for (int x = 0; x < g.width(); ++x) {
            const double cx = x + 0.5, cy = y + 0.5;
            const double top = base.y - z1, bottom = base.y - z0;
            // Position across the column, from -1 at its left edge to 1 at its right one; cells
            // outside that range are skipped.
            const double nx = (cx - base.x) / rx;
            if (std::abs(nx) > 1)
                continue;
            // How far the round end bulges at this column: the full ry in the middle and 0 at the
            // edges. Added at the bottom and taken off at the top, it gives both ends a curve, and
            // the platform drawn next covers the upper one.
            const double curve = ry * std::sqrt(std::max(0.0, 1 - nx * nx));
            if (cy < top - curve || cy > bottom + curve)
                continue;
            // Every third row is dark. Taking 0.6 of the curve off first makes the grooves hang
            // lower in the middle than at the sides, so the rope seems to go round the column.
            const bool groove = int(std::floor(cy - curve * 0.6)) % 3 == 0;
            g.set(x, y, groove || nx > 0.55 ? 'T' : 't');
        }
}

// A scratching post: a base, a rope column, a platform and a toy.
Grid post(int w, int h, int style) {
    Grid g(w, h);
    const Iso o{32, h - 2.0};
    // Built from the floor up: the base is 6 high, the rope runs from 6 to 74 and the platform
    // from 74 to 80. The heights are repeated in each call, so a change to one has to be carried
    // into the next.
    box(g, o, 0, 27, 0, 27, 0, 6, 'L', 'A', 'B');
    const P mid = o.at(13.5, 13.5, 0);
    ropeColumn(g, mid, 6.5, 6, 74);
    box(g, o, 4, 23, 4, 23, 74, 80, 'L', 'A', 'B');
    if (style == 1) {
        // The right-hand corner of the platform's underside (its smallest l and largest r), from
        // where the toy hangs on a 22 cell string.
        const P hook = o.at(4, 23, 74);
        g.line(hook, P{hook.x, hook.y + 22}, 'k');
        g.ellipse(P{hook.x, hook.y + 25}, 4, 2.6, Paint{'m', 'W', 'M', 1, 0});
        g.ellipse(P{hook.x - 2, hook.y + 22.5}, 1.5, 1.5, Paint::flat('n'));
        g.line(P{hook.x + 4, hook.y + 26}, P{hook.x + 7, hook.y + 29}, 'n');
    } else if (style == 2) {
        const P top = o.at(13.5, 13.5, 80);
        // Twelve cells that switch sides on each row make the spring. It ends 12 above the
        // platform, just where the ball, centred 16 above with a radius of 4.2, begins.
        for (int i = 0; i < 12; ++i)
            g.set(int(top.x + ((i % 2) ? 1.5 : -1.5)), int(top.y - i - 1), 'k');
        g.ellipse(P{top.x, top.y - 16}, 4.2, 4.2, Paint{'r', 'n', 'R', 1, 0});
    } else {
        // a paw print on the base
        const P c = o.at(3, 14, 3);
        g.stamp(int(c.x) - 2, int(c.y) - 1, {"C.C", ".C.", "CCC"});
    }
    g.outline('o');
    return g;
}

// A hidey box with an entrance on its left face.
void hideyBox(Grid& g, const Iso& o, double l0, double l1, double r0, double r1, double z0, double z1, int hole) {
    box(g, o, l0, l1, r0, r1, z0, z1, 'L', 'A', 'B');
    // Centre of the face at r0, the one towards the lower left, where the hole goes.
    const double lm = (l0 + l1) / 2, zm = (z0 + z1) / 2;
    const P c = o.at(lm, r0, zm - 1);
    // The hole is sized by the shorter side of the face. The cat tree's box is 20 wide and 28
    // high, so s is 6 and the plain round hole is 12 across.
    const double s = std::min(l1 - l0, z1 - z0) * 0.3;
    switch (hole) {
    case 1: // an arch
        // A disc for the rounded top and a rectangle from its middle downwards for the straight
        // sides.
        g.ellipse(P{c.x, c.y - s * 0.3}, s * 0.8, s * 0.8, Paint::flat('K'));
        g.rect(int(c.x - s * 0.8), int(c.y - s * 0.3), int(s * 1.6) + 1, int(s * 1.1), 'K');
        break;
    case 2: // two round holes
        g.ellipse(o.at(lm - s * 0.8, r0, zm + s * 0.6), s * 0.5, s * 0.6, Paint::flat('K'));
        g.ellipse(o.at(lm + s * 0.8, r0, zm - s * 0.6), s * 0.5, s * 0.6, Paint::flat('K'));
        break;
    case 3: // a square window with bars
        g.rect(int(c.x - s), int(c.y - s), int(2 * s), int(2 * s), 'K');
        g.rect(int(c.x), int(c.y - s), 1, int(2 * s), 'C');
        break;
    case 4: { // a heart
        const double r = s * 0.5;
        g.ellipse(P{c.x - r * 0.9, c.y - r * 0.5}, r, r, Paint::flat('K'));
        g.ellipse(P{c.x + r * 0.9, c.y - r * 0.5}, r, r, Paint::flat('K'));
        g.triangle(P{c.x - r * 1.9, c.y - r * 0.2}, P{c.x + r * 1.9, c.y - r * 0.2}, P{c.x, c.y + r * 1.9}, Paint::flat('K'));
        break;
    }
    // Hole 0 and every number without a case of its own get a round entrance, so passing a style
    // straight in works for any value.
    default: g.ellipse(c, s, s, Paint::flat('K'));
    }
}

// A cat tree: a base, a hidey box, rope posts and platforms up to a cradle.
Grid tower(int w, int h, int style) {
    Grid g(w, h);
    const Iso o{42.5, h - 2.0};
    box(g, o, 0, 38, 0, 38, 0, 7, 'L', 'A', 'B');
    // Style 1 puts the box on the other side with a plain round hole. In the other styles the
    // style number is also the number of the entrance, so style 4 gets the heart.
    const bool left = style != 1;
    // the box on the base, the post beside it
    if (left)
        hideyBox(g, o, 18, 38, 2, 20, 7, 35, style);
    else
        hideyBox(g, o, 2, 20, 18, 38, 7, 35, 0);
    // The post takes the corner the box leaves free: with the box at l 18 to 38 and r 2 to 20, the
    // post stands at (10, 28). The middle platform is then centred on the post, 10 to each side.
    const double pl = left ? 10 : 28, pr = left ? 28 : 10;
    ropeColumn(g, o.at(pl, pr, 0), 5, 7, 62);
    box(g, o, pl - 10, pl + 10, pr - 10, pr + 10, 62, 67, 'L', 'A', 'B');
    ropeColumn(g, o.at(19, 19, 0), 5, 67, 108);
    box(g, o, 8, 30, 8, 30, 108, 113, 'L', 'A', 'B');
    // the cradle on top
    box(g, o, 8, 30, 26, 30, 113, 122, 'L', 'A', 'B');
    // The cradle has rims on its two far sides alone; the near sides stay open so that the cushion
    // drawn next can be seen.
    box(g, o, 26, 30, 8, 30, 113, 122, 'L', 'A', 'B');
    box(g, o, 10, 26, 10, 26, 113, 116, 'C', 'E', 'E');
    // a pom-pom hanging from the middle platform
    const P hang = o.at(pl - 10, pr + 6, 62);
    // The string starts on the platform's near left edge, at pl - 10, so it hangs in front of the
    // post and has to be drawn after it.
    g.line(hang, P{hang.x, hang.y + 14}, 'k');
    g.ellipse(P{hang.x, hang.y + 17}, 2.8, 2.8, Paint{style == 2 ? 'x' : 'r', 'n', 'R', 2, 0});
    g.outline('o');
    return g;
}

// A climbing tower: two towers of rope and boxes joined by a bridge.
Grid climb(int w, int h, int style) {
    Grid g(w, h);
    const Iso o{55.5, h - 2.0};
    box(g, o, 0, 52, 0, 52, 0, 7, 'L', 'A', 'B');
    // the far tower, on the left
    hideyBox(g, o, 30, 50, 4, 24, 7, 33, style == 0 ? 0 : 1);
    // Stacked on the box: the rope starts at 33, where the box ends, and carries the platform at
    // 70. The near tower follows because it has the smaller l and stands in front.
    ropeColumn(g, o.at(40, 14, 0), 5, 33, 70);
    box(g, o, 28, 52, 2, 26, 70, 75, 'L', 'A', 'B');
    // the near tower, on the right
    ropeColumn(g, o.at(14, 40, 0), 5, 7, 44);
    box(g, o, 3, 25, 29, 51, 44, 49, 'L', 'A', 'B');
    if (style == 0) {
        // Style 0 puts a second box with two holes on the near tower. The other styles carry on
        // with rope and finish with an open cushion, at 87 instead of 76.
        hideyBox(g, o, 4, 24, 30, 50, 49, 72, 2);
        box(g, o, 3, 25, 29, 51, 72, 76, 'L', 'A', 'B');
    } else {
        ropeColumn(g, o.at(14, 40, 0), 5, 49, 80);
        box(g, o, 3, 25, 29, 51, 80, 84, 'L', 'A', 'B');
        box(g, o, 5, 23, 31, 49, 84, 87, 'C', 'E', 'E');
    }
    // a ladder of steps on the front
    for (int i = 0; i < 4; ++i)
        box(g, o, 2, 8, 20 + i * 2, 26 + i * 2, 10 + i * 9, 13 + i * 9, 'C', 'E', 'E');
    // a hammock under the far platform
    const P a = o.at(28, 4, 60), b = o.at(28, 24, 60);
    // Fifty steps over 20 columns place a cell every 0.4 columns, so the cloth has no gaps. The
    // sine lets it hang 6 rows lower in the middle and leaves both ends at the platform's height.
    for (double t = 0; t <= 1; t += 0.02) {
        const double sag = 6 * std::sin(t * kPi);
        const P p{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t + sag};
        g.set(int(p.x), int(p.y), 'C');
        g.set(int(p.x), int(p.y) + 1, 'E');
    }
    g.outline('o');
    return g;
}

// A cat condo: a box with an entrance and a bed on its roof.
Grid condo(int w, int h, int style) {
    Grid g(w, h);
    const Iso o{27.5, h - 2.0};
    hideyBox(g, o, 0, 25, 0, 25, 0, 45, style);
    box(g, o, 0, 25, 0, 25, 45, 48, 'C', 'E', 'F');
    // As with the bed, rims stand on the far sides alone, so the cushion between them stays in
    // view from the front.
    box(g, o, 21, 25, 0, 25, 48, 56, 'L', 'A', 'B');
    box(g, o, 0, 25, 21, 25, 48, 56, 'L', 'A', 'B');
    box(g, o, 2, 20, 2, 20, 48, 50, 'C', 'E', 'E');
    // a paw on the right face
    const P c = o.at(0, 13, 20);
    // l = 0 is the face towards the lower right, the one the entrance is not on.
    g.stamp(int(c.x) - 2, int(c.y) - 2, {"F.F", ".F.", "FFF"});
    g.outline('o');
    return g;
}

// A perch column: a tall cylinder, wrapped or carpeted, with a cushion.
Grid stool(int w, int h, int style) {
    Grid g(w, h);
    // Raised by the base's own vertical radius, 12 * kIso or about 6.4, so that the round foot
    // ends at h - 2, the foot line that check demands.
    const P base{w / 2.0, h - 2 - 12 * kIso};
    const double rx = 12;
    cylinder(g, base, rx, 6, 'A', 'B', 'L');
    if (style % 3 == 0) {
        ropeColumn(g, P{base.x, base.y}, 8, 6, 66);
    } else {
        cylinder(g, P{base.x, base.y - 6}, 8, 60, 'C', 'E', 'C');
        // Bands for style 1 and slanted lines for style 2. This has to happen before the cushion
        // is drawn, because the cushion is 'C' as well and would be striped along with the column.
        for (int y = 0; y < g.height(); ++y)
            for (int x = 0; x < g.width(); ++x)
                if ((g.at(x, y) == 'C' || g.at(x, y) == 'E') && (style % 3 == 1 ? (y % 8 < 2) : ((x + y) % 4 == 0)))
                    g.set(x, y, 'A');
    }
    // The upper disc starts at 66, where the rope ends, and is 6 high; the cushion's centre lies
    // one cell above its top, at 73.
    cylinder(g, P{base.x, base.y - 66}, rx, 6, 'A', 'B', 'L');
    g.ellipse(P{base.x, base.y - 73}, rx - 2, (rx - 2) * kIso, Paint::flat('C'));
    g.outline('o');
    return g;
}

// A table: its top at 31 pixels above its footprint's front corner.
Grid table(int w, int h, int style) {
    Grid g(w, h);
    const Iso o{30.5, h - 3.0};
    const double S = 24;
    if (style == 1) {
        // two trestles
        box(g, o, S - 3, S, 0, S, 0, 27, 'A', 'B', 'D');
        box(g, o, 0, 3, 0, S, 0, 27, 'A', 'B', 'D');
        // Recolours the faces of both trestles. The table top is not in the grid yet, so its own
        // 'B' side is left alone.
        repaint(g, QStringLiteral("BD"), 'A', [](int x, int y) { return (x + y) % 5 == 0; });
    } else if (style == 3) {
        // crossed legs under both front edges
        g.capsule(o.at(S - 1, 1, 0), o.at(1, 1, 27), 1.3, Paint::flat('B'));
        g.capsule(o.at(1, 1, 0), o.at(S - 1, 1, 27), 1.3, Paint::flat('A'));
        g.capsule(o.at(1, S - 1, 0), o.at(1, 1, 27), 1.3, Paint::flat('D'));
        g.capsule(o.at(1, 1, 0), o.at(1, S - 1, 27), 1.3, Paint::flat('B'));
    } else {
        // The legs are listed from the far corner to the near one, so that a near leg covers a far
        // one where they overlap.
        for (auto [l, r] : {std::pair{S - 3.0, S - 3.0}, {S - 3.0, 0.0}, {0.0, S - 3.0}, {0.0, 0.0}})
            box(g, o, l, l + 3, r, r + 3, 0, 27, 'A', 'B', 'D');
    }
    // From 27 to 31: the upper surface is what has to match the 31 pixels given above, since the
    // cup is placed at that height too.
    box(g, o, 0, S, 0, S, 27, 31, 'L', 'A', 'B');
    if (style == 2) {
        // a drawer under the top, with its knob
        box(g, o, 2, S - 2, 0, 1, 20, 27, 'A', 'B', 'B');
        const P knob = o.at(12, 0, 23.5);
        g.set(int(knob.x), int(knob.y), 'x');
    }
    if (style == 4) {
        // a cloth hanging over the front corner
        box(g, o, -0.5, S * 0.6, -0.5, S * 0.6, 24, 31.5, 'C', 'E', 'F');
        // In this drawing 'E' and 'F' occur on the cloth alone, so the white dots cannot spill
        // onto the table.
        repaint(g, QStringLiteral("EF"), 'W', [](int x, int y) { return (x + y) % 4 == 0; });
    }
    // a cup on the table
    const P cup = o.at(8, 14, 31);
    cylinder(g, P{cup.x, cup.y - 1}, 2.5, 4, 'W', 'w', 'u');
    g.outline('o');
    return g;
}

// An open shelf, the opening on its long right face: boards at 0, 27, 54 and
// 82 pixels above its footprint's front corner (the surfaces things stand on).
Grid shelf(int w, int h, int style) {
    Grid g(w, h);
    const Iso o{35.5, h - 2.0};
    const double L = 26, R = 50;
    // Back and far side come first, then the boards with their contents from the bottom up, and
    // the top and near side close the shelf at the end.
    box(g, o, L - 3, L, 0, R, 0, 85, 'B', 'D', 'D'); // the back
    box(g, o, 0, L, R - 3, R, 0, 85, 'L', 'A', 'B'); // the far side
    const char items[] = {'r', 'h', 'g', 'x', 'n', 'W'};
    for (int level = 0; level < 3; ++level) {
        const double z = level * 27.0 + (level ? 0 : 0);
        // The board lies below z, so its upper surface is exactly at 0, 27 or 54. The objects then
        // start at z and have 24 units of room under the next board.
        box(g, o, 0, L, 0, R, z - 3, z, 'L', 'A', 'B');
        // what stands on this board
        for (int k = 0; k < 5; ++k) {
            // Five places, 8.2 apart, starting at r = 6, 14.2, 22.4, 30.6 and 38.8.
            const double r0 = 6 + k * 8.2;
            // Steps through the six letters by place, board and style. Place 1 on board 1 in style
            // 2 gives (1 + 2 + 2) % 6 = 5, which is 'W'.
            const char c = items[(k + level * 2 + style) % 6];
            const int kind = (style + k + level) % 4;
            if (style == 2) {
                // A basket 12 wide needs two places, so k is advanced once more by hand; baskets
                // stand at places 0, 2 and 4.
                box(g, o, 6, L - 5, r0, r0 + 12, z, z + 14, 'E', 'C', 'E');
                ++k;
                continue;
            }
            if (style == 4 && kind == 0) {
                g.ellipse(o.at(12, r0 + 3, z + 4), 4, 4, Paint{c, c, 'D', 3, 0});
                continue;
            }
            if (style == 1 && level == 1 && k == 2) {
                cylinder(g, o.at(12, r0 + 3, z), 3.5, 5, 'C', 'E', 'U');
                // Six leaves in two rounds of three: j % 3 - 1 sends them left, centre and right
                // while each one sits a little higher than the last.
                for (int j = 0; j < 6; ++j)
                    g.ellipse(o.at(12 + (j % 3 - 1) * 3, r0 + 3, z + 8 + j * 1.6), 2, 2, Paint::flat(j % 2 ? 'g' : 'G'));
                continue;
            }
            if (style == 3 && kind == 1) {
                box(g, o, 6, L - 6, r0, r0 + 7, z, z + 10, 'C', 'E', 'F');
                continue;
            }
            // Book heights vary between 14 and 20 without any randomness, so each run draws the
            // same shelf. On the lowest board they are 14, 19, 17, 15 and 20, all below the 24
            // units available.
            const double bh = 14 + (k * 5 + level * 3) % 7;
            box(g, o, 6, L - 6, r0, r0 + 3 + (k % 2), z, z + bh, c, c, c);
        }
    }
    box(g, o, 0, L, 0, R, 79, 82, 'L', 'A', 'B'); // the top
    // The near side stands in front of all that was drawn before it, so it has to come after the
    // boards and books, whose ends it hides.
    box(g, o, 0, L, 0, 3, -3, 82, 'L', 'A', 'B'); // the near side
    g.outline('o');
    return g;
}

// ---- plants

void pot(Grid& g, P base, double rx, double height) {
    cylinder(g, base, rx, height, 'A', 'B', 'L');
    // Soil, 1.5 cells inside the rim so that a ring of the rim's light colour stays visible. Pots
    // are drawn after their plants and so cover the foot of the stems.
    g.ellipse(P{base.x, base.y - height}, rx - 1.5, (rx - 1.5) * kIso, Paint::flat('U'));
}

Grid plantLarge(int w, int h, int style) {
    Grid g(w, h);
    const P base{w / 2.0, h - 2 - 10 * kIso};
    // Centre of the pot's rim, where the stems begin. The 24 has to equal the height given to pot
    // further down, or the plant would float or sink.
    const double cx = w / 2.0, potTop = base.y - 24;
    switch (style) {
    case 0: // big round leaves on stems
        for (int i = 0; i < 7; ++i) {
            // Angles from -80 to 82 degrees, measured from straight up. The middle stem, i = 3, is
            // at 1 degree and ends 30 + 30.6 + 14, or about 75 cells, above the pot; odd stems get
            // those 14 extra cells so that the leaves do not form one arc.
            const double ang = (-80 + i * 27) * kPi / 180;
            const P tip{cx + 15 * std::sin(ang), potTop - 30 - 34 * std::cos(ang) * 0.9 - (i % 2) * 14};
            g.line(P{cx, potTop}, tip, 'G');
            g.ellipse(tip, 7.5, 6, Paint{'C', 'F', 'E', i + 1, 'E'}, ang * 180 / kPi);
            g.line(P{tip.x - 3, tip.y}, P{tip.x + 3, tip.y}, 'E');
        }
        break;
    case 1: // a palm: a trunk and fronds
        // The sine makes the trunk sway by a cell either way, and every fourth row is a darker
        // ring.
        for (int y = 0; y < 40; ++y)
            g.rect(int(cx - 2 + std::sin(y * 0.3)), int(potTop - y), 4, 1, (y % 4) ? 'u' : 'U');
        for (int i = 0; i < 8; ++i) {
            const double ang = (-150 + i * 40) * kPi / 180;
            const P from{cx, potTop - 40};
            for (double t = 0; t <= 1; t += 0.04) {
                // A frond goes out in a straight line while the squared term pulls it down ever
                // faster. At -30 degrees its end is 17.3 to the right and 8 up from the crown,
                // then 14 down, so it finishes 6 below its start.
                const P p{from.x + 20 * t * std::cos(ang), from.y + 20 * t * std::sin(ang) * 0.8 + 14 * t * t};
                // Both ends of the capsule are the same point, which gives a disc. The radius
                // shrinks from 3 to 0.6, so the row of discs becomes a pointed frond.
                g.capsule(p, p, 2.4 * (1 - t) + 0.6, Paint::flat(i % 2 ? 'C' : 'E'));
            }
        }
        break;
    case 2: // a snake plant: tall upright blades
        for (int i = 0; i < 7; ++i) {
            const double x = cx - 12 + i * 4;
            // The remainder gives uneven heights in steps of 6 and lifts the middle blade by 12
            // more: 44 + 24 + 12 = 80 cells. The edge blades vary from 44 to 62.
            const double top = potTop - 44 - ((i * 13) % 5) * 6 - (i == 3 ? 12 : 0);
            g.capsule(P{x, potTop}, P{x + (i - 3) * 1.2, top}, 1.8, 0.6, Paint{'C', 'F', 'E', i + 1, 'E'});
        }
        // Light cross bands on the blades, done before the pot is drawn.
        repaint(g, QStringLiteral("C"), 'F', [](int x, int y) { return (y + x * 2) % 7 == 0; });
        break;
    default: // a little tree: a trunk and a round crown
        g.capsule(P{cx, potTop}, P{cx, potTop - 38}, 2.2, 1.4, Paint::flat('u'));
        for (int i = 0; i < 9; ++i) {
            const double a = i * 2 * kPi / 9;
            g.ellipse(P{cx + 11 * std::cos(a), potTop - 52 + 11 * std::sin(a)}, 7, 6, Paint{'C', 'F', 'E', i + 1, 0});
        }
        // Closes the hole that the ring of nine clumps leaves in the middle of the crown; the
        // berries go on top of it.
        g.ellipse(P{cx, potTop - 52}, 10, 9, Paint{'C', 'F', 'E', 10, 0});
        for (int i = 0; i < 4; ++i)
            g.ellipse(P{cx - 6 + i * 4, potTop - 50 + (i % 2) * 6}, 1.4, 1.4, Paint::flat('r'));
    }
    pot(g, base, 10, 24);
    g.outline('o');
    return g;
}

Grid plantSmall(int w, int h, int style) {
    Grid g(w, h);
    // Same rule as for the large pot: raised by the pot's vertical radius so that its foot ends at
    // h - 2. `top` again has to match the height passed to pot, here 10.
    const P base{w / 2.0, h - 2 - 7 * kIso};
    const double cx = w / 2.0, top = base.y - 10;
    switch (style) {
    case 0: // a cactus: a ribbed stem, an arm raised on each side, a flower on top
        g.capsule(P{cx, top}, P{cx, top - 10}, 3.5, Paint{'C', 'F', 'E', 1, 0});
        g.capsule(P{cx - 6, top - 3}, P{cx - 6, top - 7}, 1.6, Paint{'C', 'F', 'E', 2, 0});
        g.rect(int(cx - 5), int(top - 3), 3, 2, 'C');
        g.capsule(P{cx + 6, top - 5}, P{cx + 6, top - 9}, 1.6, Paint{'C', 'F', 'E', 3, 0});
        g.rect(int(cx + 3), int(top - 5), 3, 2, 'E');
        // Two columns of short marks, the right one a row lower than the left, suggest ribs down
        // the stem.
        for (int y = int(top - 10); y <= int(top); y += 3) {
            g.set(int(cx) - 1, y, 'E');
            g.set(int(cx) + 1, y + 1, 'E');
        }
        g.stamp(int(cx) - 1, int(top - 15), {".n.", "nxn", ".n."});
        break;
    case 1: // a succulent rosette
        for (int i = 0; i < 7; ++i) {
            // Runs from 180 to 360 degrees in steps of 30. As rows count downwards, that is the
            // upper half of the circle, so the leaves fan out above the pot's rim.
            const double a = kPi + i * kPi / 6;
            g.ellipse(P{cx + 6 * std::cos(a), top - 3 + 4 * std::sin(a)}, 3.5, 2.2, Paint{'C', 'F', 'E', i + 1, 'E'}, a * 180 / kPi);
        }
        g.ellipse(P{cx, top - 5}, 2.5, 2.5, Paint::flat('F'));
        break;
    // Both flowers share the stem and the eight petals; the style then decides the letters of
    // petals and centre.
    case 2: // a sunflower
    case 5: // a daisy
        g.line(P{cx, top}, P{cx, top - 10}, 'G');
        g.ellipse(P{cx - 3, top - 4}, 2.5, 1.2, Paint::flat('C'), -30);
        for (int i = 0; i < 8; ++i) {
            const double a = i * kPi / 4;
            g.ellipse(P{cx + 4 * std::cos(a), top - 13 + 4 * std::sin(a)}, 2, 2, Paint::flat(style == 2 ? 'x' : 'W'));
        }
        g.ellipse(P{cx, top - 13}, 2.2, 2.2, Paint::flat(style == 2 ? 'u' : 'x'));
        break;
    case 3: // a tulip
        g.line(P{cx, top}, P{cx, top - 10}, 'G');
        g.ellipse(P{cx + 3, top - 4}, 3, 1.3, Paint::flat('C'), 40);
        g.ellipse(P{cx, top - 13}, 3.5, 4, Paint::flat('r'));
        g.triangle(P{cx - 3.5, top - 15}, P{cx - 1, top - 15}, P{cx - 2.5, top - 19}, Paint::flat('r'));
        g.triangle(P{cx + 1, top - 15}, P{cx + 3.5, top - 15}, P{cx + 2.5, top - 19}, Paint::flat('r'));
        g.triangle(P{cx - 1.5, top - 15}, P{cx + 1.5, top - 15}, P{cx, top - 19}, Paint::flat('n'));
        break;
    default: // grass
        // Nine blades lean away from the middle one, which stands upright at i = 4. Their heights
        // run from 8 to 13 cells.
        for (int i = 0; i < 9; ++i) {
            const double x = cx - 6 + i * 1.5;
            g.line(P{x, top}, P{x + (i - 4) * 0.9, top - 8 - (i * 7) % 6}, i % 2 ? 'C' : 'E');
        }
    }
    pot(g, base, 7, 10);
    g.outline('o');
    return g;
}

// ---- bowls

// A round bowl seen from the room's angle; `fill` draws its content at the rim.
Grid bowlShape(int w, int h, const std::function<void(Grid&, P, double, double)>& fill, bool tall) {
    Grid g(w, h);
    const double rx = w / 2.0 - 2.5, ry = rx * 0.42;
    // The foot's ellipse has a vertical radius of ry * 0.8, so with this centre it ends at h - 2
    // for every bowl size.
    const P bottom{w / 2.0, h - 2 - ry * 0.8};
    const double height = tall ? 13 : 10;
    const P rim{bottom.x, bottom.y - height};
    g.ellipse(bottom, rx * 0.78, ry * 0.8, Paint::flat('B'));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double cx = x + 0.5, cy = y + 0.5;
            // 0 at the rim and 1 at the foot. The half width falls with it from rx to 0.78 * rx,
            // which is the width of the foot's ellipse, so wall and foot meet without a step.
            const double t = std::clamp((cy - rim.y) / height, 0.0, 1.0);
            const double half = rx * (1 - 0.22 * t);
            if (cy >= rim.y && cy <= bottom.y && std::abs(cx - rim.x) <= half)
                g.set(x, y, cx > rim.x + half * 0.55 ? 'B' : (cy < rim.y + 2.5 ? 'L' : 'A'));
        }
    g.ellipse(bottom, rx * 0.78, ry * 0.8, Paint{'A', 'A', 'B', 1, 0});
    // The wall is laid a second time because the shaded foot drawn just before covers its lower
    // part; this leaves the foot showing below the wall alone.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double cx = x + 0.5, cy = y + 0.5;
            const double t = std::clamp((cy - rim.y) / height, 0.0, 1.0);
            const double half = rx * (1 - 0.22 * t);
            if (cy >= rim.y && cy <= bottom.y && std::abs(cx - rim.x) <= half)
                g.set(x, y, cx > rim.x + half * 0.55 ? 'B' : (cy < rim.y + 2.5 ? 'L' : 'A'));
        }
    // The full ellipse is the rim's light ring and the smaller one the dark inside. `fill`
    // receives the inner radii, so content kept within them does not touch the ring.
    g.ellipse(rim, rx, ry, Paint::flat('L'));
    g.ellipse(rim, rx - 2.2, ry - 1.4, Paint::flat('D'));
    fill(g, rim, rx - 2.2, ry - 1.4);
    g.outline('o');
    return g;
}

Grid bowlFood(int w, int h, int style) {
    return bowlShape(
        w, h,
        [style](Grid& g, P rim, double rx, double ry) {
            for (int i = 0; i < 26; ++i) {
                // Each piece turns 2.399 radians, about 137 degrees, from the last, and the square
                // root spaces the distances so that the pieces cover the surface evenly. `style`
                // turns the whole pattern.
                const double a = i * 2.399 + style, r = std::sqrt((i + 0.5) / 26.0);
                // The last term lifts pieces near the middle by up to 3 cells, which makes a heap
                // instead of a flat layer.
                const P k{rim.x + rx * 0.85 * r * std::cos(a), rim.y - 2 + ry * 0.85 * r * std::sin(a) - (1 - r) * 3};
                g.ellipse(k, 1.7, 1.3, Paint{'C', 'c', 'E', 0, 0});
            }
            // a paw on the bowl's side
            g.stamp(int(rim.x) - 1, int(rim.y + ry + 4), {"W.W", ".W.", "WWW"});
        },
        false);
}

Grid bowlWater(int w, int h, int style) {
    return bowlShape(
        w, h,
        [style](Grid& g, P rim, double rx, double ry) {
            g.ellipse(rim, rx, ry, Paint::flat('C'));
            g.ellipse(P{rim.x - rx * 0.3, rim.y - ry * 0.3}, rx * 0.35, ry * 0.25, Paint::flat('W'));
            g.ellipse(P{rim.x + rx * 0.35, rim.y + ry * 0.2}, rx * 0.15, ry * 0.15, Paint::flat('F'));
            // a water drop on the bowl's side
            const P d{rim.x, rim.y + ry + 5};
            // A disc with a triangle standing on it, its point 2.5 cells above the drop's centre.
            g.ellipse(P{d.x, d.y + 1}, 1.6, 1.6, Paint::flat('h'));
            g.triangle(P{d.x - 1.4, d.y + 0.5}, P{d.x + 1.4, d.y + 0.5}, P{d.x, d.y - 2.5}, Paint::flat('h'));
            (void)style;
        },
        true);
}

Grid bowlFull(int w, int h, int style) {
    return bowlShape(
        w, h,
        [style](Grid& g, P rim, double rx, double ry) {
            // heaped wet food and a fish lying on it
            g.ellipse(P{rim.x, rim.y - 2}, rx, ry + 3, Paint{'n', 'W', 'R', 2, 0});
            // The fish lies a cell right of the middle for odd styles and a cell left of it for
            // even ones. Its place 6 cells above the rim puts it on the heap, which rises above
            // the bowl.
            const P f{rim.x + (style % 2 ? 1 : -1), rim.y - 6};
            g.ellipse(f, 7, 2.8, Paint{'C', 'F', 'E', 3, 0});
            g.triangle(P{f.x + 6, f.y}, P{f.x + 11, f.y - 3.5}, P{f.x + 11, f.y + 3.5}, Paint::flat('E'));
            g.set(int(f.x - 4), int(f.y - 1), 'p');
        },
        false);
}

// ---- toys

Grid toyFish(int w, int h, int style) {
    Grid g(w, h);
    const double cy = h - 2 - 9.5, cx = 21.5;
    // Tail first, so that the body drawn next overlaps its point and the two join.
    g.triangle(P{cx + 12, cy}, P{cx + 20.5, cy - 7}, P{cx + 20.5, cy + 5}, Paint::flat('B'));
    g.ellipse(P{cx, cy}, 14, 9, Paint{'A', 'L', 'B', 1, 0});
    g.triangle(P{cx - 4, cy - 7}, P{cx + 6, cy - 7}, P{cx + 2, cy - 13}, Paint::flat('B'));
    const auto onBody = [&](int x, int y) { return g.at(x, y) == 'A' || g.at(x, y) == 'L' || g.at(x, y) == 'B'; };
    switch (style) {
    case 0: repaint(g, QStringLiteral("ALB"), 'C', [&](int x, int) { return x > cx - 8 && (x / 3) % 2 == 0; }); break;
    case 1:
        repaint(g, QStringLiteral("ALB"), 'C', [&](int x, int y) { return (x % 6 == 1 && y % 4 == 1) || (x % 6 == 4 && y % 4 == 3); });
        break;
    // Both sums divisible by 4 leaves two cells in each 4 by 4 square, at (0, 0) and (2, 2): a
    // staggered dot pattern that starts behind the head.
    case 2: repaint(g, QStringLiteral("ALB"), 'C', [&](int x, int y) { return x > cx - 6 && (x + y) % 4 == 0 && (x - y) % 4 == 0; }); break;
    case 3: repaint(g, QStringLiteral("ALB"), 'C', [&](int, int y) { return y > cy + 2; }); break;
    case 4:
        // The three conditions together give a plus sign of five cells, centred on (3, 2) and
        // repeated every 7 columns and 5 rows.
        repaint(g, QStringLiteral("ALB"), 'C', [&](int x, int y) {
            return (x % 7 == 3 && y % 5 == 2) || ((x % 7 == 2 || x % 7 == 4) && y % 5 == 2) || (x % 7 == 3 && (y % 5 == 1 || y % 5 == 3));
        });
        break;
    default:
        // Marks a cell where its distance from a column with x % 6 = 3 equals its distance from
        // the middle row, which gives slanted lines that mirror each other above and below the
        // middle.
        repaint(g, QStringLiteral("ALB"), 'C', [&](int x, int y) { return x > cx - 8 && std::abs((x % 6) - 3) == std::abs(int(y - cy)); });
    }
    (void)onBody;
    // The eye follows the pattern, which would otherwise run across it.
    g.ellipse(P{cx - 8, cy - 2}, 2.2, 2.2, Paint::flat('W'));
    g.set(int(cx - 8), int(cy - 2), 'p');
    g.line(P{cx - 13, cy + 2}, P{cx - 10, cy + 3}, 'D');
    g.outline('o');
    return g;
}

Grid yarnBall(int w, int h, int style) {
    Grid g(w, h);
    const P c{w / 2.0, h / 2.0 - 0.5};
    g.ellipse(c, 8, 8, Paint{'A', 'L', 'B', 0, 0});
    // the wraps, two ways across the ball so that it reads as wound yarn and
    // not as a striped ball: three strands one way in the second colour, two
    // the other way in its shade
    const double a0 = style * kPi / 6;
    for (int family = 0; family < 2; ++family) {
        const double a = a0 + family * 1.25;
        for (int k = -1; k <= 1; ++k) {
            if (family == 1 && k == 0)
                continue;
            const double off = k * (family ? 3.6 : 3.0);
            // Half the length of a strand at this distance from the middle, as in a circle of
            // radius 7.5: 6.9 cells at an offset of 3. The ball's radius is 8, so strands end just
            // inside its edge.
            const double len = std::sqrt(std::max(0.0, 56 - off * off));
            for (double t = -1; t <= 1; t += 0.05) {
                const P p{c.x + std::cos(a) * t * len - std::sin(a) * off, c.y + std::sin(a) * t * len + std::cos(a) * off};
                // Rounding may still put a cell outside the ball; '.' is the empty letter, and
                // skipping it keeps the silhouette round.
                if (g.at(int(p.x), int(p.y)) != '.')
                    g.set(int(p.x), int(p.y), family ? 'E' : 'C');
            }
        }
    }
    // the loose end, drooping off the ball's side (clear of the floor, where
    // the ball stands on its middle)
    for (double t = 0; t <= 1; t += 0.04)
        g.set(int(c.x + 6.5 + 3.5 * t), int(c.y - 1 + 3 * t * t), 'A');
    g.outline('o');
    return g;
}

Grid toyMouse(int w, int h) {
    Grid g(w, h);
    const double ground = h - 2;
    // The tail is a sine over one and a half half-waves: it sinks to 4 above the ground a third of
    // the way along and climbs to 16 at its end. It is drawn first so that the body lies over the
    // place where they meet.
    for (double t = 0; t <= 1; t += 0.02)
        g.set(int(4 + 14 * t), int(ground - 10 + 6 * std::sin(t * kPi * 1.5)), 'n');
    g.ellipse(P{26, ground - 9}, 12, 8, Paint{'m', 'W', 'M', 0, 0});
    g.ellipse(P{38, ground - 9}, 6.5, 5.5, Paint{'m', 'W', 'M', 1, 0});
    g.ellipse(P{34, ground - 16}, 4, 4, Paint{'m', 'W', 'M', 2, 0});
    g.ellipse(P{34, ground - 16}, 2, 2, Paint::flat('n'));
    g.set(40, ground - 11, 'p');
    g.ellipse(P{44.5, ground - 8}, 1.3, 1.3, Paint::flat('n'));
    g.line(P{43, ground - 7}, P{48, ground - 9}, 'k');
    g.line(P{43, ground - 6}, P{48, ground - 5}, 'k');
    for (int i = 0; i < 2; ++i)
        g.ellipse(P{22.0 + i * 10, ground - 1}, 2.5, 1.2, Paint::flat('M'));
    // the wind-up key
    g.rect(20, int(ground) - 22, 2, 5, 'x');
    g.ellipse(P{17.5, ground - 23}, 2.2, 1.6, Paint::flat('X'));
    g.ellipse(P{24.5, ground - 23}, 2.2, 1.6, Paint::flat('X'));
    g.outline('o');
    return g;
}

Grid dice(int w, int h, int pips) {
    Grid g(w, h);
    const Iso o{w / 2.0, h - 2.0};
    box(g, o, 0, 8.5, 0, 8.5, 0, 8, 'L', 'A', 'B');
    // a pip two pixels wide, as the top face's squares are seen: one pixel
    // was lost at the room's size
    const auto pip = [&](double l, double r) {
        const P p = o.at(l, r, 8);
        // Two neighbouring cells make one pip; o.at uses z = 8, the height of the top face.
        g.set(int(p.x), int(p.y), 'C');
        g.set(int(p.x) + 1, int(p.y), 'C');
    };
    const double m = 4.25;
    // The pattern is added up: odd counts have the centre, two or more add one diagonal, four or
    // more the other. Three is the centre and one diagonal, five is the centre and both.
    if (pips % 2)
        pip(m, m);
    if (pips >= 2) {
        pip(1.8, 1.8);
        pip(6.7, 6.7);
    }
    if (pips >= 4) {
        pip(1.8, 6.7);
        pip(6.7, 1.8);
    }
    // one pip on each side face, two pixels tall
    const P s1 = o.at(m, 0, 4), s2 = o.at(0, m, 4);
    for (const P& q : {s1, s2}) {
        g.set(int(q.x), int(q.y), 'C');
        g.set(int(q.x), int(q.y) - 1, 'C');
    }
    g.outline('o');
    return g;
}

Grid can(int w, int h, int style) {
    Grid g(w, h);
    const P base{w / 2.0, h - 2 - 6 * kIso};
    cylinder(g, base, 6.5, 9, 'w', 'k', 'W');
    // The label is laid over the cylinder's side by letter and row, from 8 down to 1 above the
    // base's centre. The metal shows above and below it, and the lid is spared because it is 'W'.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((g.at(x, y) == 'w' || g.at(x, y) == 'k') && y > base.y - 8 && y < base.y - 1)
                g.set(x, y, x > base.x + 3 ? 'B' : 'A');
    const int cx = int(base.x), cy = int(base.y) - 5;
    switch (style) {
    case 0: g.stamp(cx - 3, cy - 1, {".CC.C", "CCCCC", ".CC.C"}); break;
    case 1: g.stamp(cx - 2, cy - 1, {"C.C", ".C.", "CCC"}); break;
    case 2: g.stamp(cx - 2, cy - 1, {"C.C", "CCC", ".C."}); break;
    default: g.stamp(cx - 3, cy - 1, {"C...C", ".CCC.", "C...C"});
    }
    g.ellipse(P{base.x, base.y - 9}, 4, 1.6, Paint::flat('w'));
    g.outline('o');
    return g;
}

Grid bag(int w, int h, int style) {
    Grid g(w, h);
    const double bottom = h - 2, top = style ? 6 : 5;
    const double l = 3, r = w - 3;
    for (int y = int(top) + 4; y < bottom; ++y)
        for (int x = int(l); x < int(r); ++x) {
            // 0 at the top and bottom of the bag and 1.5 halfway. With l = 3, the first cell's
            // middle is 3.5: at the top it falls below 4 and is cut, halfway the limit is 2.5 and
            // it stays. The bag is thus a cell wider on each side in the middle.
            const double bulge = std::sin(double(y - top) / (bottom - top) * kPi) * 1.5;
            if (x + 0.5 < l - bulge + 1 || x + 0.5 > r + bulge - 1)
                continue;
            g.set(x, y, x > r - 6 ? 'B' : 'A');
        }
    // the folded top
    g.rect(int(l) + 1, int(top), int(r - l) - 2, 4, 'L');
    g.rect(int(l) + 1, int(top) + 4, int(r - l) - 2, 1, 'D');
    // the label: a cat's face and a fish
    const int cx = w / 2;
    const int ly = int(top + (bottom - top) * 0.35);
    // A nonzero style gets a label 26 rows high instead of 16, since its three lines of small
    // print begin at row 16.
    g.rect(cx - 9, ly, 18, style ? 26 : 16, 'C');
    g.stamp(cx - 4, ly + 2, {"o...o", "oo.oo", "ooooo", "o.o.o", "ooooo", ".ooo."});
    g.stamp(cx - 4, ly + 10, {".rr.r", "rrrrr", ".rr.r"});
    if (style)
        for (int i = 0; i < 3; ++i)
            g.rect(cx - 7, ly + 16 + i * 3, 14, 1, 'E');
    g.outline('o');
    return g;
}

Grid sleepingCat(int w, int h) {
    Grid g(w, h);
    const double ground = h - 2;
    // Painted from back to front: body, then the long limb along the ground, then the head over
    // both, and the ears and face last.
    g.ellipse(P{21, ground - 9}, 17, 9, Paint{'A', 'L', 'B', 0, 0});
    g.capsule(P{6, ground - 5}, P{30, ground - 3}, 3, Paint{'A', 'L', 'B', 1, 'B'});
    g.ellipse(P{10, ground - 11}, 7.5, 6.5, Paint{'A', 'L', 'B', 2, 'B'});
    g.triangle(P{4, ground - 14}, P{8, ground - 15}, P{4.5, ground - 21}, Paint::flat('A'));
    g.triangle(P{11, ground - 16}, P{15, ground - 14}, P{14, ground - 21}, Paint::flat('A'));
    g.set(5, ground - 16, 'n');
    g.set(13, ground - 17, 'n');
    g.line(P{6, ground - 11}, P{8, ground - 11}, 'K');
    g.line(P{11, ground - 11}, P{13, ground - 11}, 'K');
    g.set(9, ground - 9, 'n');
    // Four slanted marks across the upper back, 4 cells apart, for the fur's stripes.
    for (int i = 0; i < 4; ++i)
        g.line(P{20.0 + i * 4, ground - 16}, P{22.0 + i * 4, ground - 12}, 'B');
    g.ellipse(P{10, ground - 8}, 3, 1.6, Paint::flat('C'));
    // the sleeping "z"
    g.stamp(33, 1, {"zzz", "..z", ".z.", "z..", "zzz"});
    g.outline('o');
    return g;
}

// ---- wall things

// A picture drawn flat, then sheared onto a wall: on the right-hand wall the
// right edge comes lower, on the left-hand wall the left edge.
Grid onWall(const Grid& flat, int h, bool rightWall) {
    Grid g(flat.width(), h);
    const int w = flat.width();
    for (int x = 0; x < w; ++x) {
        // Every column is moved down as a whole, so upright lines stay upright. For a picture 40
        // wide on the right-hand wall the last column drops by 39 * kIso, rounded to 21, and the
        // first by 0; on the left-hand wall it is the other way round.
        const int dy = int(std::lround((rightWall ? x : w - 1 - x) * kIso));
        for (int y = 0; y < flat.height(); ++y)
            if (flat.opaque(x, y))
                g.set(x, y + dy, flat.at(x, y));
    }
    return g;
}

// Height left for the flat picture once the largest shift of onWall is set aside: a sprite 40 wide
// and 80 high leaves 59 rows. A flat grid taller than this would be cut at its lower end after
// shearing.
int flatHeight(int w, int h) { return h - int(std::lround((w - 1) * kIso)); }

Grid windowArt(int w, int h, int style) {
    const int fh = flatHeight(w, h);
    Grid f(w, fh);
    f.rect(1, 1, w - 2, fh - 5, 'A');
    if (style == 1 || style == 3) {
        // Empties the square upper part again, then puts a half round top in its place; the short
        // rectangle closes the seam between the curve and the frame below.
        f.rect(0, 0, w, 16, '.');
        f.ellipse(P{w / 2.0, 17}, w / 2.0 - 1, 16, Paint::flat('A'));
        f.rect(1, 17, w - 2, 4, 'A');
    }
    // the glass, with a little sky
    for (int y = 0; y < fh; ++y)
        for (int x = 0; x < w; ++x)
            if (f.at(x, y) == 'A' && x > 4 && x < w - 5 && y > 4 && y < fh - 9) {
                // Stretches the rows so that the oval top counts as a circle, then holds the glass
                // back to a radius 4 smaller than the frame's. Without it the glass would eat into
                // the arch.
                const bool arch = (style == 1 || style == 3) && y < 17 &&
                                  std::hypot(x + 0.5 - w / 2.0, (y + 0.5 - 17) * (w / 2.0 - 1) / 16) > w / 2.0 - 5;
                if (!arch)
                    f.set(x, y, (x + y) % 13 == 0 ? 'W' : 'C');
            }
    // Columns of panes. The bar's position multiplies before it divides, to keep whole-number
    // rounding small: for w = 49 the bar of two columns stands at 24, and those of three at 17 and
    // 30.
    const int cols = style == 2 ? 3 : 2;
    for (int c = 1; c < cols; ++c)
        f.rect(4 + (w - 9) * c / cols, 4, 2, fh - 13, 'A');
    f.rect(4, (fh - 9) / 2 + 2, w - 8, 2, 'A');
    if (style == 2)
        f.rect(4, (fh - 9) / 4 + 2, w - 8, 2, 'A');
    // a cloud
    f.ellipse(P{w * 0.35, fh * 0.3}, 4, 2, Paint::flat('W'));
    f.ellipse(P{w * 0.42, fh * 0.28}, 3, 2.4, Paint::flat('W'));
    // the sill
    f.rect(0, fh - 6, w, 4, 'L');
    f.rect(0, fh - 2, w, 2, 'B');
    f.outline('o');
    // Outlined before it is sheared, so the dark edge slopes with the picture. The wall chosen
    // here has to be the one expected derives from the decoration's id, or check rejects the
    // drawing.
    return onWall(f, h, true);
}

Grid blindArt(int w, int h, int style) {
    const int fh = flatHeight(w, h);
    Grid f(w, fh);
    // the window behind
    f.rect(6, 10, w - 12, fh - 18, 'A');
    f.rect(9, 13, w - 18, fh - 24, 'h');
    f.rect(w / 2 - 1, 13, 2, fh - 24, 'A');
    f.rect(9, fh / 2, w - 18, 2, 'A');
    f.rect(4, fh - 9, w - 8, 4, 'L');
    switch (style) {
    case 0: // curtains drawn open, a valance on top
        // The second pass mirrors the first by counting columns from the right edge. The hem rises
        // by a row every 3 columns, so the curtain is longest at the outer edge.
        for (int side = 0; side < 2; ++side)
            for (int x = 0; x < 14; ++x)
                for (int y = 6; y < fh - 3 - x / 3; ++y)
                    f.set(side ? w - 1 - x : x, y, (x % 4 == 1) ? 'E' : 'C');
        f.rect(0, 2, w, 8, 'C');
        for (int x = 0; x < w; x += 6)
            f.ellipse(P{x + 3.0, 10}, 3, 2, Paint::flat('C'));
        break;
    case 1: // a roller blind, half down
        f.rect(6, 6, w - 12, fh / 2 - 4, 'C');
        for (int y = 10; y < fh / 2; y += 5)
            f.rect(6, y, w - 12, 1, 'E');
        f.rect(w / 2 - 1, fh / 2 + 2, 2, 5, 'k');
        f.rect(3, 3, w - 6, 4, 'L');
        break;
    case 2: // curtains tied back
        for (int side = 0; side < 2; ++side)
            for (int y = 6; y < fh - 3; ++y) {
                const double t = double(y - 6) / (fh - 9);
                // The curtain is 16 wide at the top and 4 at its narrowest, halfway down. From 0.6
                // on the pinch is weakened to 0.7, so the cloth springs out to about 8 below the
                // tie and widens to the floor.
                const int width = int(16 - 12 * std::sin(t * kPi) * (t < 0.6 ? 1 : 0.7));
                for (int x = 0; x < width; ++x)
                    f.set(side ? w - 1 - x : x, y, x % 4 == 1 ? 'E' : 'C');
            }
        f.rect(0, fh / 2, 6, 3, 'x');
        f.rect(w - 6, fh / 2, 6, 3, 'x');
        f.rect(0, 3, w, 4, 'u');
        break;
    default: // a venetian blind, all down
        for (int y = 6; y < fh - 9; ++y)
            for (int x = 6; x < w - 6; ++x)
                f.set(x, y, (y % 4 == 0) ? 'E' : 'C');
        f.line(P{w - 9.0, 6}, P{w - 9.0, fh - 4.0}, 'k');
        f.rect(3, 3, w - 6, 4, 'L');
    }
    f.outline('o');
    return onWall(f, h, true);
}

Grid corniceArt(int w, int h, int style) {
    const int fh = flatHeight(w, h);
    Grid f(w, fh);
    // the drapes
    // A drape hanging from the rod; a tied one narrows to its tie at the
    // outer edge (`outerLeft`) and flares out again below it.
    const auto drape = [&](int x0, int x1, bool tied, bool outerLeft) {
        const double full = x1 - x0;
        for (int y = 6; y < fh - 2; ++y) {
            const double t = double(y - 6) / (fh - 8);
            double width = full;
            // Width falls in a straight line from full to 5 at the tie, then grows to 0.55 of full
            // at the hem. A drape 30 wide goes from 30 to 5 and back to 16.5.
            if (tied)
                width = t < 0.55 ? full + (5 - full) * t / 0.55 : 5 + (full * 0.55 - 5) * (t - 0.55) / 0.45;
            for (int x = x0; x < x1; ++x) {
                // Distance from the outer edge, so that a tied drape is gathered to its own side
                // of the window and opens in the middle.
                const double from = outerLeft ? x + 0.5 - x0 : x1 - (x + 0.5);
                if (from > width)
                    continue;
                // Folds repeat every 5 columns, counted from the drape's own start: a light one, a
                // dark one and plain cloth between.
                f.set(x, y, ((x - x0) % 5 == 2) ? 'E' : ((x - x0) % 5 == 0 ? 'F' : 'C'));
            }
        }
    };
    if (style == 2) {
        drape(2, w - 2, false, true);
        // A second layer across the top whose lower edge moves in waves around row 24, over a
        // single drape of the full width.
        for (int x = 2; x < w - 2; ++x)
            for (int y = 6; y < 24 + int(5 * std::sin(x * kPi / 15)); ++y)
                f.set(x, y, y % 3 ? 'C' : 'E');
    } else {
        drape(2, w / 2 - 6, style == 1, true);
        drape(w / 2 + 6, w - 2, style == 1, false);
        if (style == 1) {
            // The row where t is 0.55 in `drape`; the same formula has to be kept here, or the
            // ties would leave the narrowest place.
            const int tie = 6 + int((fh - 8) * 0.55);
            f.rect(2, tie - 1, 7, 3, 'x');
            f.rect(w - 9, tie - 1, 7, 3, 'x');
        }
    }
    // the rod and its finials
    f.rect(0, 3, w, 3, 'A');
    f.ellipse(P{2, 4.5}, 2.5, 2.5, Paint::flat('B'));
    f.ellipse(P{w - 3.0, 4.5}, 2.5, 2.5, Paint::flat('B'));
    for (int x = 6; x < w - 6; x += 7)
        f.rect(x, 5, 2, 2, 'B');
    f.outline('o');
    return onWall(f, h, false);
}

// A framed picture: the frame in the main colour, the picture inside.
Grid framed(int w, int h, bool rightWall, int border, const std::function<void(Grid&, QRect)>& picture) {
    const int fh = flatHeight(w, h);
    Grid f(w, fh);
    f.rect(0, 0, w, fh, 'A');
    // The right and lower sides of the frame are repainted in the shade, so that the light seems
    // to come from the upper left.
    f.rect(w - border, 0, border, fh, 'B');
    f.rect(0, fh - border, w, border, 'B');
    const QRect inside(border, border, w - 2 * border, fh - 2 * border);
    f.rect(inside.x(), inside.y(), inside.width(), inside.height(), 'C');
    // The callback gets the whole grid, so it has to keep to the rectangle by itself: whatever it
    // paints outside would cover the frame.
    picture(f, inside);
    f.outline('o');
    return onWall(f, h, rightWall);
}

Grid posterArt(int w, int h, int style) {
    const int fh = flatHeight(w, h);
    Grid f(w, fh);
    f.rect(1, 1, w - 2, fh - 2, 'A');
    const double cx = w / 2.0, cy = fh / 2.0;
    switch (style) {
    case 0: // a cat's face
        f.ellipse(P{cx, cy + 2}, 8, 7, Paint::flat('C'));
        f.triangle(P{cx - 8, cy - 1}, P{cx - 3, cy - 4}, P{cx - 7, cy - 10}, Paint::flat('C'));
        f.triangle(P{cx + 8, cy - 1}, P{cx + 3, cy - 4}, P{cx + 7, cy - 10}, Paint::flat('C'));
        f.set(int(cx - 3), int(cy + 1), 'p');
        f.set(int(cx + 3), int(cy + 1), 'p');
        f.set(int(cx), int(cy + 4), 'n');
        break;
    case 1: // a fish
        f.ellipse(P{cx - 1, cy}, 7, 4, Paint::flat('C'));
        f.triangle(P{cx + 5, cy}, P{cx + 10, cy - 4}, P{cx + 10, cy + 4}, Paint::flat('C'));
        f.set(int(cx - 5), int(cy - 1), 'W');
        for (int i = 0; i < 3; ++i)
            f.ellipse(P{cx - 6.0 + i * 3, cy - 10.0 - i * 3}, 1, 1, Paint::flat('W'));
        break;
    case 2: // the moon and stars
        f.ellipse(P{cx, cy - 3}, 7, 7, Paint::flat('C'));
        // A disc in the paper's colour bites into the moon and leaves a crescent; it must follow
        // the moon directly.
        f.ellipse(P{cx + 3, cy - 5}, 6, 6, Paint::flat('A'));
        for (auto [sx, sy] : {std::pair{4, 6}, {w - 6, 10}, {6, fh - 10}, {w - 7, fh - 7}, {int(cx), fh - 5}})
            f.stamp(sx - 1, sy - 1, {".W.", "WWW", ".W."});
        break;
    case 3: // a heart
        f.ellipse(P{cx - 4, cy - 3}, 4.5, 4.5, Paint::flat('C'));
        f.ellipse(P{cx + 4, cy - 3}, 4.5, 4.5, Paint::flat('C'));
        f.triangle(P{cx - 8.5, cy - 1.5}, P{cx + 8.5, cy - 1.5}, P{cx, cy + 9}, Paint::flat('C'));
        break;
    case 4: // a paw
        f.ellipse(P{cx, cy + 3}, 6, 5, Paint::flat('C'));
        // Four toes, 5 cells apart, with the two middle ones 3 rows higher.
        for (int i = 0; i < 4; ++i)
            f.ellipse(P{cx - 7.5 + i * 5, cy - 4 - (i == 1 || i == 2 ? 3 : 0)}, 2.2, 2.6, Paint::flat('C'));
        break;
    default: // a mountain at sunset
        f.ellipse(P{cx + 3, cy - 6}, 4, 4, Paint::flat('x'));
        f.triangle(P{1, cy + 10}, P{w - 1.0, cy + 10}, P{cx - 2, cy - 6}, Paint::flat('C'));
        f.triangle(P{cx - 6, cy}, P{cx + 2, cy}, P{cx - 2, cy - 6}, Paint::flat('W'));
        f.rect(1, int(cy + 10), w - 2, int(fh - cy - 11), 'G');
    }
    // the pins
    f.set(2, 2, 'r');
    f.set(w - 3, 2, 'r');
    f.outline('o');
    return onWall(f, h, true);
}

Grid frameArt(int w, int h, int style) {
    return framed(w, h, false, 2, [style](Grid& f, QRect r) {
        // QRect's centre is a whole cell; the half moves to that cell's middle, as the shapes are
        // placed in fractions of a cell.
        const double cx = r.center().x() + 0.5, cy = r.center().y() + 0.5;
        switch (style) {
        case 0: // a landscape
            // QRect::bottom() is the last row inside the rectangle, not the one after it. Starting
            // at cy + 2, a height of bottom - cy - 1 ends exactly on that row; the sea and the
            // water below are counted the same way.
            f.rect(r.x(), int(cy) + 2, r.width(), r.bottom() - int(cy) - 1, 'g');
            f.ellipse(P{cx + 3, r.y() + 4.0}, 2, 2, Paint::flat('x'));
            break;
        case 1: // a cat's portrait
            f.ellipse(P{cx, cy + 1}, 4.5, 4, Paint::flat('X'));
            f.triangle(P{cx - 4.5, cy - 1}, P{cx - 1.5, cy - 2}, P{cx - 4, cy - 6}, Paint::flat('X'));
            f.triangle(P{cx + 4.5, cy - 1}, P{cx + 1.5, cy - 2}, P{cx + 4, cy - 6}, Paint::flat('X'));
            f.set(int(cx) - 2, int(cy), 'p');
            f.set(int(cx) + 2, int(cy), 'p');
            break;
        case 2: // a flower
            f.line(P{cx, cy}, P{cx, r.bottom() - 1.0}, 'G');
            // Steps of 1.2566 radians are a fifth of a turn, so the five petals close the ring
            // evenly.
            for (int i = 0; i < 5; ++i)
                f.ellipse(P{cx + 3 * std::cos(i * 1.2566), cy - 3 + 3 * std::sin(i * 1.2566)}, 1.6, 1.6, Paint::flat('C'));
            f.set(int(cx), int(cy - 3), 'x');
            break;
        case 3: // the sea
            f.rect(r.x(), int(cy), r.width(), r.bottom() - int(cy) + 1, 'h');
            for (int x = r.x(); x <= r.right(); x += 3)
                f.set(x, int(cy), 'W');
            f.rect(int(cx) - 1, int(cy) - 5, 1, 5, 'u');
            f.triangle(P{cx, cy - 6}, P{cx + 3, cy - 2}, P{cx, cy - 2}, Paint::flat('W'));
            break;
        // (the backdrop is the second colour: the pictures below are drawn in
        // colours of their own on it, with a darker edge where they are small)
        case 4: // a star on the night sky
            f.stamp(int(cx) - 3, int(cy) - 3, {"...x...", "..xxx..", "xxxxxxx", ".xxxxx.", "..xXx..", ".xX.Xx.", "xX...Xx"});
            f.set(r.x() + 1, r.y() + 1, 'e');
            f.set(r.right() - 1, r.bottom() - 2, 'e');
            break;
        case 5: // an apple
            f.stamp(int(cx) - 3, int(cy) - 3, {"...u.g.", "..rugg.", ".rrrrr.", "rrerrrr", "rrrrrrR", "rrrrrrR", ".rrrRR.", "..R.R.."});
            break;
        case 6: // a tree on a hill under the sky
            f.rect(r.x(), r.bottom() - 1, r.width(), 2, 'G');
            // The trunk is put down before the crown, whose stamp then covers its upper end, and
            // it stops at the hill's first row.
            f.rect(int(cx) - 1, int(cy) + 1, 2, r.bottom() - int(cy) - 1, 'u');
            f.stamp(int(cx) - 4, int(cy) - 5, {"..ggggg..", ".gggggGg.", "gggggggGg", "ggggggGGg", "gggggGGGG", ".gGGGGGG.", "...GGG..."});
            break;
        case 7: // a heart
            f.stamp(int(cx) - 4, int(cy) - 3, {".rr.rr.", "rerrrrR", "rrrrrrR", ".rrrrR.", "..rrR..", "...R..."});
            break;
        default: // a fish in the water
            f.rect(r.x(), int(cy) + 4, r.width(), r.bottom() - int(cy) - 3, 'h');
            f.stamp(int(cx) - 4, int(cy) - 2, {"..xxx..x", ".xxxxxxx", "xpxxxxX.", ".xxxxxxx", "..XXX..x"});
        }
    });
}

Grid shutterArt(int w, int h) {
    const int fh = flatHeight(w, h);
    Grid f(w, fh);
    f.rect(0, 0, w, fh, 'A');
    f.rect(w / 2, 0, 1, fh, 'D');
    // Each slat takes three rows: a dark one, a light one and one left in the main colour. The two
    // halves are drawn together so that their slats line up.
    for (int y = 4; y < fh - 4; y += 3) {
        f.rect(3, y, w / 2 - 5, 1, 'B');
        f.rect(w / 2 + 3, y, w / 2 - 5, 1, 'B');
        f.rect(3, y + 1, w / 2 - 5, 1, 'C');
        f.rect(w / 2 + 3, y + 1, w / 2 - 5, 1, 'C');
    }
    f.rect(w / 2 - 3, fh / 2, 2, 3, 'x');
    f.rect(w / 2 + 2, fh / 2, 2, 3, 'x');
    f.outline('o');
    return onWall(f, h, false);
}

Grid paintingArt(int w, int h) {
    return framed(w, h, false, 3, [](Grid& f, QRect r) {
        // hills under a sky, a sun and a tree
        for (int x = r.x(); x <= r.right(); ++x) {
            // The skyline lies at 62% of the picture's height and moves 3 rows up and down with
            // the column. The first five rows under it are light and the rest dark.
            const int hill = int(r.y() + r.height() * 0.62 + 3 * std::sin(x * 0.35));
            for (int y = hill; y <= r.bottom(); ++y)
                f.set(x, y, y > hill + 4 ? 'G' : 'g');
        }
        f.ellipse(P{r.x() + 6.0, r.y() + 6.0}, 3.5, 3.5, Paint::flat('x'));
        f.rect(r.right() - 8, int(r.y() + r.height() * 0.4), 2, 8, 'u');
        f.ellipse(P{r.right() - 7.0, r.y() + r.height() * 0.36}, 4.5, 4.5, Paint::flat('G'));
        f.ellipse(P{r.x() + 14.0, r.y() + 5.0}, 3.5, 1.8, Paint::flat('W'));
    });
}

Grid plantPictureArt(int w, int h) {
    return framed(w, h, true, 2, [](Grid& f, QRect r) {
        // a botanical print: a stem with leaves, a label below
        const double cx = r.center().x() + 0.5;
        f.line(P{cx, r.bottom() - 8.0}, P{cx, r.y() + 4.0}, 'G');
        // Six leaves, 6 rows apart, on alternating sides. The sign `s` also flips the tilt, so
        // left and right leaves mirror each other.
        for (int i = 0; i < 6; ++i) {
            const double y = r.bottom() - 12.0 - i * 6;
            const double s = i % 2 ? 1 : -1;
            f.ellipse(P{cx + s * 5, y}, 4.5, 2.2, Paint{'g', 'g', 'G', i + 1, 0}, s * -25);
        }
        f.ellipse(P{cx, r.y() + 4.0}, 2.5, 2.5, Paint::flat('n'));
        f.rect(r.x() + 4, r.bottom() - 4, r.width() - 8, 2, 'k');
    });
}

// ---- the recipes

bool readRecipes(const QString& artDir, QHash<QString, Recipe>& out, QString& error) {
    // Fills `out` with one recipe for each line of the form: id, kind, style, main colour, second
    // colour. A file that cannot be read or any bad line stops the work with an error.
    QList<QStringList> lines;
    if (!readSourceLines(artDir + QStringLiteral("/decor.txt"), lines, error))
        return false;
    for (const QStringList& w : std::as_const(lines)) {
        bool ok = false;
        // value(2) gives an empty string when the line is too short, so the number simply fails to
        // parse instead of reading past the end.
        const int style = w.value(2).toInt(&ok);
        // The order matters: the size is tested before w[0] is touched. A second line for the same
        // id is an error too, as it would silently replace the first.
        if (w.size() != 5 || !ok || out.contains(w[0])) {
            error = QStringLiteral("decor.txt: bad line: %1").arg(w.join(u' '));
            return false;
        }
        out.insert(w[0], Recipe{w[1], style, parseHex(w[3]), parseHex(w[4])});
    }
    return true;
}

// Chooses the drawing by name. Nothing is returned for an unknown kind, which decorAtlas reports.
// For dice the style is the number of pips, and a few kinds take no style. A new kind that covers
// more than one floor cell also needs an entry in expected.
std::optional<Grid> draw(const Recipe& r, int w, int h) {
    const QString& k = r.kind;
    if (k == QLatin1String("bed"))
        return bed(w, h, r.style);
    if (k == QLatin1String("post"))
        return post(w, h, r.style);
    if (k == QLatin1String("tower"))
        return tower(w, h, r.style);
    if (k == QLatin1String("climb"))
        return climb(w, h, r.style);
    if (k == QLatin1String("condo"))
        return condo(w, h, r.style);
    if (k == QLatin1String("stool"))
        return stool(w, h, r.style);
    if (k == QLatin1String("table"))
        return table(w, h, r.style);
    if (k == QLatin1String("shelf"))
        return shelf(w, h, r.style);
    if (k == QLatin1String("plantL"))
        return plantLarge(w, h, r.style);
    if (k == QLatin1String("plantS"))
        return plantSmall(w, h, r.style);
    if (k == QLatin1String("bowlf"))
        return bowlFood(w, h, r.style);
    if (k == QLatin1String("bowlw"))
        return bowlWater(w, h, r.style);
    if (k == QLatin1String("bowlk"))
        return bowlFull(w, h, r.style);
    if (k == QLatin1String("fish"))
        return toyFish(w, h, r.style);
    if (k == QLatin1String("yarn"))
        return yarnBall(w, h, r.style);
    if (k == QLatin1String("mouse"))
        return toyMouse(w, h);
    if (k == QLatin1String("dice"))
        return dice(w, h, r.style);
    if (k == QLatin1String("can"))
        return can(w, h, r.style);
    if (k == QLatin1String("bag"))
        return bag(w, h, r.style);
    if (k == QLatin1String("sleepcat"))
        return sleepingCat(w, h);
    if (k == QLatin1String("window"))
        return windowArt(w, h, r.style);
    if (k == QLatin1String("blind"))
        return blindArt(w, h, r.style);
    if (k == QLatin1String("cornice"))
        return corniceArt(w, h, r.style);
    if (k == QLatin1String("poster"))
        return posterArt(w, h, r.style);
    if (k == QLatin1String("frame"))
        return frameArt(w, h, r.style);
    if (k == QLatin1String("shutter"))
        return shutterArt(w, h);
    if (k == QLatin1String("painting"))
        return paintingArt(w, h);
    if (k == QLatin1String("plantpic"))
        return plantPictureArt(w, h);
    return std::nullopt;
}

QHash<char, QRgb> decorPalette(const Recipe& r) {
    // Starts from a copy of the shared props colours and sets the letters that depend on the
    // recipe. Letters such as 'W', 'r' or 'o' thus mean the same in every decoration, while 'A',
    // 'B', 'D' and 'L' follow the main colour and 'C', 'E' and 'F' the second.
    QHash<char, QRgb> p = palette(QStringLiteral("props"));
    p['A'] = r.main;
    p['B'] = scaleRgb(r.main, 0.78);
    p['D'] = scaleRgb(r.main, 0.6);
    p['L'] = mix(r.main, qRgb(255, 255, 255), 0.3);
    p['C'] = r.second;
    p['E'] = scaleRgb(r.second, 0.8);
    p['F'] = mix(r.second, qRgb(255, 255, 255), 0.35);
    p['z'] = qRgb(255, 255, 255);
    return p;
}

// What the room reads of a sprite must hold for each kind: where it stands
// and how many floor cells it covers, or which wall it was drawn for.
struct Expectation {
    int a = 0, b = 0; // 0: a centred thing of one cell
    int facing = 0;   // walls: 1 drawn for the right-hand wall, -1 for the left-hand one
};

Expectation expected(const Decor& d, const QString& kind) {
    // Footprints in floor cells, along l and then along r. The drawings fit just inside them: the
    // shelf's 26 by 50 units lie within 2 by 4 cells, or 29 by 58.
    static const QHash<QString, std::pair<int, int>> footprints = {
        {QStringLiteral("bed"), {3, 4}},   {QStringLiteral("post"), {2, 2}},  {QStringLiteral("tower"), {3, 3}},
        {QStringLiteral("climb"), {4, 4}}, {QStringLiteral("condo"), {2, 2}}, {QStringLiteral("stool"), {1, 1}},
        {QStringLiteral("table"), {2, 2}}, {QStringLiteral("shelf"), {2, 4}}, {QStringLiteral("bag"), {1, 1}},
    };
    // The wall is told from the decoration's id and not from its kind, so a recipe that gives an
    // id a picture for the other wall will fail in check.
    if (d.wall) {
        const bool left = d.id.startsWith(QLatin1String("curt")) || d.id.startsWith(QLatin1String("frame")) ||
                          d.id == QLatin1String("vent") || d.id == QLatin1String("pic");
        return {0, 0, left ? -1 : 1};
    }
    // Asked before the footprint table: plants, and toys or bowls up to 45 high, count as centred
    // whatever their kind. Taller ones go on to the table, where a kind without an entry covers
    // one cell.
    const bool centred = ((d.cat == DecorCat::toy || d.cat == DecorCat::bowl) && d.rect.height() <= 45) || d.cat == DecorCat::plant;
    if (centred)
        return {};
    const auto fp = footprints.value(kind, {1, 1});
    return {fp.first, fp.second, 0};
}

// The lowest opaque row of column x, or -1.
int lowestIn(const QImage& img, int x) {
    // Searches upwards from the bottom and stops at the first pixel that is not fully transparent.
    for (int y = img.height() - 1; y >= 0; --y)
        if (qAlpha(img.pixel(x, y)))
            return y;
    return -1;
}

bool check(const Decor& d, const QString& kind, const QImage& sprite, QString& error) {
    const auto fail = [&](const QString& what) {
        error = QStringLiteral("decoration %1 (%2): %3").arg(d.id, kind, what);
        return false;
    };
    // Runs the room's own clean-up over the sprite, so the drawing is judged by the same rules and
    // measurements as in the room. An unchanged image means nothing in it was small enough to be
    // removed.
    const zovaz::CleanedDecor cleaned = zovaz::cleanDecorSprite(sprite, d);
    // nothing of the drawing is lost as a speck
    if (cleaned.image.convertToFormat(QImage::Format_ARGB32) != sprite.convertToFormat(QImage::Format_ARGB32))
        return fail(QStringLiteral("small specks that the room would remove"));
    const zovaz::DecorMetrics& m = cleaned.metrics;
    const int w = sprite.width(), h = sprite.height();
    const Expectation e = expected(d, kind);
    if (e.facing != 0) {
        int first = -1, last = -1;
        for (int x = 0; x < w; ++x)
            if (lowestIn(sprite, x) >= 0) {
                if (first < 0)
                    first = x;
                last = x;
            }
        // Positive when the right end hangs lower than the left one. Multiplying by the facing
        // turns a drop towards the left into a positive number as well, so one comparison serves
        // both walls.
        const int drop = lowestIn(sprite, last) - lowestIn(sprite, first);
        // 60% of the wall's slope is enough, since a picture's lower edge need not be straight.
        // Columns 39 apart have to differ by 12 rows, where the full slope would give about 21.
        const int wanted = int((last - first) * kIso * 0.6);
        if (e.facing * drop < wanted)
            return fail(QStringLiteral("not drawn for its wall (edges differ by %1 rows)").arg(drop));
        return true;
    }
    // The foot line has to reach the last two rows, which is why the floor drawings end at or next
    // to h - 2.
    if (m.bottom < h - 2)
        return fail(QStringLiteral("foot line at %1 of %2").arg(m.bottom).arg(h));
    if (e.a == 0) {
        // centred: the foot's own centre is the sprite's middle
        int lo = w, hi = -1;
        // The foot is judged by two rows, and just by pixels with an alpha above 100, so faint
        // ones do not move its centre.
        const int foot = int(m.bottom) - 1;
        for (int y = std::max(0, foot - 1); y <= foot; ++y)
            for (int x = 0; x < w; ++x)
                if (qAlpha(sprite.pixel(x, y)) > 100) {
                    lo = std::min(lo, x);
                    hi = std::max(hi, x);
                }
        // `hi` is itself part of the foot, hence the 1: columns 10 to 29 have their centre at 20.
        // Up to 2 pixels off the sprite's middle are accepted.
        const double cx = (lo + hi + 1) / 2.0;
        if (std::abs(cx - w / 2.0) > 2)
            return fail(QStringLiteral("foot centred at %1, not %2").arg(cx).arg(w / 2.0));
        return true;
    }
    // Here the size measured from the pixels has to equal the table's. A mismatch means the base's
    // two sides are too long or too short for the room to count the intended cells.
    if (m.a != e.a || m.b != e.b)
        return fail(QStringLiteral("footprint %1 x %2, not %3 x %4 (foot at %5)").arg(m.a).arg(m.b).arg(e.a).arg(e.b).arg(m.fx));
    return true;
}

} // namespace

bool decorAtlas(const QString& artDir, QImage& atlas, QString& error) {
    QHash<QString, Recipe> recipes;
    if (!readRecipes(artDir, recipes, error))
        return false;
    const auto& catalog = zovaz::decorCatalog();
    int width = 0, height = 0;
    for (const Decor& d : catalog) {
        // The atlas is just large enough for the furthest rectangle. For these rectangles right()
        // is x plus width, so no extra pixel is needed.
        width = std::max(width, int(d.rect.right()));
        height = std::max(height, int(d.rect.bottom()));
    }
    atlas = QImage(width, height, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels; without this the gaps between the decorations would be
    // random.
    atlas.fill(Qt::transparent);
    // Neighbouring rectangles may share a row or a column: what lies in
    // another decoration's rectangle is left out of a drawing, so that each
    // crop holds its own decoration alone.
    for (qsizetype i = 0; i < catalog.size(); ++i) {
        const Decor& d = catalog[i];
        const auto it = recipes.constFind(d.id);
        // Every decoration of the catalogue must have a recipe. The later loop depends on it when
        // it looks up the kind by id.
        if (it == recipes.constEnd()) {
            error = QStringLiteral("decor.txt: no drawing for %1").arg(d.id);
            return false;
        }
        const int w = int(d.rect.width()), h = int(d.rect.height());
        const auto grid = draw(*it, w, h);
        if (!grid) {
            error = QStringLiteral("decor.txt: unknown kind %1 for %2").arg(it->kind, d.id);
            return false;
        }
        const QImage sprite = grid->toImage(decorPalette(*it));
        const QRect own = d.rect.toRect();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const QPoint at = own.topLeft() + QPoint(x, y);
                // Compares the pixel with each other rectangle in the catalogue. One that lies in
                // two rectangles is dropped from both drawings, so it stays transparent; if that
                // harms a drawing, the checks below see it in the crop.
                const bool elsewhere = std::any_of(catalog.begin(), catalog.end(),
                                                   [&](const Decor& o) { return o.id != d.id && o.rect.toRect().contains(at); });
                if (!elsewhere && qAlpha(sprite.pixel(x, y)))
                    atlas.setPixel(at, sprite.pixel(x, y));
            }
    }
    // This second pass starts once all drawings are in place, because a crop is final only when
    // its neighbours have been written.
    QSet<QByteArray> seen;
    QStringList faults; // every drawing's faults are told at once
    for (const Decor& d : catalog) {
        const QImage sprite = atlas.copy(d.rect.toRect());
        QString fault;
        if (!check(d, recipes.value(d.id).kind, sprite, fault))
            faults << fault;
        // Hashes the crop's pixels to find two decorations that came out identical, for instance
        // when two recipes differ in nothing that shows. An ARGB32 row has no padding, so equal
        // pictures of equal size give equal bytes.
        const QByteArray hash = QCryptographicHash::hash(
            QByteArray(reinterpret_cast<const char*>(sprite.constBits()), sprite.sizeInBytes()), QCryptographicHash::Sha1);
        if (seen.contains(hash))
            faults << QStringLiteral("decoration %1 looks the same as another one").arg(d.id);
        seen.insert(hash);
    }
    // Returning false here leaves `atlas` filled with the drawings, so a caller has to go by the
    // result and not by whether there is an image.
    if (!faults.isEmpty()) {
        error = faults.join(QStringLiteral("\n  "));
        return false;
    }
    // Each decoration has found its recipe by now, so with distinct ids a different count means
    // that decor.txt holds recipes for ids the catalogue does not have.
    if (recipes.size() != catalog.size()) {
        error = QStringLiteral("decor.txt: %1 drawings for %2 decorations").arg(recipes.size()).arg(catalog.size());
        return false;
    }
    return true;
}

} // namespace assetgen
