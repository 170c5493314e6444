#include "CatSheets.h"

#include "Palette.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

// Little things the cat eats, holds or shows, in palette letters.
const QHash<QString, QStringList>& items() {
    static const QHash<QString, QStringList> table{
        {QStringLiteral("fish"), {"..mmm..M", ".mmmmmMM", "mKmmmmm.", ".mmmmmMM", "..MMM..M"}},
        {QStringLiteral("cookie"), {".qqqq.", "qquqqq", "qqqqQq", "quqqqu", ".qQqq."}},
        {QStringLiteral("pizza"), {"qqqqqqq", "xxrxxrx", ".xxxxx.", "..xrx..", "..xx...", "...x..."}},
        {QStringLiteral("banana"), {"......u", ".....xX", "....xx.", "xxxxxX.", ".XXXX.."}},
        {QStringLiteral("candy"), {"W.rrr.W", "WWrWrWW", "W.rrr.W"}},
        {QStringLiteral("carrot"), {"....GG", "...GG.", "XXXX..", "XXX...", "XX...."}},
        {QStringLiteral("gift"), {"..r.r..", "...r...", "bbbrbbb", "bbbrbbb", "rrrrrrr", "bbbrbbb", "bbbrbbb"}},
        {QStringLiteral("bolt"), {"..xx", ".xx.", "xxxx", ".xx.", "xx.."}},
        {QStringLiteral("cake"), {"..r..", "WWWWW", "rrrrr", "qqqqq", "QQQQQ"}},
        {QStringLiteral("donut"), {".rrrr.", "rrWWrr", "rW..Wr", "qq..qq", ".qqqq."}},
        {QStringLiteral("moon"), {".xx.", "xx..", "xx..", ".xx."}},
        {QStringLiteral("sushi"), {".WWWW.", "WrrrrW", "KKKKKK"}},
        {QStringLiteral("berry"), {"..G..", ".rrr.", "rrWrr", ".rrr.", "..r.."}},
        {QStringLiteral("coin"), {".xxx.", "xXyXx", "xXyXx", "xXyXx", ".xxx."}},
        {QStringLiteral("bubble"), {".mm.", "m..m", "m..m", ".mm."}},
        {QStringLiteral("bun"), {".qqqq.", "qqWqqq", "QQQQQQ"}},
    };
    return table;
}

// Stamps `art` centred on cx with its last row at `bottom`, kept a pixel
// inside the cell's top, left and right edges.
void stampCentered(Grid& g, const QStringList& art, int cx, int bottom) {
    if (art.isEmpty())
        return;
    int w = 0;
    for (const QString& r : art)
        w = std::max(w, int(r.size()));
    const int x = std::clamp(cx - w / 2, 1, std::max(1, g.width() - w - 1));
    const int y = std::max(1, bottom - int(art.size()) + 1);
    g.stamp(x, y, art);
}

QStringList colored(const QStringList& glyph, char c) {
    QStringList out;
    for (QString r : glyph) {
        r.replace(u'#', QChar::fromLatin1(c));
        out << r;
    }
    return out;
}

// The cardboard box: its back flaps behind the cat, its front over it.
void drawBoxBack(Grid& g, double s) {
    g.triangle(P{16 * s, 42 * s}, P{27 * s, 42 * s}, P{19 * s, 34 * s}, Paint{'Q', 'Q', 'Q', 9, 0});
    g.triangle(P{38 * s, 42 * s}, P{49 * s, 42 * s}, P{46 * s, 35 * s}, Paint{'Q', 'Q', 'Q', 9, 0});
    g.rect(int(std::lround(14 * s)), int(std::lround(42 * s)), int(std::lround(36 * s)), int(std::lround(4 * s)), 'u', 9);
}

void drawBoxFront(Grid& g, double s) {
    const int x0 = int(std::lround(12 * s)), x1 = int(std::lround(52 * s));
    const int y0 = int(std::lround(45 * s)), y1 = int(std::lround(63 * s));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            char c = 'q';
            if (x >= x1 - int(std::lround(5 * s)) || y >= y1 - int(std::lround(2 * s)))
                c = 'Q';
            if (y == y0)
                c = 'Q';
            g.set(x, y, c, 10);
        }
    // tape and a paw-print label
    if (s >= 0.9) {
        g.rect(30, y0 + 1, 4, 4, 'y', 10);
        g.stamp(22, 53, {".u.u", "u...", ".uu.", ".uu."});
    }
    g.triangle(P{8 * s, 40 * s}, P{14 * s, 45 * s}, P{14 * s, 47 * s}, Paint{'q', 'q', 'q', 10, 0});
    g.triangle(P{56 * s, 40 * s}, P{50 * s, 45 * s}, P{50 * s, 47 * s}, Paint{'q', 'q', 'q', 10, 0});
}

