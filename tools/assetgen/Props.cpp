/*
 * Draws the sheets of toys, furniture and small animals, each by a function of its own. The usual
 * path is a Grid of letters per frame, shapes from back to front, an outline last, then a palette
 * whose variant letters are replaced for that frame; Sheet::put() colours the frame and copies it
 * to its cell. propSheets() reads the variant colours once and passes them to the functions that
 * use them. The palettes must be loaded beforehand, since a letter without a colour comes out
 * magenta.
 */
#include "Props.h"
#include "Sources.h"

#include "Grid.h"
#include "Palette.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTextStream>

#include <cmath>

namespace assetgen {

namespace {

// Letters of the prop sheets. 'A' is a variant's colour, 'B' its shade, 'C' its light.
QHash<char, QRgb> basePalette() { return palette(QStringLiteral("props")); }

// Derives four letters from one colour and leaves the rest of the palette alone, so it needs a
// fresh copy of the base palette for each variant. From (200, 80, 80), B becomes (150, 60, 60), D
// (110, 44, 44) and L (219, 141, 141).
void setVariant(QHash<char, QRgb>& p, QRgb c) {
    p['A'] = c;
    p['B'] = scaleRgb(c, 0.75);
    p['D'] = scaleRgb(c, 0.55);
    p['L'] = mix(c, qRgb(255, 255, 255), 0.35);
}

// The first word of a line is the sheet's name and the others are its colours in frame order. A
// name on several lines gathers the colours of them all.
QHash<QString, QList<QRgb>> readVariants(const QString& artDir) {
    QHash<QString, QList<QRgb>> v;
    QList<QStringList> lines;
    QString error; // without the file every variant takes the fallback colour
    readSourceLines(artDir + QStringLiteral("/props.txt"), lines, error);
    for (const QStringList& w : std::as_const(lines)) {
        for (int i = 1; i < w.size(); ++i)
            v[w[0]] << parseHex(w[i]);
    }
    return v;
}

QRgb variant(const QHash<QString, QList<QRgb>>& v, const QString& name, int i) {
    const QList<QRgb> l = v.value(name);
    // A list shorter than the frames repeats: with five colours, frame 5 takes colour 0 again.
    return l.isEmpty() ? qRgb(200, 80, 80) : l[i % l.size()];
}

// A sheet whose frames each have their own palette: every frame is drawn as
// letters, then coloured with its variant.
struct Sheet {
    QImage image;
    Sheet(int w, int h) : image(w, h, QImage::Format_ARGB32) { image.fill(Qt::transparent); }
    // Transparent pixels are skipped, so a frame adds to the sheet without erasing what is already
    // there. The caller picks a cell that holds the whole frame.
    void put(const Grid& g, int x, int y, const QHash<char, QRgb>& palette) {
        const QImage img = g.toImage(palette);
        for (int j = 0; j < img.height(); ++j)
            for (int i = 0; i < img.width(); ++i)
                if (qAlpha(img.pixel(i, j)))
                    image.setPixel(x + i, y + j, img.pixel(i, j));
    }
};

QImage foodBox() {
    Grid g(24, 28);
    g.rect(3, 6, 17, 21, 'A');
    g.rect(17, 6, 3, 21, 'B');
    g.rect(3, 3, 17, 3, 'L');
    g.triangle(P{3, 3}, P{20, 3}, P{17, 0}, Paint::flat('L'));
    g.rect(3, 24, 17, 3, 'B');
    // a cat face label and a fish
    g.rect(6, 10, 11, 10, 'c');
    // The dots leave the label's own letter in place, so the face (rows 11 to 16) and the fish
    // (rows 18 and 19) appear on it without a background.
    g.stamp(7, 11, {".o...o.", ".oo.oo.", ".ooooo.", ".o.o.o.", ".ooooo.", "..ooo.."});
    g.stamp(7, 18, {"..hhh.h", ".hhhhhh"});
    g.outline('o');
    QHash<char, QRgb> p = basePalette();
    setVariant(p, qRgb(230, 120, 70));
    return g.toImage(p);
}

QImage ball() {
    // three frames of a rolling tennis ball
    Sheet s(48, 16);
    QHash<char, QRgb> p = basePalette();
    for (int i = 0; i < 3; ++i) {
        Grid g(16, 16);
        g.ellipse(P{8, 8}, 6.5, 6.5, Paint{'y', 'x', 'Y', 0, 0});
        // Each frame turns the seam by a third of a circle, so the three frames loop.
        const double a = i * 2 * kPi / 3;
        for (int k = -6; k <= 6; ++k) {
            const double t = k / 6.0;
            // The seam is an S: t runs along its axis from -1 to 1 while a sine bends it up to 2.5
            // pixels sideways, and both are rotated by a. It reaches 5.5 pixels from the centre,
            // inside the ball's 6.5, so it does not dent the outline.
            const double x = 8 + 5.5 * std::cos(a) * t - 2.5 * std::sin(a) * std::sin(t * kPi);
            const double y = 8 + 5.5 * std::sin(a) * t + 2.5 * std::cos(a) * std::sin(t * kPi);
            g.set(int(x), int(y), 'W');
        }
        g.outline('o');
        s.put(g, i * 16, 0, p);
    }
    return s.image;
}

QImage yarn(const QHash<QString, QList<QRgb>>& v) {
    // five yarn balls, each rolled a little further
    Sheet s(80, 16);
    for (int i = 0; i < 5; ++i) {
        QHash<char, QRgb> p = basePalette();
        setVariant(p, variant(v, QStringLiteral("cat_yarn"), 0));
        Grid g(16, 16);
        g.ellipse(P{8, 8.5}, 6.2, 6.2, Paint{'A', 'L', 'B', 0, 0});
        // Five steps of 36 degrees make half a turn, after which the parallel strands look as they
        // did at the start.
        const double a = i * kPi / 5;
        for (int k = -2; k <= 2; ++k) {
            const double off = k * 2.2;
            for (double t = -1; t <= 1; t += 0.08) {
                // Each strand is a chord of a circle of radius 6 at distance off from the centre.
                // At off 4.4 its half length is about 4.1, while the middle strand has the full 6.
                const double x = 8 + std::cos(a) * t * std::sqrt(std::max(0.0, 36 - off * off)) - std::sin(a) * off;
                const double y = 8.5 + std::sin(a) * t * std::sqrt(std::max(0.0, 36 - off * off)) + std::cos(a) * off;
                // Rounding may push a strand's end off the ball; only pixels already drawn are
                // recoloured, so the round shape stays whole.
                if (g.at(int(x), int(y)) != '.')
                    g.set(int(x), int(y), 'B');
            }
        }
        // The loose end goes on after the strands, which would otherwise recolour it, and before
        // the outline, so that it gets a border too.
        g.line(P{13, 12}, P{15, 15}, 'A');
        g.outline('o');
        s.put(g, i * 16, 0, p);
    }
    return s.image;
}

QImage wand() {
    // the feather toy at the end of the wand's string, fluttering
    Sheet s(96, 24);
    QHash<char, QRgb> p = basePalette();
    setVariant(p, qRgb(120, 190, 230));
    for (int i = 0; i < 4; ++i) {
        Grid g(24, 24);
        // The sway runs 0, 2.5, 0, -2.5 over the four frames, a swing to each side that loops. The
        // string's top stays fixed, its lower end takes 0.3 of the sway and the knot half of it.
        const double sway = 2.5 * std::sin(i * kPi / 2);
        g.line(P{12, 0}, P{12 + sway * 0.3, 6}, 'k');
        g.ellipse(P{12 + sway * 0.5, 8}, 2, 2, Paint::flat('r'));
        for (int f = 0; f < 3; ++f) {
            // The angle is measured from straight down. The feathers fan out at -30, 0 and 30
            // degrees, and a sway of 2.5 adds 15 to each.
            const double ang = (-30 + f * 30 + sway * 6) * kPi / 180;
            const P a{12 + sway * 0.5, 9};
            // The reach is 9 sideways but 12 down, which with the tip's radius of 2.6 ends at
            // 23.6, just within the 24 rows.
            const P b{a.x + 9 * std::sin(ang), a.y + 12 * std::cos(ang)};
            g.capsule(a, b, 1.2, 2.6, Paint{f == 1 ? 'A' : 'x', 'L', f == 1 ? 'B' : 'X', 0, 0});
        }
        g.outline('o');
        s.put(g, i * 24, 0, p);
    }
    return s.image;
}

QImage bowl(const QHash<QString, QList<QRgb>>& v) {
    Sheet s(64, 48);
    for (int i = 0; i < 4; ++i) {
        QHash<char, QRgb> p = basePalette();
        setVariant(p, variant(v, QStringLiteral("cat_bowl"), i));
        Grid g(32, 24);
        // The order makes the depth: the outer rim first, then the wall over its front half, then
        // the smaller opening over the wall's upper rows.
        g.ellipse(P{16, 13}, 13, 4, Paint::flat('D'));
        for (int y = 13; y < 22; ++y)
            for (int x = 3; x < 29; ++x) {
                const double nx = (x + 0.5 - 16) / 13.0;
                // Below row 17 the wall loses 7 percent of its half width per row, so row 21 keeps
                // 72 percent, about 9.4 pixels to each side.
                if (y > 17 && std::abs(nx) > 1.0 - (y - 17) * 0.07)
                    continue;
                // The shaded right side is tested first and so wins over the light row 14. The
                // opening later covers the middle of that row, leaving the light at x 3 to 6.
                g.set(x, y, x > 24 ? 'B' : (y == 14 ? 'L' : 'A'));
            }
        g.ellipse(P{16, 13}, 11, 2.6, Paint::flat('D'));
        // a paw print on the side
        g.stamp(14, 16, {"L.L", ".L.", "LLL"});
        g.outline('o');
        s.put(g, (i % 2) * 32, (i / 2) * 24, p);
    }
    return s.image;
}

QImage post(const QHash<QString, QList<QRgb>>& v) {
    Sheet s(48, 112);
    for (int i = 0; i < 4; ++i) {
        QHash<char, QRgb> p = basePalette();
        setVariant(p, variant(v, QStringLiteral("cat_post"), i));
        Grid g(24, 56);
        g.rect(1, 50, 22, 5, 'A');
        g.rect(1, 53, 22, 2, 'B');
        // One row in three is dark, and x / 3 shifts it up a row every three columns, which makes
        // the rope wind at a slant. The columns from x 15 on are dark throughout, as the side away
        // from the light.
        for (int y = 8; y < 50; ++y)
            for (int x = 7; x < 17; ++x)
                g.set(x, y, ((y + x / 3) % 3 == 0) ? 'T' : (x > 14 ? 'T' : 't'));
        g.rect(3, 4, 18, 4, 'A');
        g.rect(3, 7, 18, 1, 'B');
        g.rect(4, 3, 16, 1, 'L');
        // a toy hanging from the top
        g.line(P{19, 8}, P{19, 20}, 'k');
        // Besides the variant's colour, the toy alternates between two letters from frame to
        // frame.
        g.ellipse(P{19, 22}, 2.2, 2.2, Paint::flat(i % 2 ? 'r' : 'x'));
        g.outline('o');
        s.put(g, (i % 2) * 24, (i / 2) * 56, p);
    }
    return s.image;
}

QImage bed(const QHash<QString, QList<QRgb>>& v) {
    // a round cushion; the bottom rows stay transparent, since the bed is
    // drawn that much below the Dock line
    QHash<char, QRgb> p = basePalette();
    setVariant(p, variant(v, QStringLiteral("cat_bed"), 0));
    Grid g(64, 48);
    // the raised back rim, the cushion inside, then the front wall
    g.ellipse(P{32, 17}, 29, 9, Paint{'A', 'L', 'B', 0, 0});
    g.ellipse(P{32, 19}, 23, 5.5, Paint{'c', 'c', 'C', 1, 0});
    // The wall starts at row 20, over the lower part of the cushion (rows 13 to 24), so only the
    // cushion's back shows behind it.
    for (int y = 20; y < 30; ++y)
        for (int x = 3; x < 61; ++x) {
            const double nx = (x + 0.5 - 32) / 29.0;
            // From row 26 the wall narrows by 9 percent of its half width per row, down to 64
            // percent in row 29, which rounds the bottom.
            if (y > 25 && std::abs(nx) > 1.0 - (y - 25) * 0.09)
                continue;
            g.set(x, y, x > 53 ? 'B' : (y == 20 ? 'L' : 'A'));
        }
    // Seven paw prints, from x 9 to 51, each 3 wide, so the last ends at x 53, before the shaded
    // side.
    for (int x = 9; x < 56; x += 7)
        g.stamp(x, 24, {"L.L", ".L."});
    g.outline('o');
    return g.toImage(p);
}

QImage tree() {
    QHash<char, QRgb> p = basePalette();
    setVariant(p, qRgb(196, 160, 120));
    Grid g(48, 80);
    // posts wrapped in rope
    for (int y = 10; y < 74; ++y)
        for (int x = 10; x < 16; ++x)
            g.set(x, y, ((y + x / 2) % 3 == 0 || x == 15) ? 'T' : 't');
    for (int y = 40; y < 74; ++y)
        for (int x = 32; x < 38; ++x)
            g.set(x, y, ((y + x / 2) % 3 == 0 || x == 37) ? 'T' : 't');
    // platforms and the base
    g.rect(2, 74, 44, 5, 'A');
    g.rect(2, 77, 44, 2, 'B');
    g.rect(4, 6, 20, 5, 'A');
    g.rect(4, 9, 20, 2, 'B');
    g.rect(24, 36, 22, 5, 'A');
    g.rect(24, 39, 22, 2, 'B');
    // a hidey hole box in the middle
    g.rect(4, 48, 20, 16, 'A');
    g.rect(19, 48, 5, 16, 'B');
    g.ellipse(P{13, 57}, 5, 4.5, Paint::flat('U'));
    // a dangling pom-pom
    g.line(P{44, 41}, P{44, 52}, 'k');
    g.ellipse(P{44, 54}, 2.5, 2.5, Paint::flat('r'));
    g.outline('o');
    return g.toImage(p);
}

QImage fish(const QHash<QString, QList<QRgb>>& v) {
    Sheet s(40, 24);
    for (int i = 0; i < 4; ++i) {
        QHash<char, QRgb> p = basePalette();
        setVariant(p, variant(v, QStringLiteral("cat_fish"), i));
        Grid g(20, 12);
        g.ellipse(P{9, 6}, 6.5, 3.6, Paint{'A', 'L', 'B', 0, 0});
        g.triangle(P{14, 6}, P{19, 2}, P{19, 10}, Paint::flat('B'));
        g.triangle(P{7, 3}, P{11, 3}, P{10, 0.5}, Paint::flat('B'));
        // The eye sits at the end opposite the tail, so the fish looks left.
        g.set(5, 5, 'p');
        g.line(P{8, 4}, P{8, 8}, 'B');
        g.outline('o');
        s.put(g, (i % 2) * 20, (i / 2) * 12, p);
    }
    return s.image;
}

QImage mouse() {
    // four running frames, 32 pixels wide, 42 pixels apart
    Sheet s(42 * 3 + 32, 20);
    QHash<char, QRgb> p = basePalette();
    for (int i = 0; i < 4; ++i) {
        Grid g(32, 20);
        // One run cycle is a full sine wave in quarter steps: the tail's tip stands at y 8, 10, 8
        // and 6, and the body rises half a pixel in frames 1 and 3.
        const double ph = i * kPi / 2;
        g.capsule(P{4, 13}, P{0.5, 8 + 2 * std::sin(ph)}, 0.7, Paint::flat('n'));
        g.ellipse(P{14, 13 - 0.5 * std::abs(std::sin(ph))}, 9, 5, Paint{'m', 'W', 'M', 0, 0});
        g.ellipse(P{23, 12}, 4.5, 3.6, Paint{'m', 'W', 'M', 1, 0});
        g.ellipse(P{20, 7}, 2.6, 2.6, Paint::flat('n'));
        g.set(25, 11, 'p');
        g.set(28, 12, 'n');
        for (int leg = 0; leg < 2; ++leg) {
            // The two legs are half a cycle apart: in frame 1 one swings 2.5 pixels forward and
            // the other as far back.
            const double dx = 2.5 * std::sin(ph + leg * kPi);
            g.capsule(P{10.0 + leg * 8, 16}, P{10.0 + leg * 8 + dx, 18.5}, 0.9, Paint::flat('M'));
        }
        g.outline('o');
        s.put(g, i * 42, 0, p);
    }
    return s.image;
}

QImage carrier(const QHash<QString, QList<QRgb>>& v) {
    // 48 x 52 frames: the door with its window on the left (x 9-26, y 7-33),
    // the handle on top, air holes on the right
    Sheet s(4 * 48, 2 * 52);
    for (int i = 0; i < 8; ++i) {
        QHash<char, QRgb> p = basePalette();
        setVariant(p, variant(v, QStringLiteral("cat_carrier"), i));
        Grid g(48, 52);
        // the handle clear of the frame's top edge, the box of its sides
        g.capsule(P{16, 4}, P{32, 4}, 1.6, Paint::flat('k'));
        g.rect(15, 4, 2, 3, 'k');
        g.rect(31, 4, 2, 3, 'k');
        for (int y = 5; y < 51; ++y)
            for (int x = 2; x < 46; ++x) {
                // Leaves out three rows at each corner, three columns wide at the top and two at
                // the bottom, so that the outline follows a rounded box.
                const bool corner = (y < 8 && (x < 5 || x > 42)) || (y > 47 && (x < 4 || x > 43));
                if (corner)
                    continue;
                g.set(x, y, x > 41 || y > 46 ? 'B' : (y < 8 ? 'L' : 'A'));
            }
        // door frame and window
        g.rect(6, 4, 24, 33, 'D');
        g.rect(9, 7, 18, 27, 'U');
        // The bars go over the window's fill, at x 9, 13, 17, 21 and 25.
        for (int x = 9; x < 27; x += 4)
            g.rect(x, 7, 1, 27, 'k');
        g.rect(27, 18, 2, 5, 'w');
        for (int y = 14; y < 40; y += 6)
            for (int x = 34; x < 42; x += 4)
                g.rect(x, y, 2, 2, 'D');
        g.rect(4, 42, 40, 2, 'L');
        g.outline('o');
        s.put(g, (i % 4) * 48, (i / 4) * 52, p);
    }
    return s.image;
}

// Draws frame i of n. The branches set only a few offsets; the body's centre follows from them,
// and the head, ears and feet follow from the body, so one shape serves every movement. A kind
// that is neither hop nor eat is drawn as idle.
Grid bunnyFrame(const QString& kind, int i, int n) {
    Grid g(32, 32);
    double y = 0, squash = 0, earBack = 0, headDip = 0;
    bool chew = false;
    if (kind == QLatin1String("hop")) {
        const double t = double(i) / n;
        // The jump is half a sine wave: with 8 frames it leaves the ground at frame 0 and is 7
        // pixels up at frame 4.
        y = -7 * std::sin(kPi * t);
        squash = (i == 0 || i == n - 1) ? 1 : 0;
        earBack = 2 * std::sin(kPi * t);
    } else if (kind == QLatin1String("eat")) {
        // nibbles: the head dips to the food, comes up chewing, the ears
        // swing back with each bite and one flicks now and then
        static const double dips[] = {3.5, 0, 1.5};
        static const double ears[] = {0, 1.5, 0.7};
        headDip = dips[i % 3];
        // The dips repeat every 3 frames and the flick every 4, so bites and flicks do not fall
        // together each time; in 9 frames the flick comes at 3 and 7.
        earBack = ears[i % 3] + (i % 4 == 3 ? 1 : 0);
        chew = i % 3 != 0;
        y = 2;
    } else {
        // Over twelve idle frames the ears twitch at 3 and 9 and rest otherwise.
        earBack = (i % 6 == 3) ? 1.5 : 0;
    }
    // Squash lowers the centre by as much as it shortens the body, so the belly stays on the same
    // line: 23 + 6.5 and 24 + 5.5 are both 29.5.
    const double by = 23 + y + squash;
    g.ellipse(P{14, by}, 8.5, 6.5 - squash, Paint{'f', 'f', 'F', 0, 0});
    g.ellipse(P{6, by - 2}, 2.6, 2.6, Paint::flat('W'));
    const bool eat = kind == QLatin1String("eat");
    const double hx = 22 + (eat && headDip > 2 ? 1 : 0), hy = by - 6 + (eat ? 1 + headDip : 0);
    // The ears come before the head, whose ellipse covers their roots. The far ear leans back
    // twice as much as the near one.
    g.capsule(P{hx - 2, hy - 3}, P{hx - 4 - earBack * 2, hy - 14 + earBack}, 1.7, Paint{'f', 'f', 'F', 1, 0});
    g.capsule(P{hx + 1, hy - 3}, P{hx + 1 - earBack, hy - 14 + earBack * 0.5}, 1.8, Paint{'f', 'f', 'F', 1, 0});
    g.line(P{hx + 1, hy - 5}, P{hx + 1 - earBack, hy - 12 + earBack * 0.5}, 'n');
    g.ellipse(P{hx, hy}, 5.5, 4.8, Paint{'f', 'f', 'F', 2, 0});
    g.ellipse(P{18, by + 5 - squash * 0.5}, 3.5, 1.6, Paint::flat('F'));
    g.set(int(hx) + 1, int(hy) - 1, 'p');
    // While chewing, the nose drops by one pixel.
    g.set(int(hx) + 5, int(hy) + (chew ? 1 : 0), 'n');
    g.outline('o');
    return g;
}

QImage bunny() {
    Sheet s(12 * 32, 3 * 32);
    const QHash<char, QRgb> p = basePalette();
    const struct {
        const char* kind;
        // The frame count is also passed on as n, which times the hop. Rows with fewer than twelve
        // frames leave their last cells transparent.
        int frames;
    } rows[3] = {{"idle", 12}, {"hop", 8}, {"eat", 9}};
    for (int r = 0; r < 3; ++r)
        for (int i = 0; i < rows[r].frames; ++i)
            s.put(bunnyFrame(QString::fromLatin1(rows[r].kind), i, rows[r].frames), i * 32, r * 32, p);
    return s.image;
}

QImage bunnyHome(const QHash<QString, QList<QRgb>>& v) {
    Sheet s(4 * 96, 2 * 96);
    for (int i = 0; i < 8; ++i) {
        QHash<char, QRgb> p = basePalette();
        setVariant(p, variant(v, QStringLiteral("cat_bunnyhome"), i));
        Grid g(96, 96);
        g.rect(14, 44, 68, 48, 'c');
        g.rect(74, 44, 8, 48, 'C');
        for (int y = 48; y < 92; y += 8)
            g.rect(14, y, 68, 1, 'C');
        // A triangle has no shading and takes its base letter alone, so the roof is one flat A and
        // the shaded eaves below it are a separate rect.
        g.triangle(P{6, 46}, P{90, 46}, P{48, 10}, Paint{'A', 'L', 'B', 0, 0});
        g.rect(6, 44, 84, 4, 'B');
        // The ellipse and the rect are both 26 wide and meet at row 72, which makes a doorway with
        // a round top, from row 58 down to the wall's foot.
        g.ellipse(P{48, 72}, 13, 14, Paint::flat('U'));
        g.rect(35, 72, 26, 20, 'U');
        g.ellipse(P{48, 30}, 6, 6, Paint::flat('L'));
        // The smaller circle leaves a ring 2.5 pixels wide around the gable's window.
        g.ellipse(P{48, 30}, 3.5, 3.5, Paint::flat('U'));
        g.rect(20, 58, 10, 10, 'h');
        g.rect(24, 58, 1, 10, 'W');
        g.rect(20, 62, 10, 1, 'W');
        g.outline('o');
        s.put(g, (i % 4) * 96, (i / 4) * 96, p);
    }
    return s.image;
}

QImage bunnyFood() {
    // four treats at fixed places: a carrot, a leaf, an apple, a strawberry
    const QHash<char, QRgb> p = basePalette();
    Grid g(64, 64);
    g.triangle(P{4, 4}, P{11, 4}, P{8, 15.5}, Paint::flat('X'));
    g.capsule(P{7.5, 4}, P{5, 0.5}, 0.9, Paint::flat('G'));
    g.capsule(P{7.5, 4}, P{10, 0.5}, 0.9, Paint::flat('g'));
    g.ellipse(P{41, 10}, 5.5, 5.5, Paint{'g', 'g', 'G', 0, 0});
    g.line(P{37, 14}, P{44, 7}, 'G');
    g.ellipse(P{9, 41}, 6.5, 6.5, Paint{'r', 'n', 'R', 0, 0});
    g.capsule(P{9, 35}, P{10, 33}, 0.7, Paint::flat('u'));
    g.ellipse(P{11.5, 33.5}, 2, 1, Paint::flat('g'));
    g.triangle(P{33.5, 52}, P{46.5, 52}, P{40, 62.5}, Paint::flat('r'));
    g.ellipse(P{40, 52.5}, 6.5, 3, Paint::flat('r'));
    g.triangle(P{36, 50}, P{44, 50}, P{40, 48.5}, Paint::flat('g'));
    // Four seeds in two columns, x 37 and 42, and two rows, y 53 and 56.
    for (int k = 0; k < 4; ++k)
        g.set(37 + (k % 2) * 5, 53 + (k / 2) * 3, 'x');
    g.outline('o');
    // keep each treat inside its crop
    Grid out(64, 64);
    // The crops are the places the treats must keep to, so a changed treat has to fit its crop or
    // lose its rim. The leaf with its outline spans x 35 to 46 and y 4 to 15, exactly its crop.
    const QRect crops[4] = {QRect(1, 0, 15, 16), QRect(35, 4, 12, 12), QRect(1, 32, 16, 16), QRect(32, 48, 16, 15)};
    for (const QRect& r : crops)
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (g.opaque(x, y))
                    out.set(x, y, g.at(x, y));
    return out.toImage(p);
}

} // namespace

// Returns each sheet with the name it is known by. There is no error to report: without variant
// colours the sheets are still drawn, in the fallback colour.
QList<std::pair<QString, QImage>> propSheets(const QString& artDir) {
    const auto v = readVariants(artDir);
    return {
        {QStringLiteral("cat_food_box"), foodBox()},
        {QStringLiteral("cat_ball"), ball()},
        {QStringLiteral("cat_yarn"), yarn(v)},
        {QStringLiteral("cat_wand"), wand()},
        {QStringLiteral("cat_bowl"), bowl(v)},
        {QStringLiteral("cat_post"), post(v)},
        {QStringLiteral("cat_bed"), bed(v)},
        {QStringLiteral("cat_tree"), tree()},
        {QStringLiteral("cat_fish"), fish(v)},
        {QStringLiteral("cat_mouse"), mouse()},
        {QStringLiteral("cat_carrier"), carrier(v)},
        {QStringLiteral("cat_bunny"), bunny()},
        {QStringLiteral("cat_bunnyhome"), bunnyHome(v)},
        {QStringLiteral("cat_bunnyfood"), bunnyFood()},
    };
}

} // namespace assetgen
