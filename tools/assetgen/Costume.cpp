// Costumes: hats, collars, wings and the like, drawn over the cat relative to
// its head and body. Letters '1' to '4' are a costume's colours, '5' to '8'
// their shades.
#include "Cat.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

P T(P p, double s, P o) { return P{o.x + p.x * s, o.y + p.y * s}; }
// Part number that marks cells as belonging to a costume. The ghost branch of drawCostume compares
// partAt with it, so a shape painted under another number would be faded like the coat.
constexpr int kCostume = 7;

// Builds the shaded paint of one costume colour; the shade's letter lies four above the colour's,
// so c(2) gives '2', '2' and '6'. Keep n within 1 to 4: c(5) would ask for '5' and '9', which are
// not a colour and its shade.
Paint c(int n) {
    const char base = char('0' + n), sh = char('4' + n);
    return Paint{base, base, sh, kCostume, 0};
}

// A band across the chin: it sits at 95% of the head's half height below the head's centre, so a
// head at y = 20 with a half height of 10 gets it at 29.5. Several costumes share it, and it takes
// the unscaled pose because it does its own call to T.
void collar(Grid& g, const Pose& p, double s, P o, bool bell) {
    const P h = T(p.head, s, o);
    const double y = h.y + p.headRy * s * 0.95;
    g.capsule(P{h.x - 7 * s, y}, P{h.x + 7 * s, y + 0.3 * s}, 1.3 * s, Paint::flat('1', kCostume));
    // Stamps are laid out in whole cells and do not shrink with s, so the bell is left off small
    // cats, where its two by two cells would be far too big. The same 0.9 limit guards the
    // fixed-size details below.
    if (bell && s >= 0.9)
        g.stamp(int(std::lround(h.x)) - 1, int(std::lround(y)), {"22", "62"});
}

} // namespace