Pose kittenize(Pose p) {
    p.headRx *= 1.14;
    p.headRy *= 1.14;
    p.head.y += 1.5;
    p.tailR *= 0.9;
    return p;
}

Grid drawFrame(const Look& look, const QString& pose, int i, int n, int cell) {
    Pose p;
    if (!poseFor(pose, i, n, p))
        poseFor(QStringLiteral("sit"), i, n, p);
    const bool box = pose == QLatin1String("boxpeek") || pose == QLatin1String("inbox");
    const int work = look.detail == 0 ? 16 : cell;
    // the small cats' bigger heads and paws would reach their cells' sides:
    // they are drawn a little smaller, standing on the same ground line
    // (the pixel cats, whose outline takes a whole pixel of their 16, a little
    // more so)
    const double shrink = look.detail == 1 ? 0.875 : look.detail == 0 ? 0.85 : 1.0;
    const double s = double(work) / 64.0 * shrink;
    // (the pixel cats' tails are a pixel thick at the least: they stand a
    // little right of the middle, where their faces still keep clear of the edge)
    const P offset{work * (1 - shrink) / 2 + (look.detail == 0 ? 0.4 : 0), work * (1 - shrink)};
    if (look.detail < 2) {
        p = kittenize(p);
        // their big ears: laid back while the paws reach up, so that the
        // paws still reach above them, and a looking-up head held a little
        // higher, so that its raised chin shows over them
        if (pose == QLatin1String("stretch"))
            p.earDrop = std::max(p.earDrop, look.detail == 1 ? 1.0 : 1.6);
        if (pose == QLatin1String("lookup"))
            p.head.y -= 1.5;
    }
    Grid g(work, work);
    if (box)
        drawBoxBack(g, double(work) / 64.0);
    drawCat(g, p, look, s, box ? P{work * (1 - shrink) / 2, 0} : offset);
    if (box)
        drawBoxFront(g, double(work) / 64.0);
    g.outline('o');
    if (look.detail == 0)
        return g.scaledUp(2);
    return g;
}

void drawEffect(Grid& g, const MoveSpec& m, const Pose& p, int i, int n, P off) {
    const int hx = int(std::lround(p.head.x + off.x)), hy = int(std::lround(p.head.y + off.y));
    const char c = m.color;
    if (m.fx == QLatin1String("sparkle") || m.fx == QLatin1String("stars")) {
        static const P spots[] = {{-18, -14}, {14, -18}, {20, -2}, {-22, 2}, {-6, -24}, {8, 6}};
        for (int k = 0; k < 3; ++k) {
            const P q = spots[(i + k * 2) % 6];
            const bool big = (i + k) % 2 == 0;
            const QStringList art = big ? QStringList{"..#..", "..#..", "##y##", "..#..", "..#.."} : QStringList{".#.", "#y#", ".#."};
            stampCentered(g, colored(art, c), hx + int(q.x), hy + int(q.y));
        }
    } else if (m.fx == QLatin1String("hearts")) {
        for (int k = 0; k < 2; ++k) {
            const int rise = ((i * 3 + k * 9) % 18);
            stampCentered(g, colored(glyph(u'h'), c), hx - 12 + k * 22, hy - 8 - rise);
        }
    } else if (m.fx == QLatin1String("notes")) {
        const QStringList note{"..##", "..#.", "..#.", "###.", "##.."};
        const int rise = (i * 3) % 14;
        stampCentered(g, colored(note, c), hx + 14, hy - 10 - rise);
        stampCentered(g, colored(note, c), hx - 16, hy - 4 - (rise + 7) % 14);
    } else if (m.fx == QLatin1String("confetti")) {
        static const char colors[] = {'r', 'x', 'b', 'G'};
        for (int k = 0; k < 8; ++k) {
            const int x = (k * 13 + i * 5) % 56 + 4;
            const int y = (k * 7 + i * 6) % 30 + 2;
            g.set(x, y, colors[k % 4]);
            g.set(x + 1, y, colors[k % 4]);
        }
    } else if (m.fx == QLatin1String("glyphs") && !m.text.isEmpty()) {
        // the text appears one glyph after another above the cat
        const int shown = std::max(1, int(std::ceil(double(m.text.size()) * double(i + 1) / double(n))));
        int width = 0;
        for (int k = 0; k < shown; ++k)
            width += int(glyph(m.text[k]).value(0).size()) + 1;
        int x = hx - width / 2;
        const int base = std::max(6, hy - 24);
        for (int k = 0; k < shown; ++k) {
            const QStringList gl = glyph(m.text[k]);
            const int bob = (k == shown - 1 && i % 2) ? -1 : 0;
            g.stamp(x, base - int(gl.size()) + 1 + bob, colored(gl, c));
            x += int(gl.value(0).size()) + 1;
        }
    } else if (m.fx == QLatin1String("orbit") && !m.text.isEmpty()) {
        for (int k = 0; k < m.text.size(); ++k) {
            const double a = 2 * kPi * (double(i) / n + double(k) / m.text.size());
            const int x = hx + int(std::lround(18 * std::cos(a)));
            const int y = hy - 6 + int(std::lround(9 * std::sin(a)));
            stampCentered(g, colored(glyph(m.text[k]), c), x, y + 2);
        }
    } else if (m.fx == QLatin1String("zzz")) {
        stampCentered(g, colored(glyph(u'z'), c), hx + 12, hy - 12 - (i % 4));
    }
}

// Scenes bigger than one cell: the witch's broom flight and her cauldron.
Grid drawScene(const Look& look, const MoveSpec& m, int i, int n) {
    Grid g(m.w, m.h);
    if (m.pose == QLatin1String("broom")) {
        // a cat riding a broom high in the air: nothing touches the bottom of the strip
        const double bob = 3 * std::sin(2 * kPi * i / n);
        const P o{30, 6 + bob};
        Grid cat(m.w, m.h);
        Pose p;
        poseFor(QStringLiteral("sit"), 0, 6, p);
        p.limbs[1].b = {44, 52};
        p.limbs[0].b = {40, 54};
        p.tail = {{20, 58}, {12, 56}, {6, 50 + bob}, {2, 46}};
        p.eyes = Eyes::open;
        p.mouth = Mouth::open;
        // the broom under the cat
        g.capsule(P{o.x + 2, o.y + 58}, P{o.x + 74, o.y + 52}, 1.6, Paint{'u', 'q', 'u', 11, 0});
        for (int k = 0; k < 7; ++k)
            g.capsule(P{o.x + 4, o.y + 58}, P{o.x - 12, o.y + 50 + k * 3 + (i % 2)}, 1.2, Paint{'x', 'x', 'X', 11, 0});
        drawCat(g, p, look, 1.0, o);
        g.outline('o');
        // a trail of sparkles behind
        for (int k = 0; k < 4; ++k) {
            const int x = int(o.x) - 16 - k * 9 + (i % 3) * 2;
            const int y = int(o.y) + 50 + ((k + i) % 3) * 4 - 6;
            if (x > 1)
                g.stamp(x, y, colored({".#.", "#y#", ".#."}, 'x'));
        }
    } else if (m.pose == QLatin1String("cauldron")) {
        Pose p;
        poseFor(QStringLiteral("dance"), i % 2, 4, p);
        p.limbs[1].b = {50, 38.0 + (i % 2 ? 2 : -2)};
        p.eyes = i % 3 == 2 ? Eyes::happy : Eyes::open;
        drawCat(g, p, look, 1.0, P{-6, 6});
        // the pot, bubbling green, and a spoon
        g.capsule(P{48, 42.0 + (i % 2 ? 2 : -2)}, P{62, 56}, 1.2, Paint{'u', 'q', 'u', 12, 0});
        g.ellipse(P{70, 58}, 19, 10, Paint{'K', 'K', 'K', 12, 0});
        g.ellipse(P{70, 49}, 17, 3.5, Paint{'G', 'G', 'G', 12, 0});
        for (int k = 0; k < 3; ++k) {
            const int bx = 60 + k * 8 + (i % 2) * 2, by = 44 - ((i + k * 2) % 5) * 2;
            g.stamp(bx, by, colored({".#.", "#.#", ".#."}, 'G'));
        }
        g.outline('o');
    } else {
        Pose p;
        poseFor(m.pose, i, n, p);
        drawCat(g, p, look, 1.0, P{});
        g.outline('o');
    }
    return g;
}