// Call this once the cat itself is in the grid: the ghost recolours the coat it finds there, and
// the helmet puts glass just where cells are still empty. An empty costume name returns at once,
// and a name that matches no branch draws nothing.
void drawCostume(Grid& g, const Pose& p, const Look& look, double s, P o) {
    const QString& k = look.costume;
    if (k.isEmpty())
        return;
    // Head centre and half sizes are in cells from here on, so they must not be scaled again. Rows
    // count downwards, so `top - 4 * s` lies above the skull and `top + 4 * s` on the forehead.
    const P h = T(p.head, s, o);
    const double rx = p.headRx * s, ry = p.headRy * s;
    const double top = h.y - ry;
    if (k == QLatin1String("witch")) {
        // The brim reaches 3.5 * s past the head on either side. The cone's point is shifted to
        // the right of the centre, and the next triangle starts near that point and bends it over
        // further to the right.
        g.ellipse(P{h.x, top + 1.5 * s}, rx + 3.5 * s, 2.2 * s, c(1));
        g.triangle(P{h.x - 7.5 * s, top + 0.5 * s}, P{h.x + 7.5 * s, top + 0.5 * s}, P{h.x + 3 * s, top - 13 * s}, c(1));
        g.triangle(P{h.x + 1.5 * s, top - 10 * s}, P{h.x + 4.5 * s, top - 12.5 * s}, P{h.x + 9 * s, top - 9.5 * s}, c(1));
        g.capsule(P{h.x - 6.5 * s, top - 1 * s}, P{h.x + 6.5 * s, top - 1 * s}, 1.0 * s, Paint::flat('2', kCostume));
    } else if (k == QLatin1String("santa") && look.detail == 0) {
        // a pixel cat's cap droops over the back of its head, no higher than
        // its ear tips (a point above them would be taken for the top of the
        // head), and not past its face, where the cell ends
        g.ellipse(P{h.x, top + 0.5 * s}, rx - 1 * s, 4 * s, c(1));
        // The two radii make the cap's tail taper from 2.2 * s to 1.6 * s on its way down the left
        // side, where the bobble then covers its end.
        g.capsule(P{h.x - 4 * s, top - 1 * s}, P{h.x - rx - 3 * s, top + 5 * s}, 2.2 * s, 1.6 * s, c(1));
        g.ellipse(P{h.x - rx - 3.5 * s, top + 7 * s}, 2.6 * s, 2.6 * s, c(2));
    } else if (k == QLatin1String("santa")) {
        // Reached for the larger detail levels, because the branch above has already taken level
        // 0; swapping the two would leave that one without effect. Here the cap's point stands up
        // and leans right.
        g.triangle(P{h.x - 9 * s, top + 1 * s}, P{h.x + 9 * s, top + 1 * s}, P{h.x + 6 * s, top - 10 * s}, c(1));
        g.capsule(P{h.x + 5 * s, top - 9 * s}, P{h.x + 11 * s, top - 5 * s}, 2.2 * s, 1.6 * s, c(1));
        g.ellipse(P{h.x + 12 * s, top - 3.5 * s}, 2.6 * s, 2.6 * s, c(2));
        // The fur band comes last so that it covers the straight lower edge of the triangle, half
        // a unit above its own middle.
        g.capsule(P{h.x - 10 * s, top + 1.5 * s}, P{h.x + 10 * s, top + 1.5 * s}, 2.0 * s, c(2));
    } else if (k == QLatin1String("crown")) {
        // Start of the large crown, whose 13 columns are centred on the head at full scale: with
        // h.x = 24 and s = 1 it begins at column 18 and its middle spike stands on 24. The small
        // crown has its own fixed offsets instead.
        const int x0 = int(std::lround(h.x - 6 * s)), y0 = int(std::lround(top - 6 * s));
        if (s >= 0.9)
            g.stamp(x0, y0, {"1...1...1...1", "11.111.111.11", "1111111111111", "1131111131111", "5555555555555"});
        else
            g.stamp(int(std::lround(h.x - 3)), int(std::lround(top - 3)), {"1.1.1", "11111", "55555"});
    } else if (k == QLatin1String("police")) {
        g.ellipse(P{h.x, top + 0.5 * s}, rx - 1.5 * s, 4.5 * s, c(1));
        g.capsule(P{h.x - rx + 1 * s, top + 3.5 * s}, P{h.x + rx - 1 * s, top + 3.5 * s}, 1.2 * s, Paint::flat('3', kCostume));
        // The cap's peak starts right of the centre and runs 2 * s past the right side of the
        // head, so the cap looks the same way as the face.
        g.capsule(P{h.x + 2 * s, top + 5 * s}, P{h.x + rx + 2 * s, top + 5.5 * s}, 1.1 * s, Paint::flat('3', kCostume));
        if (s >= 0.9)
            g.stamp(int(std::lround(h.x)) - 1, int(std::lround(top - 2 * s)), {"22", "66"});
    } else if (k == QLatin1String("pirate")) {
        g.ellipse(P{h.x, top + 2.5 * s}, rx - 0.5 * s, 4 * s, c(1));
        if (s >= 0.9) {
            g.stamp(int(std::lround(h.x - rx - 4 * s)), int(std::lround(top + 1 * s)), {"11.", "111", ".11"});
            // Four dots at -6, -2, 2 and 6 cells from the head's centre. The offsets are plain
            // cells without s, which fits because this block runs near full scale.
            for (int i = 0; i < 4; ++i)
                g.set(int(std::lround(h.x - 6 + i * 4)), int(std::lround(top + 1)), '2');
            g.stamp(int(std::lround(h.x + rx - 1)), int(std::lround(h.y + 4)), {"3.", "33"});
            // a black patch over the near eye, with a glint where the eye's
            // highlight is, so that the face still shows two eyes, and its
            // strap running up to the hat's brim
            const int ex = int(std::lround(h.x)) + 3, ey = int(std::lround(h.y)) - 1;
            // Both straps start on cells that the patch covers, so they have to be drawn before it
            // for their ends to disappear under it.
            g.line(P{double(ex), double(ey - 2)}, P{h.x - rx * 0.45, top + 4.5 * s}, 'K');
            g.line(P{double(ex + 4), double(ey - 1)}, P{h.x + rx - 0.5, h.y - 2}, 'K');
            // The patch covers columns ex - 1 to ex + 4 and rows ey - 2 to ey + 2. For a head
            // centre of (24, 20), ex is 27 and ey is 19, so the patch spans columns 26 to 31 and
            // the glint takes columns 27 and 28 on rows 19 and 20.
            g.stamp(ex - 1, ey - 2, {".KKKK.", "KKKKKK", "KEEKKK", "KEEKKK", ".KKKK."});
        }
    } else if (k == QLatin1String("beanie")) {
        g.ellipse(P{h.x, top + 1.5 * s}, rx - 0.5 * s, 5 * s, c(1));
        g.capsule(P{h.x - rx + 0.5 * s, top + 4.5 * s}, P{h.x + rx - 0.5 * s, top + 4.5 * s}, 1.5 * s, c(2));
        g.ellipse(P{h.x, top - 4 * s}, 2.4 * s, 2.2 * s, c(2));
        collar(g, p, s, o, false);
    } else if (k == QLatin1String("antlers")) {
        // short antlers between the ears, so that the head still reads as one
        for (int side : {-1, 1}) {
            // `side` mirrors each antler about the head's centre. The side branch begins at 4.2 *
            // s, close to where the main stem passes at that height (about 4.3 * s), so the two
            // join without a gap.
            const P base{h.x + side * 3 * s, top + 1 * s};
            const P tip{h.x + side * 6 * s, top - 8 * s};
            g.capsule(base, tip, 1.1 * s, 0.8 * s, c(1));
            g.capsule(P{h.x + side * 4.2 * s, top - 3 * s}, P{h.x + side * 8 * s, top - 6 * s}, 0.9 * s, 0.7 * s, c(1));
        }
        // a little bow between them
        g.ellipse(P{h.x - 1.8 * s, top - 1.2 * s}, 1.8 * s, 1.5 * s, c(2));
        g.ellipse(P{h.x + 1.8 * s, top - 1.2 * s}, 1.8 * s, 1.5 * s, c(2));
        if (s >= 0.9) {
            // A block of two by two cells in the bow's colour, on the face two and three rows
            // below the head's centre.
            g.set(int(std::lround(h.x)) - 1, int(std::lround(h.y)) + 3, '2');
            g.set(int(std::lround(h.x)), int(std::lround(h.y)) + 3, '2');
            g.set(int(std::lround(h.x)) - 1, int(std::lround(h.y)) + 2, '2');
            g.set(int(std::lround(h.x)), int(std::lround(h.y)) + 2, '2');
        }
    } else if (k == QLatin1String("pumpkin")) {
        g.ellipse(P{h.x, top + 0.5 * s}, rx - 2 * s, 4.5 * s, c(1));
        // The ribs use '5', the shade of the pumpkin's own colour '1', so they follow whatever
        // colour the costume is given.
        g.capsule(P{h.x - 3 * s, top - 1 * s}, P{h.x - 3 * s, top + 2 * s}, 0.6 * s, Paint::flat('5', kCostume));
        g.capsule(P{h.x + 3 * s, top - 1 * s}, P{h.x + 3 * s, top + 2 * s}, 0.6 * s, Paint::flat('5', kCostume));
        g.capsule(P{h.x, top - 4 * s}, P{h.x + 1.5 * s, top - 7 * s}, 1.2 * s, c(2));
        g.ellipse(P{h.x + 4 * s, top - 5 * s}, 2.6 * s, 1.3 * s, c(2), -20);
    } else if (k == QLatin1String("icing")) {
        if (s >= 0.9) {
            // Nine dots, two cells apart, alternate between two rows. Integer division rounds
            // towards zero, so -1 and 1 both count as even and the drops run 0, 1, 0, 1, 0, 0, 1,
            // 0, 1, the same from either end. Below the size limit this costume draws nothing, its
            // collar included.
            for (int i = -9; i <= 8; i += 2)
                g.set(int(std::lround(h.x + i)), int(std::lround(top + 3 + ((i / 2) % 2 ? 1 : 0))), '2');
            collar(g, p, s, o, false);
        }
    } else if (k == QLatin1String("antenna")) {
        g.capsule(P{h.x + 2 * s, top}, P{h.x + 3 * s, top - 8 * s}, 0.7 * s, Paint::flat('2', kCostume));
        g.ellipse(P{h.x + 3 * s, top - 9 * s}, 1.8 * s, 1.8 * s, c(1));
        // Each ear piece is 2 * s wide and starts 1 * s before the head's side, so it straddles
        // the edge, half on the head and half outside it.
        g.rect(int(std::lround(h.x - rx - 1 * s)), int(std::lround(h.y - 1 * s)), int(std::lround(2 * s)), int(std::lround(4 * s)), '2',
               kCostume);
        g.rect(int(std::lround(h.x + rx - 1 * s)), int(std::lround(h.y - 1 * s)), int(std::lround(2 * s)), int(std::lround(4 * s)), '2',
               kCostume);
    } else if (k == QLatin1String("astro")) {
        // a round glass helmet over the whole head, ears and all: its rim in
        // the suit's grey, the glass faintly tinted, a glint on its upper left,
        // and the suit's collar ring under the chin
        const P dome{h.x, h.y - 1.5 * s};
        // The helmet's half sizes: wider than the head by 2.5 * s and taller by 5 * s. The extra
        // height has to hold the ears.
        const double ax = rx + 2.5 * s, ay = ry + 5 * s;
        for (int y = int(std::floor(dome.y - ay)); y <= int(std::ceil(dome.y + ay)); ++y)
            for (int x = int(std::floor(dome.x - ax)); x <= int(std::ceil(dome.x + ax)); ++x) {
                // Measures from the middle of the cell, in units of the helmet's half sizes, so
                // that d is 1 exactly on the glass's outer edge and 0 at its centre.
                const double nx = (x + 0.5 - dome.x) / ax, ny = (y + 0.5 - dome.y) / ay;
                const double d = nx * nx + ny * ny;
                if (d > 1)
                    continue;
                // Makes the rim about 2.2 cells thick on the shorter axis. With half sizes of 16
                // and 18 the inner limit is 1 - 2.2 / 16 = 0.8625; d is a squared distance, so it
                // is compared with the square, about 0.744. The rim paints over the cat, while the
                // glass inside fills empty cells alone and leaves the face visible.
                const double rim = 1 - 2.2 / std::min(ax, ay);
                if (d > rim * rim)
                    g.set(x, y, '2', kCostume);
                else if (!g.opaque(x, y))
                    g.set(x, y, '4', kCostume);
            }
        if (s >= 0.9) {
            const int gx = int(std::lround(dome.x - ax * 0.55)), gy = int(std::lround(dome.y - ay * 0.6));
            g.stamp(gx, gy, {"..E", ".E.", "E.."});
        }
        collar(g, p, s, o, false);
    } else if (k == QLatin1String("maneki")) {
        collar(g, p, s, o, true);
    } else if (k == QLatin1String("banana")) {
        g.capsule(P{h.x, top}, P{h.x + 1.5 * s, top - 5 * s}, 1.3 * s, 1.0 * s, c(2));
        g.ellipse(P{h.x + 3.5 * s, top - 4 * s}, 2.5 * s, 1.2 * s, c(2), -25);
    } else if (k == QLatin1String("headphones")) {
        g.capsule(P{h.x - rx, h.y - 1 * s}, P{h.x - rx + 3 * s, top - 1 * s}, 1.2 * s, c(1));
        g.capsule(P{h.x - rx + 3 * s, top - 1 * s}, P{h.x + rx - 3 * s, top - 1 * s}, 1.2 * s, c(1));
        g.capsule(P{h.x + rx - 3 * s, top - 1 * s}, P{h.x + rx, h.y - 1 * s}, 1.2 * s, c(1));
        g.ellipse(P{h.x - rx, h.y + 1 * s}, 2.4 * s, 3.5 * s, c(2));
        g.ellipse(P{h.x + rx, h.y + 1 * s}, 2.4 * s, 3.5 * s, c(2));
    } else if (k == QLatin1String("hearts")) {
        if (s >= 0.9 && p.showBody && p.chest)
            g.stamp(int(std::lround(T(p.chestC, s, o).x)) - 2, int(std::lround(T(p.chestC, s, o).y)) - 1, {"1.1", "111", ".1."});
        collar(g, p, s, o, false);
    } else if (k == QLatin1String("ninja")) {
        // A headband, and behind it two loose ends on the left that taper as they fall. They start
        // one unit apart in height, so that they spread into two strands.
        g.capsule(P{h.x - rx + 0.5 * s, top + 4 * s}, P{h.x + rx - 0.5 * s, top + 4 * s}, 1.5 * s, c(1));
        g.capsule(P{h.x - rx, top + 4 * s}, P{h.x - rx - 5 * s, top + 7 * s}, 1.2 * s, 0.8 * s, c(1));
        g.capsule(P{h.x - rx, top + 5 * s}, P{h.x - rx - 4 * s, top + 10 * s}, 1.1 * s, 0.7 * s, c(1));
    } else if (k == QLatin1String("wizard")) {
        g.ellipse(P{h.x, top + 1.5 * s}, rx + 2.5 * s, 2.2 * s, c(1));
        g.triangle(P{h.x - 7 * s, top + 0.5 * s}, P{h.x + 7 * s, top + 0.5 * s}, P{h.x - 1 * s, top - 12 * s}, c(1));
        if (s >= 0.9) {
            g.set(int(std::lround(h.x - 2)), int(std::lround(top - 4)), '2');
            g.set(int(std::lround(h.x + 2)), int(std::lround(top - 1)), '2');
            g.set(int(std::lround(h.x - 4)), int(std::lround(top - 1)), '2');
        }
    } else if (k == QLatin1String("samurai")) {
        g.capsule(P{h.x - rx + 0.5 * s, top + 3.5 * s}, P{h.x + rx - 0.5 * s, top + 3.5 * s}, 1.4 * s, c(1));
        g.ellipse(P{h.x, top + 3.5 * s}, 1.5 * s, 1.4 * s, c(2));
        g.ellipse(P{h.x - 1 * s, top - 2 * s}, 2.5 * s, 2.2 * s, c(3));
    } else if (k == QLatin1String("devil")) {
        // two short horns of bone out of the sides of the head below the
        // cat's own ears, so that the head keeps a cat's pointed ears, and an
        // arrow-head tail tip in the costume's black
        const double drop = p.earDrop;
        for (int side : {-1, 1}) {
            const P inner{h.x + side * (rx - 1.5 * s), top + 3 * s}, outer{h.x + side * (rx + 0.5 * s), top + 7 * s};
            // (kept a pixel and its outline off the cell's sides)
            const P tip{std::clamp(h.x + side * (rx + 6 * s), 2.0, g.width() - 3.0), top - 2 * s + drop * 2.0 * s};
            // The tips are held between column 2 and width - 3, so a grid 48 wide keeps them
            // within 2 to 45. std::clamp needs its lower bound not above its upper one, which
            // means a grid of at least 5 columns.
            g.triangle(inner, outer, tip, c(1));
        }
        if (p.showBody && p.tail.size() >= 2) {
            const P end = T(p.tail.back(), s, o), before = T(p.tail[p.tail.size() - 2], s, o);
            // The tail's direction is taken from its last two points, hence the size test above.
            // The floor of 0.01 avoids dividing by zero when they coincide; the three corners then
            // fall together as well.
            const double dx = end.x - before.x, dy = end.y - before.y, len = std::max(0.01, std::hypot(dx, dy));
            // Unit vectors along the tail and across it. A last step of (3, 4) gives (0.6, 0.8)
            // and (-0.8, 0.6), so the arrow turns with the tail.
            const P ux{dx / len, dy / len}, nx{-dy / len, dx / len};
            const double a = 8 * s, b = 6 * s;
            const P q1{end.x + ux.x * a, end.y + ux.y * a}, q2{end.x + nx.x * b, end.y + nx.y * b}, q3{end.x - nx.x * b, end.y - nx.y * b};
            // where the tail is raised the arrow would stand out above the
            // head and be taken for it, and near the cell's side it would be
            // cut: there the tip stays plain
            if (std::min({q1.y, q2.y, q3.y}) > top + 2 * s * 4 && std::min({q1.x, q2.x, q3.x}) >= 2)
                g.triangle(q1, q2, q3, c(2));
        }
    } else if (k == QLatin1String("dragon")) {
        for (int side : {-1, 1})
            g.triangle(P{h.x + side * 3 * s, top + 1.5 * s}, P{h.x + side * 6 * s, top + 1.5 * s}, P{h.x + side * 5 * s, top - 5 * s},
                       c(1));
        // The spine on the back reads the body alone, yet it is tied to a pose that has a tail of
        // two points or more, like the devil's arrow.
        if (p.showBody && p.tail.size() >= 2) {
            const P a = T(p.body, s, o);
            g.triangle(P{a.x - 8 * s, a.y - p.bry * s * 0.6}, P{a.x + 2 * s, a.y - p.bry * s * 0.8},
                       P{a.x - 9 * s, a.y - p.bry * s - 5 * s}, c(2));
        }
    } else if (k == QLatin1String("chef")) {
        g.rect(int(std::lround(h.x - 6 * s)), int(std::lround(top - 4 * s)), int(std::lround(12 * s)), int(std::lround(5 * s)), '1',
               kCostume);
        g.ellipse(P{h.x - 4 * s, top - 6 * s}, 4 * s, 3.5 * s, c(1));
        g.ellipse(P{h.x + 3 * s, top - 7 * s}, 4.5 * s, 4 * s, c(1));
        collar(g, p, s, o, false);
    } else if (k == QLatin1String("ghost")) {
        // a ghost fades toward the ground: below the middle of its body its
        // coat turns to a see-through mist, in waves
        if (p.showBody) {
            // The fading starts one unit above the body's centre, and the sine moves that line up
            // and down by 1.5 * s. A wave is about 7 cells long at full scale; the floor of 0.3
            // stops it getting shorter than about 2 cells on tiny cats.
            const double from = T(p.body, s, o).y - 1 * s;
            for (int y = 0; y < g.height(); ++y)
                for (int x = 0; x < g.width(); ++x) {
                    const double edge = from + 1.5 * s * std::sin(x * 0.9 / std::max(s, 0.3));
                    if (y + 0.5 < edge || !g.opaque(x, y) || g.partAt(x, y) == kCostume)
                        continue;
                    // Just the listed coat letters are swapped, one group for '4' and the other
                    // for its shade '8'. Cells with other letters keep them, so what is drawn in
                    // those stays solid.
                    const char a = g.at(x, y);
                    if (a == 'f' || a == 'h' || a == 'w' || a == 'z')
                        g.set(x, y, '4');
                    else if (a == 's' || a == 'v' || a == 'l')
                        g.set(x, y, '8');
                }
        }
    } else if (k == QLatin1String("gradcap")) {
        g.rect(int(std::lround(h.x - 5 * s)), int(std::lround(top - 2 * s)), int(std::lround(10 * s)), int(std::lround(4 * s)), '1',
               kCostume);
        // Two triangles share the edge at top - 3 * s and together make the board: a flat diamond
        // from top - 7 * s down to top + 0.5 * s. It covers the upper part of the skull cap drawn
        // before it.
        g.triangle(P{h.x - 12 * s, top - 3 * s}, P{h.x + 12 * s, top - 3 * s}, P{h.x, top - 7 * s}, c(1));
        g.triangle(P{h.x - 12 * s, top - 3 * s}, P{h.x + 12 * s, top - 3 * s}, P{h.x, top + 0.5 * s}, c(1));
        g.capsule(P{h.x + 6 * s, top - 3 * s}, P{h.x + 9 * s, top + 3 * s}, 0.6 * s, Paint::flat('2', kCostume));
    } else if (k == QLatin1String("scarf")) {
        // This costume is the shared collar without its bell; what sets it apart is the colour
        // behind '1'.
        collar(g, p, s, o, false);
    }
}

} // namespace assetgen