Grid drawMove(const Look& look, const MoveSpec& m, int i, int n) {
    if (m.w != 64 || m.h != 64 || m.pose == QLatin1String("broom") || m.pose == QLatin1String("cauldron"))
        return drawScene(look, m, i, n);
    Grid g(64, 64);
    Pose p;
    if (!poseFor(m.pose, i, n, p))
        poseFor(QStringLiteral("sit"), i, n, p);
    if (m.pose == QLatin1String("fly")) {
        // wings or a jet behind the flying cat
        const P b = p.body;
        if (look.costume == QLatin1String("dragon")) {
            const double flap = (i % 2) ? -7 : 3;
            g.triangle(P{b.x - 6, b.y - 4}, P{b.x + 6, b.y - 6}, P{b.x - 4, b.y - 20 + flap}, Paint{'2', '2', '6', 13, 0});
            g.triangle(P{b.x - 4, b.y - 20 + flap}, P{b.x + 6, b.y - 6}, P{b.x + 8, b.y - 18 + flap}, Paint{'6', '6', '6', 13, 0});
        } else {
            g.rect(int(b.x) - 12, int(b.y) - 9, 8, 10, '2', 13);
            const int len = 4 + (i % 3) * 2;
            for (int k = 0; k < len; ++k)
                g.set(int(b.x) - 10 + (k % 2), int(b.y) + 1 + k, k < 2 ? 'y' : (k < 4 ? 'x' : 'X'));
        }
    }
    if (m.pose == QLatin1String("wave") && look.costume == QLatin1String("maneki") && i % 2)
        p.earTwitch = 1;
    drawCat(g, p, look, 1.0, P{});
    if (!m.item.isEmpty()) {
        const QStringList art = items().value(m.item);
        if (m.pose == QLatin1String("eat"))
            stampCentered(g, art, int(p.head.x) + 12, 62 - (i % 2));
        else if (p.holdsAbove)
            stampCentered(g, art, int(std::lround(p.held.x)), int(std::lround(p.held.y)));
        else if (!p.limbs.empty())
            stampCentered(g, art, int(p.limbs[1].b.x) + 2, int(p.limbs[1].b.y) - 2);
    }
    const bool mirror = m.pose == QLatin1String("spin") && i > 0 && i < n - 1 && (i % 4 == 2 || i % 4 == 3);
    g.outline('o');
    drawEffect(g, m, p, i, n, P{});
    return mirror ? g.mirrored() : g;
}

} // namespace

Grid catFrame(const Look& look, const QString& pose, int i, int n) { return drawFrame(look, pose, i, n, look.detail == 2 ? 64 : 32); }

QImage catSheet(const SkinSpec& skin, const Sources& src) {
    const Look look = lookFor(skin);
    const bool small = look.detail < 2;
    const QList<RowSpec>& rows = skin.kind == QLatin1String("pixcat") ? src.pixcatRows : small ? src.kittenRows : src.rows;
    const int cell = small ? 32 : 64;
    int width = 0, height = 0;
    for (const RowSpec& r : rows) {
        width = std::max(width, r.frames * cell);
        height = std::max(height, (r.row + 1) * cell);
    }
    for (const MoveSpec& m : skin.moves) {
        width = std::max(width, m.frames * m.w);
        height = std::max(height, (m.y >= 0 ? m.y : m.row * 64) + m.h);
    }
    Grid sheet(width, height);
    for (const RowSpec& r : rows)
        for (int i = 0; i < r.frames; ++i)
            sheet.blit(drawFrame(look, r.pose, i, r.frames, cell), i * cell, r.row * cell);
    for (const MoveSpec& m : skin.moves) {
        const int top = m.y >= 0 ? m.y : m.row * 64;
        for (int i = 0; i < m.frames; ++i)
            sheet.blit(drawMove(look, m, i, m.frames), i * m.w, top);
    }
    return sheet.toImage(look.palette);
}

QImage bathSheet(const SkinSpec& skin) {
    const Look look = lookFor(skin);
    const QList<QRgb> tubs = tubColours();
    Grid sheet(7 * 64, 6 * 64);
    QHash<char, QRgb> palette = look.palette;
    // A loop of seven: the cat sways in the foam, shuts its eyes in bliss,
    // sings, shakes its ears; a rubber duck bobs beside it and bubbles rise
    // from the water and pop.
    struct Beat {
        int sway, bob;
        Eyes eyes;
        Mouth mouth;
        double twitch;
        int duckX, duckBob;
        bool splash;
    };
    const Beat beats[7] = {
        {-1, 0, Eyes::open, Mouth::smile, 0, 44, 0, false},  {0, 0, Eyes::open, Mouth::smile, 0, 45, 1, false},
        {1, 1, Eyes::closed, Mouth::smile, 0, 46, 1, false}, {1, 1, Eyes::closed, Mouth::open, 0, 47, 0, false},
        {0, 0, Eyes::open, Mouth::open, 1.5, 46, 0, false},  {-1, 0, Eyes::open, Mouth::smile, -1.5, 45, 1, true},
        {-1, 1, Eyes::closed, Mouth::smile, 0, 44, 1, true},
    };
    for (int t = 0; t < 6; ++t) {
        const char tubLetter = "ABCDFH"[t], tubShade = "IJLNOS"[t];
        palette[tubLetter] = tubs.value(t);
        palette[tubShade] = scaleRgb(tubs.value(t), 0.8);
        for (int i = 0; i < 7; ++i) {
            const Beat& b = beats[i];
            Grid g(64, 64);
            Pose p;
            poseFor(QStringLiteral("sit"), 0, 6, p);
            p.showBody = false;
            p.head = {32.0 + b.sway, 31.0 + b.bob};
            p.eyes = b.eyes;
            p.earDrop = 0.6;
            p.earTwitch = b.twitch;
            p.mouth = b.mouth;
            drawCat(g, p, look, 1.0, P{});
            // the tub, with water and foam up to the cat's chin
            g.ellipse(P{32, 46}, 26, 4, Paint{'m', 'm', 'M', 20, 0});
            for (int y = 46; y < 60; ++y)
                for (int x = 8; x < 57; ++x) {
                    const double nx = (x + 0.5 - 32) / 25.0;
                    if (y > 54 && std::abs(nx) > 1.0 - (y - 54) * 0.06)
                        continue;
                    // a lit band under the rim, the far side in shade
                    const char c = (x > 50 || y > 56) ? tubShade : (y == 48 && x > 11 && x < 47) ? 'W' : tubLetter;
                    g.set(x, y, c, 21);
                }
            g.rect(14, 60, 4, 3, tubShade, 21);
            g.rect(46, 60, 4, 3, tubShade, 21);
            // the foam along the rim, heaving with the cat
            for (int k = 0; k < 6; ++k) {
                const int bx = 12 + k * 8 + ((i + k) % 2) * 2;
                const int by = 42 - ((i + k) % 3);
                g.ellipse(P{double(bx), double(by)}, 3.2, 2.6, Paint{'W', 'W', 'm', 22, 0});
            }
            // the duck, riding the foam on the right
            const double dx = b.duckX, dy = 40 + b.duckBob;
            g.ellipse(P{dx, dy}, 4.2, 2.8, Paint{'x', 'x', 'X', 23, 0});
            g.ellipse(P{dx + 2.5, dy - 3.5}, 2.2, 2.2, Paint{'x', 'x', 'x', 23, 0});
            g.set(int(dx + 5), int(dy - 3), 'X', 23);
            g.set(int(dx + 5), int(dy - 4), 'X', 23);
            g.set(int(dx + 3), int(dy - 4), 'p', 23);
            g.outline('o');
            // bubbles rising from the water, each a few frames, bursting at the top
            for (int k = 0; k < 3; ++k) {
                const int age = (i + 3 * k) % 7;
                const int bx = (k == 0 ? 8 : 47 + 7 * k) + (age % 2); // beside the head, not over it
                const int by = 37 - age * 4;
                if (age < 5)
                    g.stamp(bx, by, {".m.", "m.m", ".m."});
                else if (age == 5)
                    g.stamp(bx - 1, by, {"m...m", ".....", "m...m"});
            }
            // a splash off the shaken ears
            if (b.splash)
                for (int k = 0; k < 2; ++k) {
                    const int sx = 32 + b.sway + (k ? 13 : -14), sy = 22 - i % 2;
                    g.set(sx, sy, 'm');
                    g.set(sx + (k ? 1 : -1), sy - 2, 'm');
                }
            sheet.blit(g, i * 64, t * 64);
        }
    }
    return sheet.toImage(palette);
}

} // namespace assetgen
