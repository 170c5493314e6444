#include "Cat.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

P T(P p, double s, P o) { return P{o.x + p.x * s, o.y + p.y * s}; }

// Parts, so that shapes drawn over others get a dividing line.
enum Part { kFar = 0, kTail = 5, kBody = 1, kNear = 2, kHead = 3, kEar = 6, kCostume = 7, kTailFront = 8 };

// Head proportions. Accessories are placed from the head box found in the
// pixels (ear tips to chin about 0.78 head widths, eyes a little above the
// middle of that, neck pieces starting at the chin), so the head is drawn
// wide and low with short ears: the poses' head heights are squashed here,
// keeping the chin where the pose put it.
constexpr double kHeadSquash = 0.76;
constexpr double kEarHeight = 3.5;
constexpr double kKittenEarHeight = 7;
constexpr double kPixelCatEarHeight = 9;

Pose squatHead(Pose p) {
    const double ry = p.headRy * kHeadSquash;
    p.head.y += p.headRy - ry;
    p.headRy = ry;
    return p;
}

void drawTail(Grid& g, const Pose& pose, const Look& look, double s, P o, int part, char line) {
    if (pose.tail.size() < 2)
        return;
    const size_t n = pose.tail.size();
    for (size_t k = 0; k + 1 < n; ++k) {
        const double r0 = pose.tailR * (1.0 - 0.3 * double(k) / double(n - 1));
        const double r1 = pose.tailR * (1.0 - 0.3 * double(k + 1) / double(n - 1));
        char base = 'f';
        if (look.pattern == QLatin1String("tabby") && k % 2 == 1)
            base = 'z';
        const bool tip = k + 2 == n;
        if (tip && (look.pattern == QLatin1String("tuxedo") || look.pattern == QLatin1String("patches")))
            base = 'w';
        Paint p{base, base == 'f' ? 'h' : base, base == 'w' ? 'v' : 's', part, line};
        g.capsule(T(pose.tail[k], s, o), T(pose.tail[k + 1], s, o), std::max(0.7, r0 * s), std::max(0.7, r1 * s), p);
    }
}

void drawLimb(Grid& g, const Limb& l, const Look& look, double s, P o) {
    if (l.far) {
        Paint p{'s', 's', 'l', kFar, 0};
        g.capsule(T(l.a, s, o), T(l.b, s, o), l.r * s, l.r * 0.95 * s, p);
        if (l.paw)
            g.ellipse(T(P{l.b.x + 0.4, l.b.y}, s, o), l.r * 1.15 * s, l.r * 0.8 * s, Paint{look.socks ? 'v' : 's', 's', 'l', kFar, 0});
        return;
    }
    if (l.flat) {
        // heel and toes in one shape, the heel a little narrower, so that its
        // outline runs all round where it lies over the haunch and its shade
        // is only the sole's edge (the kittens' foot is two pixels tall: a
        // line would leave no fur in it)
        const char c = look.socks ? 'w' : 'f';
        g.capsule(T(l.a, s, o), T(l.b, s, o), l.r * 0.8 * s, l.r * s,
                  Paint{c, c == 'w' ? 'w' : 'h', c == 'w' ? 'v' : 's', kNear, look.detail == 2 ? 'l' : char(0)});
        return;
    }
    Paint p{'f', 'h', 's', kNear, look.detail >= 1 ? 'l' : char(0)};
    g.capsule(T(l.a, s, o), T(l.b, s, o), l.r * s, l.r * 0.95 * s, p);
    if (l.paw) {
        const char paw = look.socks ? 'w' : 'f';
        g.ellipse(T(P{l.b.x + 0.4, l.b.y}, s, o), l.r * 1.15 * s, l.r * 0.8 * s,
                  Paint{paw, paw == 'w' ? 'w' : 'h', paw == 'w' ? 'v' : 's', kNear, 0});
    }
    if (l.claws && s >= 0.9) {
        // three claws past the paw, in the line of the leg
        const double dx = l.b.x - l.a.x, dy = l.b.y - l.a.y, len = std::max(0.01, std::hypot(dx, dy));
        const P u{dx / len, dy / len}, n{-dy / len, dx / len};
        for (int k = -1; k <= 1; ++k) {
            const P c{l.b.x + u.x * (l.r + 0.6) + n.x * 1.6 * k, l.b.y + u.y * (l.r + 0.6) + n.y * 1.6 * k};
            const P t = T(c, s, o);
            g.set(int(std::floor(t.x)), int(std::floor(t.y)), 'W', kNear);
        }
    }
}

// Tabby stripes, patches and speckles over the body.
void drawMarkings(Grid& g, const Pose& pose, const Look& look, double s, P o) {
    const P c = T(pose.body, s, o);
    const double rx = pose.brx * s, ry = pose.bry * s;
    for (int y = 0; y < g.height(); ++y)
        for (int x = 0; x < g.width(); ++x) {
            if (g.partAt(x, y) != kBody)
                continue;
            const char a = g.at(x, y);
            if (a != 'f' && a != 'h' && a != 's')
                continue;
            const double nx = (x + 0.5 - c.x) / rx, ny = (y + 0.5 - c.y) / ry;
            if (look.pattern == QLatin1String("tabby")) {
                const int band = int(std::floor((x + 0.5 - c.x) / (2.6 * std::max(s, 0.5)) + 100 + ny * 0.8));
                if (band % 3 == 0 && ny < 0.1 && std::abs(nx) < 0.95)
                    g.set(x, y, 'z');
            } else if (look.pattern == QLatin1String("stars") || look.pattern == QLatin1String("spots")) {
                const unsigned h = unsigned(x * 73856093u) ^ unsigned(y * 19349663u);
                if (h % 23u == 0u)
                    g.set(x, y, look.pattern == QLatin1String("stars") ? 'x' : 'z');
            } else if (look.pattern == QLatin1String("patches")) {
                if (nx < -0.15 && ny < 0.35 && nx * nx + (ny + 0.2) * (ny + 0.2) < 0.55)
                    g.set(x, y, 'z');
            } else if (look.pattern == QLatin1String("sparkle")) {
                const unsigned h = unsigned(x * 2654435761u) ^ unsigned(y * 40503u);
                if (h % 37u == 0u && a != 's')
                    g.set(x, y, 'y');
            }
        }
}

void drawEars(Grid& g, const Pose& pose, const Look& look, double s, P o) {
    const P h = pose.head;
    const double rx = pose.headRx, ry = pose.headRy;
    const double drop = pose.earDrop;
    // a kitten's and a pixel cat's ears are big for their heads: at their
    // sizes the adult's would be a pixel's notch, and the head a box
    const double tipY = h.y - ry - (look.detail == 1 ? kKittenEarHeight : look.detail == 0 ? kPixelCatEarHeight : kEarHeight) + drop * 3.0;
    // far (left) ear and near (right) ear
    // (a small cat's tips stand further in, over the base's middle: a tip over
    // the head's side came out a one-pixel spike)
    const double in = look.detail < 2 ? 4.5 : 2.8;
    const P l1{h.x - rx + 1.0, h.y - ry * 0.35}, l2{h.x - 2.5, h.y - ry * 0.95}, lt{h.x - rx + in - drop * 3, tipY};
    const P r1{h.x + 2.5, h.y - ry * 0.95}, r2{h.x + rx - 1.0, h.y - ry * 0.35},
        rt{h.x + rx - in + drop * 3 + pose.earTwitch, tipY + std::abs(pose.earTwitch) * 0.5};
    const Paint ear{'f', 'h', 's', kEar, 0};
    g.triangle(T(l1, s, o), T(l2, s, o), T(lt, s, o), ear);
    g.triangle(T(r1, s, o), T(r2, s, o), T(rt, s, o), ear);
    if (look.detail >= 1) {
        const auto inner = [&](P a, P b, P t) {
            const P m{(a.x + b.x + t.x) / 3, (a.y + b.y + t.y) / 3};
            const auto in = [&](P p) { return P{m.x + (p.x - m.x) * 0.55, m.y + (p.y - m.y) * 0.55 + 0.8}; };
            g.triangle(T(in(a), s, o), T(in(b), s, o), T(in(t), s, o), Paint::flat('i', kEar));
        };
        inner(l1, l2, lt);
        inner(r1, r2, rt);
    }
}

void drawFace(Grid& g, const Pose& pose, const Look& look, double s, P o) {
    const P hc = T(pose.head, s, o);
    const int hx = int(std::lround(hc.x)), hy = int(std::lround(hc.y));
    if (look.detail == 2) {
        const int ey = hy - 1;
        for (int e = 0; e < 2; ++e) {
            const int ex = e == 0 ? hx - 7 : hx + 3;
            switch (pose.eyes) {
            case Eyes::open:
            case Eyes::wide:
            case Eyes::up: {
                const int dy = pose.eyes == Eyes::up ? -1 : 0;
                g.stamp(ex - 1, ey - 1 + dy, {".oooo.", "oEEppo", "gEEppg", "gppppg", ".gggg."});
                if (pose.eyes == Eyes::wide)
                    g.stamp(ex - 1, ey - 2 + dy, {".oooo."});
                break;
            }
            case Eyes::closed: g.stamp(ex, ey + 1, {"o..o", ".oo."}); break;
            case Eyes::happy: g.stamp(ex, ey, {".oo.", "o..o"}); break;
            }
        }
        // nose and mouth
        g.set(hx - 1, hy + 3, 'n');
        g.set(hx, hy + 3, 'n');
        switch (pose.mouth) {
        case Mouth::none: break;
        case Mouth::smile: g.stamp(hx - 2, hy + 4, {"o..o", ".oo."}); break;
        case Mouth::open: g.stamp(hx - 3, hy + 4, {".oooo.", ".onno.", "..oo.."}); break;
        case Mouth::chew: g.stamp(hx - 3, hy + 4, {".oooo."}); break;
        case Mouth::tongue: g.stamp(hx - 3, hy + 4, {"o.oo.o", "..nn.."}); break;
        }
        // blush
        if (look.palette.contains('k') && pose.eyes != Eyes::closed) {
            g.set(hx - 10, hy + 3, 'k');
            g.set(hx - 9, hy + 3, 'k');
            g.set(hx + 8, hy + 3, 'k');
            g.set(hx + 9, hy + 3, 'k');
        }
    } else if (look.detail == 1) {
        const int ey = hy;
        for (int e = 0; e < 2; ++e) {
            const int ex = e == 0 ? hx - 4 : hx + 2;
            switch (pose.eyes) {
            case Eyes::open:
            case Eyes::wide:
            case Eyes::up: g.stamp(ex, ey - 1 - (pose.eyes == Eyes::up ? 1 : 0), {"Ep", "pp", "gg"}); break;
            case Eyes::closed: g.stamp(ex, ey + 1, {"oo"}); break;
            case Eyes::happy: g.stamp(ex, ey, {"oo"}); break;
            }
        }
        g.set(hx, hy + 2, 'n');
        if (pose.mouth == Mouth::open || pose.mouth == Mouth::tongue)
            g.set(hx, hy + 3, 'o');
    } else {
        const int ey = hy;
        if (pose.eyes == Eyes::open || pose.eyes == Eyes::wide || pose.eyes == Eyes::up) {
            // one pixel an eye, in the iris colour, so that dark coats still show them
            g.set(hx - 2, ey, 'g');
            g.set(hx + 1, ey, 'g');
        } else {
            g.set(hx - 2, ey, 'l');
            g.set(hx + 1, ey, 'l');
        }
    }
}

void drawHeadMarkings(Grid& g, const Pose& pose, const Look& look, double s, P o) {
    const P hc = T(pose.head, s, o);
    const int hx = int(std::lround(hc.x)), hy = int(std::lround(hc.y));
    if (look.detail == 2) {
        if (look.chest)
            g.ellipse(P{hc.x - 0.5, hc.y + 4.6}, 5.2, 3.2, Paint{'w', 'w', 'w', kHead, 0});
        if (look.pattern == QLatin1String("tabby")) {
            const int top = int(std::lround(hc.y - pose.headRy * s));
            for (int dx : {-4, -1, 2}) {
                const int len = dx == -1 ? 4 : 3;
                for (int k = 1; k <= len; ++k)
                    g.set(hx + dx, top + k, 'z');
            }
            for (int k = 0; k < 3; ++k) {
                g.set(hx - 12 + k, hy + 1 + (k == 2 ? 1 : 0), 'z');
                g.set(hx + 11 - k, hy + 1 + (k == 2 ? 1 : 0), 'z');
            }
        } else if (look.pattern == QLatin1String("patches")) {
            // a dark patch over the far eye's side of the head
            for (int y = hy - 9; y <= hy - 2; ++y)
                for (int x = hx - 12; x <= hx - 3; ++x)
                    if (g.partAt(x, y) == kHead && (g.at(x, y) == 'f' || g.at(x, y) == 'h') &&
                        (x - hx + 7) * (x - hx + 7) + (y - hy + 6) * (y - hy + 6) < 26)
                        g.set(x, y, 'z');
        } else if (look.pattern == QLatin1String("tuxedo")) {
            g.ellipse(P{hc.x - 0.5, hc.y + 5.5}, 6.5, 3.6, Paint{'w', 'w', 'w', kHead, 0});
        }
    } else if (look.detail == 1 && look.chest) {
        // the muzzle below the eyes, clear of them
        g.ellipse(P{hc.x - 0.5, hc.y + 3.1}, 2.7, 1.6, Paint{'w', 'w', 'w', kHead, 0});
    }
}

} // namespace

void drawCostume(Grid& g, const Pose& pose, const Look& look, double s, P o);

void drawCat(Grid& g, const Pose& posed, const Look& look, double s, P o) {
    const Pose pose = squatHead(posed);
    if (pose.showBody) {
        for (const Limb& l : pose.limbs)
            if (l.far)
                drawLimb(g, l, look, s, o);
        if (!pose.tailFront)
            drawTail(g, pose, look, s, o, kTail, 0);
        g.ellipse(T(pose.body, s, o), pose.brx * s, pose.bry * s, Paint{'f', 'h', 's', kBody, 0}, pose.bangle);
        if (pose.haunch)
            g.ellipse(T(pose.haunchC, s, o), pose.hrx * s, pose.hry * s, Paint{'f', 'h', 's', kBody, 0});
        drawMarkings(g, pose, look, s, o);
        if (pose.chest && look.chest)
            g.ellipse(T(pose.chestC, s, o), pose.crx * s, pose.cry * s, Paint{'w', 'w', 'v', kBody, 0});
        for (const Limb& l : pose.limbs)
            if (!l.far)
                drawLimb(g, l, look, s, o);
    }
    drawEars(g, pose, look, s, o);
    // the kittens' heads are too small for the shading's dividing line: it
    // ran through their faces
    g.ellipse(T(pose.head, s, o), pose.headRx * s, pose.headRy * s, Paint{'f', 'h', 's', kHead, look.detail == 2 ? 'l' : char(0)});
    drawHeadMarkings(g, pose, look, s, o);
    drawFace(g, pose, look, s, o);
    if (pose.showBody && pose.tailFront)
        drawTail(g, pose, look, s, o, kTailFront, look.detail >= 1 ? 'l' : char(0));
    drawCostume(g, pose, look, s, o);
}

// ---------------------------------------------------------------- poses

namespace {

Pose sitPose() {
    Pose p;
    p.body = {30, 49};
    p.brx = 11;
    p.bry = 12.5;
    p.haunch = true;
    p.haunchC = {24, 55};
    p.hrx = 9.5;
    p.hry = 7.5;
    p.chestC = {36.5, 48};
    p.crx = 4.2;
    p.cry = 7.5;
    p.head = {36, 28};
    // the near hind foot lies along the ground, from the heel under the
    // haunch to the toes just behind the front paws, hiding the far front paw
    Limb foot{{24.8, 61}, {32.6, 61.1}, 2.7, false};
    foot.flat = true;
    p.limbs = {Limb{{32, 50}, {32.5, 61}, 2.7, true}, Limb{{38, 50}, {38.5, 61.2}, 2.9, false}, foot};
    p.tail = {{20, 60}, {13, 61.5}, {7.5, 58.5}, {5.5, 53}, {7, 47.5}};
    return p;
}

Pose standPose() {
    Pose p;
    p.body = {29, 45};
    p.brx = 15.5;
    p.bry = 9;
    p.haunch = true;
    p.haunchC = {20, 46};
    p.hrx = 7.5;
    p.hry = 8;
    p.chestC = {41, 48};
    p.crx = 4;
    p.cry = 5;
    p.head = {46, 30};
    p.limbs = {Limb{{39, 48}, {40.5, 61}, 2.6, true}, Limb{{19, 49}, {20.5, 61}, 2.6, true}, Limb{{43, 48}, {44.5, 61.2}, 2.8, false},
               Limb{{23, 50}, {24.5, 61.2}, 2.8, false}};
    p.tail = {{15, 41}, {10, 39.5}, {7, 37}, {6.5, 34}, {8, 32}};
    return p;
}

void legsWalk(Pose& p, double ph, double stride, double lift) {
    // diagonal pairs move together
    const auto foot = [&](double baseX, double phase) {
        const double dx = stride * std::sin(phase);
        const double up = std::max(0.0, lift * std::cos(phase));
        return P{baseX + dx, 61.2 - up};
    };
    p.limbs[0].b = foot(40.5, ph + kPi); // far front
    p.limbs[1].b = foot(20.5, ph);       // far back
    p.limbs[2].b = foot(44.5, ph);       // near front
    p.limbs[3].b = foot(24.5, ph + kPi); // near back
}

Pose uprightPose(double reach) {
    Pose p;
    p.body = {28, 43};
    p.brx = 9;
    p.bry = 14;
    p.bangle = -12;
    p.haunch = true;
    p.haunchC = {26, 55};
    p.hrx = 9;
    p.hry = 7;
    p.chestC = {31, 42};
    p.crx = 3.8;
    p.cry = 8;
    p.head = {26, 23};
    p.headRx = 12;
    p.headRy = 10;
    p.limbs = {Limb{{30, 34}, {41, 24 + reach}, 2.5, true}, Limb{{32, 35}, {43, 27 - reach}, 2.7, false},
               Limb{{27, 58}, {32, 61.4}, 2.5, false}};
    p.tail = {{20, 57}, {15.5, 52}, {14.5, 45}, {16, 40}};
    return p;
}

Pose crouchPose(double lower) {
    Pose p;
    p.body = {29, 52 + lower};
    p.brx = 15;
    p.bry = 7.5;
    p.haunch = true;
    p.haunchC = {20, 53 + lower * 0.5};
    p.hrx = 8;
    p.hry = 7;
    p.chest = false;
    // the head held up watching, clear of the shoulders
    p.head = {45, 39 + lower};
    p.limbs = {Limb{{39, 55}, {44, 61.2}, 2.5, true}, Limb{{42, 55}, {48, 61.4}, 2.7, false}, Limb{{20, 56}, {25, 61.4}, 2.6, false}};
    p.tail = {{15, 50}, {10, 49}, {6.5, 51}, {5, 54.5}};
    return p;
}

Pose airPose(double angle, double spread) {
    Pose p;
    // coming down nose first, the body drops below the head so that the
    // raised hindquarters stay under the head's line
    const double drop = std::max(0.0, angle) * 0.4;
    p.body = {31, 40 + drop};
    p.brx = 17;
    p.bry = 7;
    p.bangle = angle;
    p.haunch = false;
    p.chest = false;
    // the head stretched forward and up, clear of the shoulders
    p.head = {46, 28.5 + angle * 0.1 + drop * 0.3};
    p.earDrop = 0.5;
    const double a = angle * kPi / 180.0;
    const P fr{31 + 12 * std::cos(a), 42 + drop + 12 * std::sin(a)};
    const P bk{31 - 12 * std::cos(a), 42 + drop - 12 * std::sin(a)};
    p.limbs = {Limb{{fr.x - 2, fr.y + 1}, {fr.x + 8 + spread, fr.y + 4 - spread * 0.3}, 2.4, true},
               Limb{{bk.x + 1, bk.y + 1}, {bk.x - 9 - spread, bk.y + 5 + spread * 0.2}, 2.4, true},
               Limb{{fr.x, fr.y + 1}, {fr.x + 10 + spread, fr.y + 1 - spread * 0.2}, 2.6, false},
               Limb{{bk.x + 3, bk.y + 2}, {bk.x - 7 - spread, bk.y + 8}, 2.6, false}};
    p.tail = {{bk.x - 2, bk.y - 2}, {bk.x - 7, bk.y - 4}, {bk.x - 11, bk.y - 3}, {bk.x - 14, bk.y - 5}};
    return p;
}

Pose backPose(double wave) {
    Pose p;
    p.body = {31, 53};
    p.brx = 15;
    p.bry = 8;
    p.haunch = false;
    p.chestC = {33, 49};
    p.crx = 9;
    p.cry = 3.5;
    // the head tipped up off the ground, the paws batting the air below its
    // chin, clear of the head
    p.head = {47, 37};
    p.headRx = 12;
    p.headRy = 10;
    p.eyes = Eyes::happy;
    p.mouth = Mouth::smile;
    p.limbs = {Limb{{38, 48}, {40 + wave, 44.5}, 2.4, true}, Limb{{21, 48}, {18 - wave, 41}, 2.4, true},
               Limb{{35, 47}, {36 - wave, 44.5}, 2.6, false}, Limb{{25, 47}, {25 + wave, 41}, 2.6, false}};
    p.tail = {{17, 57}, {10, 60}, {4, 58 - wave}};
    return p;
}

double wave(int i, int n, double cycles = 1) { return std::sin(2 * kPi * cycles * double(i) / double(std::max(1, n))); }

// The poses by name: each sets `p` for frame `i` of `n`; `name` tells apart
// the poses that share a drawing (walk and run, leap and hop, ...).
using PoseFn = void (*)(Pose& p, const QString& name, int i, int n);

const QHash<QString, PoseFn>& poseTable() {
    static const QHash<QString, PoseFn> table = [] {
        QHash<QString, PoseFn> t;
        const auto add = [&t](std::initializer_list<const char*> names, PoseFn f) {
            for (const char* n : names)
                t.insert(QLatin1String(n), f);
        };
        add({"sit"}, [](Pose& p, const QString&, int i, int n) {
            const double w = wave(i, n);
            p = sitPose();
            p.tail.back() = {7 + 3 * w, 47.5 - 1.5 * std::abs(w)};
            p.tail[3].x += 1.0 * w;
            if (i == 3)
                p.eyes = Eyes::closed;
            if (i == 4)
                p.earTwitch = 1.5;
        });
        add({"stand"}, [](Pose& p, const QString&, int i, int n) {
            const double w = wave(i, n);
            p = standPose();
            p.body.y += i == 1 ? 0.4 : 0;
            p.tail.back().x += 1.5 * w;
            p.tail[3].x += 0.8 * w;
        });
        add({"lie"}, [](Pose& p, const QString&, int, int) {
            p = Pose{};
            p.body = {31, 54};
            p.brx = 17;
            p.bry = 7.5;
            p.haunch = true;
            p.haunchC = {20, 55};
            p.hrx = 8;
            p.hry = 6.5;
            p.chest = false;
            p.head = {46, 42}; // held up, clear of the shoulders
            p.limbs = {Limb{{42, 58}, {50, 61.2}, 2.5, true}, Limb{{45, 58}, {54, 61.4}, 2.6, false}};
            p.tail = {{15, 58}, {9, 60.5}, {3.5, 59.5}};
        });
        add({"sleep"}, [](Pose& p, const QString&, int i, int n) {
            const double w = wave(i, n);
            p = Pose{};
            p.body = {30, 52};
            p.brx = 15.5;
            p.bry = 10 + 0.5 * w;
            p.haunch = false;
            p.chest = false;
            p.head = {41, 50.5 - 0.3 * w};
            p.headRx = 11.5;
            p.headRy = 9.5;
            p.earDrop = 0.35;
            p.eyes = Eyes::closed;
            p.mouth = Mouth::none;
            p.tailFront = true;
            p.tail = {{16, 59}, {24, 61.5}, {34, 61.8}, {44, 60.8}, {50, 58.5}};
            p.tailR = 2.6;
        });
        add({"stretch"}, [](Pose& p, const QString&, int i, int n) {
            // up on the hind legs, both front paws high above the head
            // together, pulling down in long strokes as on a post, the
            // body drawn long; the eyes shut at the fullest reach
            const double t = double(i) / double(std::max(1, n));
            const double stroke = 2.5 * std::sin(2 * kPi * t); // down is positive
            p = uprightPose(0);
            p.body = {28.5, 42.5};
            p.bry = 15 - 0.15 * stroke;
            p.bangle = -16;
            p.chestC = {32, 40};
            p.head = {25.5, 23 + 0.3 * stroke};
            p.limbs[0] = Limb{{31, 33}, {41.5, 8 + stroke}, 2.5, true};
            p.limbs[1] = Limb{{33, 34}, {47, 13.5 + stroke}, 2.7, false};
            p.limbs[1].claws = true;
            p.tail = {{20, 57}, {15.5, 52}, {13.5, 45}, {14.5 + 0.6 * stroke, 39}};
            if (stroke < -1.5) {
                p.eyes = Eyes::closed;
                p.mouth = Mouth::open;
                p.earDrop = 0.3;
            } else if (stroke > 1.5) {
                p.eyes = Eyes::happy;
            }
        });
        add({"walk", "run"}, [](Pose& p, const QString& name, int i, int n) {
            p = standPose();
            const bool run = name == QLatin1String("run");
            const double ph = 2 * kPi * i / n;
            legsWalk(p, ph, run ? 6.0 : 4.2, run ? 3.5 : 2.4);
            const double bob = run ? 1.2 * std::abs(std::sin(ph)) : 0.6 * std::abs(std::sin(ph));
            p.body.y -= bob;
            p.haunchC.y -= bob;
            p.head.y -= bob * 0.7;
            p.tail.back().x += 1.5 * std::sin(ph);
            p.tail[3].x += 0.7 * std::sin(ph);
            if (run) {
                p.bangle = 4 * std::sin(ph);
                p.earDrop = 0.3;
                p.tail = {{15, 42}, {10, 39}, {6, 37.5 + 2 * std::sin(ph)}, {3.5, 38 + 3 * std::sin(ph)}};
            }
        });
        add({"leap", "hop"}, [](Pose& p, const QString&, int i, int n) {
            const int crouchN = std::max(1, n / 4);
            if (i < crouchN)
                p = crouchPose(1.5 * (i + 1) / crouchN);
            else if (i >= n - crouchN) {
                // landing with the ears still back and the tail up
                p = crouchPose(1.5 * double(n - i) / crouchN);
                p.earDrop = 0.3;
                p.tail.back().y -= 6;
            } else {
                const double t = double(i - crouchN) / std::max(1, n - 2 * crouchN - 1);
                p = airPose(-18 + 36 * t, 2 - 4 * std::abs(t - 0.5));
            }
        });
        add({"groom"}, [](Pose& p, const QString&, int i, int n) {
            p = sitPose();
            const double lick = std::abs(wave(i, n, 2));
            // the near foreleg raised and bent at the elbow, its paw turned up
            // to the tongue: the upper arm out to the elbow, the forearm back in
            p.limbs[1] = Limb{{37.5, 46.5}, {44, 43.5}, 2.9, false, false};
            p.limbs.push_back(Limb{{44, 43.5}, {40.5, 36 + 1.5 * lick}, 2.6, false, true});
            p.head = {35.5, 28.5 + lick * 0.8};
            p.eyes = Eyes::happy;
            p.mouth = (i % 2) ? Mouth::tongue : Mouth::smile;
        });
        add({"lookup"}, [](Pose& p, const QString&, int i, int n) {
            // sitting up tall with the chin raised, following something
            // overhead, a front paw lifted now and then to swat at it
            const double w = wave(i, n);
            p = sitPose();
            p.body = {30.5, 46.5};
            p.bry = 14.5;
            p.chestC = {37, 44};
            p.cry = 8.5;
            p.head = {34.5 + 0.8 * w, 23.5};
            p.eyes = Eyes::up;
            p.mouth = (i % 4 == 2) ? Mouth::open : Mouth::smile;
            p.tail.back() = {7 + 2.5 * w, 47.5};
            if (i % 4 == 1)
                p.limbs[1] = Limb{{38, 46}, {44, 38.5}, 2.8, false};
            if (i == 5)
                p.earTwitch = -1.5;
        });
        add({"meow"}, [](Pose& p, const QString&, int i, int n) {
            p = sitPose();
            if (i % 2 == 1) {
                p.mouth = Mouth::open;
                p.eyes = Eyes::happy;
                p.head.y -= 1;
            } else if (i == n - 1 && i > 0) {
                // an odd-length strip ends listening, not on its first frame
                p.mouth = Mouth::none;
                p.earTwitch = 1.5;
            }
        });
        add({"roll"}, [](Pose& p, const QString&, int i, int n) {
            const double w = wave(i, n);
            p = backPose(2 * w);
        });
        add({"knead"}, [](Pose& p, const QString&, int i, int) {
            p = sitPose();
            p.eyes = Eyes::happy;
            const bool up = i % 2 == 0;
            p.limbs[1].b = {38.5, up ? 58.5 : 61.2};
            p.limbs[0].b = {32.5, up ? 61 : 58.8};
        });
        add({"yawn"}, [](Pose& p, const QString&, int i, int n) {
            p = sitPose();
            if (i >= 1 && i <= 3) {
                p.mouth = Mouth::open;
                p.eyes = Eyes::closed;
                p.earDrop = 0.4;
                p.head.y -= i == 2 ? 1.5 : 0.5;
            } else if (i == n - 1 && i > 0) {
                // settling after the yawn, eyes still half shut
                p.eyes = Eyes::happy;
                p.earDrop = 0.2;
            }
        });
        add({"eat"}, [](Pose& p, const QString&, int i, int) {
            // crouched low over the food, the body flat on the ground and the
            // head bowed over the bowl in front of the front paws, bobbing
            // with each bite: the head stays above the shoulders' line, so
            // that it is found as the head and not as head and back together
            p = crouchPose(0);
            p.body = {27, 55.5};
            p.bry = 5.5;
            p.haunchC = {19, 56.5};
            p.hry = 5;
            p.head = {45, 44};
            p.headRx = 12;
            p.headRy = 10;
            p.mouth = (i % 2) ? Mouth::chew : Mouth::tongue;
            p.eyes = (i % 2) ? Eyes::happy : Eyes::open;
            p.head.y += (i % 2) ? 1 : 0;
            p.limbs = {Limb{{38, 57}, {42, 61.2}, 2.5, true}, Limb{{41, 57}, {45, 61.4}, 2.7, false},
                       Limb{{20, 58}, {25, 61.4}, 2.6, false}};
            p.tail = {{15, 57}, {9, 59.5}, {4.5, 58.5}};
        });
        add({"dance", "cheer"}, [](Pose& p, const QString& name, int i, int n) {
            const double w = wave(i, n);
            const bool cheer = name == QLatin1String("cheer");
            p = Pose{};
            const double sway = cheer ? 0 : 1.5 * (i % 2 ? 1 : -1);
            p.body = {32 + sway, 45};
            p.brx = 10;
            p.bry = 12.5;
            p.haunch = true;
            p.haunchC = {32 + sway, 53};
            p.hrx = 10;
            p.hry = 6.5;
            p.chestC = {33 + sway, 44};
            p.crx = 5;
            p.cry = 8;
            p.head = {33 + sway * 1.3, 24};
            p.headRx = 12;
            p.headRy = 10;
            const bool a = i % 2 == 0;
            const double lift = cheer ? 4 * std::abs(w) : 0;
            p.body.y -= lift;
            p.haunchC.y -= lift;
            p.head.y -= lift;
            p.limbs = {Limb{{27 + sway, 37 - lift}, {19 + sway, (a ? 25 : 31) - lift}, 2.5, true},
                       Limb{{37 + sway, 37 - lift}, {46 + sway, (a ? 31 : 25) - lift}, 2.7, false},
                       Limb{{28 + sway, 56 - lift}, {(a ? 26 : 28) + sway, 61.4 - (a && !cheer ? 2 : 0) - lift}, 2.7, true},
                       Limb{{36 + sway, 56 - lift}, {(a ? 38 : 37) + sway, 61.4 - (!a && !cheer ? 2 : 0) - lift}, 2.8, false}};
            p.tail = {{26 + sway, 57 - lift}, {19 + sway, 57 - lift}, {15 + sway, 52 - lift}, {15 + sway + 2 * w, 46 - lift}};
            p.eyes = a ? Eyes::happy : Eyes::open;
            p.mouth = a ? Mouth::open : Mouth::smile;
        });
        add({"pounce"}, [](Pose& p, const QString&, int i, int n) {
            // wiggling in the crouch for two fifths of the strip, two frames
            // in the air, then pinning the catch: every landing frame shows
            // the head and the tail somewhere new
            const int wiggle = std::max(3, int(std::lround(0.4 * n)));
            const int air = 2;
            if (i < wiggle) {
                p = crouchPose(2.5);
                p.haunchC.y -= 3; // bottom up, wiggling
                p.haunchC.x += (i % 2) ? 1 : -1;
                // the head held up clear of the shoulders, on the prey
                p.head = {45.5, 42.5};
                p.eyes = Eyes::wide;
                p.mouth = Mouth::none;
                p.tail = {{15, 48}, {10, 46}, {6.0 + (i % 2 ? 2 : -1), 44}, {4, 42}};
            } else if (i < wiggle + air) {
                p = airPose(i == wiggle ? -14 : -4, 3);
                p.head.y -= i == wiggle ? 0 : 3; // stretched out ahead of the body
                p.eyes = Eyes::wide;
                p.mouth = Mouth::open;
            } else {
                const int k = i - wiggle - air; // 0 on touching down
                p = crouchPose(2);
                p.head = {45.5, 41};
                p.limbs[1] = Limb{{42, 54}, {52, 61.4}, 2.7, false};
                p.limbs[0] = Limb{{39, 54}, {49, 61.2}, 2.5, true};
                // peeks under the paws, looks up pleased, peeks again
                static const double dip[] = {0, 1.5, 0.5, -1, 1.5, 0};
                static const double swish[] = {0, 3, -1, 4, 1, 2};
                p.head.y += dip[k % 6];
                p.eyes = k == 0 ? Eyes::wide : (dip[k % 6] > 1 ? Eyes::open : Eyes::happy);
                p.mouth = dip[k % 6] > 1 ? Mouth::none : Mouth::smile;
                // the tail stays below the head, which is found as the highest part
                p.tail = {{15, 50}, {10, 48.5}, {6.5 + swish[k % 6], 47}, {5 + 1.5 * swish[k % 6], 44.5}};
                p.earTwitch = k == 3 ? 1.5 : 0;
            }
        });
        add({"wave"}, [](Pose& p, const QString&, int i, int n) {
            p = sitPose();
            const double up = std::sin(2 * kPi * i / n);
            p.limbs[1] = Limb{{38, 46}, {45 + 1.5 * up, 33 - 2.5 * up}, 2.8, false};
            p.mouth = i % 2 ? Mouth::open : Mouth::smile;
            p.eyes = i % 4 == 3 ? Eyes::happy : Eyes::open;
        });
        add({"present"}, [](Pose& p, const QString&, int i, int n) {
            // sitting up, holding something out in both front paws, bobbing
            // it a little and glancing up from it
            const double w = wave(i, n);
            p = sitPose();
            p.head = {35.5, 27 + 0.6 * w};
            const double y = 41 - 2 * w;
            p.limbs[0] = Limb{{34, 44}, {43, y + 1}, 2.5, true};
            p.limbs[1] = Limb{{38, 45}, {46, y}, 2.8, false};
            p.eyes = i % 4 == 2 ? Eyes::happy : Eyes::open;
            p.mouth = i % 4 == 2 ? Mouth::open : Mouth::smile;
            p.tail.back() = {7 + 2.5 * w, 47.5 - std::abs(w)};
        });
        add({"salute"}, [](Pose& p, const QString&, int i, int n) {
            // the near paw snaps up to the brow, is held there, and comes down
            const double w = wave(i, n);
            p = sitPose();
            p.body.y -= 1;
            p.bry += 1;
            const bool up = i > 0 && i < n - 2;
            p.limbs[1] = up ? Limb{{38, 45}, {45, 22.5}, 2.8, false} : Limb{{38, 47}, {43, i == 0 ? 40.0 : 43.0}, 2.8, false};
            p.eyes = up && i % 3 == 2 ? Eyes::happy : Eyes::open;
            p.mouth = up ? Mouth::none : Mouth::smile;
            p.tail.back() = {7 + 2.5 * w, 47.5 - std::abs(w)};
        });
        add({"bow"}, [](Pose& p, const QString&, int i, int n) {
            // a slow bow from the sitting pose: the head sinks forward and
            // comes up again, the eyes shut at the bottom
            const double t = std::sin(kPi * double(i) / double(n));
            p = sitPose();
            p.head = {36 + 5 * t, 28 + 9 * t};
            p.body = {30 + 1.5 * t, 49 + 1 * t};
            p.chestC = {36.5 + 2 * t, 48 + 1 * t};
            p.earDrop = 0.4 * t;
            p.eyes = t > 0.7 ? Eyes::closed : Eyes::open;
            p.mouth = t > 0.7 ? Mouth::none : Mouth::smile;
            p.tail.back() = {7 - 2 * t, 47.5 + 3 * t};
        });
        add({"toss"}, [](Pose& p, const QString&, int i, int n) {
            // throws the thing it holds up over its head and catches it
            const double t = double(i) / double(n);
            const double h = std::sin(kPi * std::min(1.0, 1.25 * t)); // in the air for most of the strip
            p = sitPose();
            const bool flung = h > 0.2;
            p.limbs[1] = flung ? Limb{{38, 46}, {45, 31 - 2 * h}, 2.8, false} : Limb{{38, 47}, {44, 40}, 2.8, false};
            p.holdsAbove = true;
            p.held = {46 + 2 * h, flung ? 30 - 22 * h : 38};
            p.head = {36, 28 - 1.5 * h};
            p.eyes = flung ? Eyes::up : Eyes::happy;
            p.mouth = h > 0.8 ? Mouth::open : Mouth::smile;
            p.tail.back() = {7 + 3 * std::sin(2 * kPi * t), 47.5};
        });
        add({"fly"}, [](Pose& p, const QString&, int i, int n) {
            const double w = wave(i, n);
            // in the air with the legs tucked in: nothing touches the bottom of the cell
            p = airPose(-6 + 6 * w, -3);
            for (Limb& l : p.limbs) {
                l.b = {l.b.x * 0.6 + l.a.x * 0.4, l.b.y * 0.6 + l.a.y * 0.4 - 1.5};
            }
            const double bob = 2 * w;
            p.body.y -= 6 + bob;
            p.head.y -= 6 + bob;
            for (Limb& l : p.limbs) {
                l.a.y -= 6 + bob;
                l.b.y -= 6 + bob;
            }
            for (P& t : p.tail)
                t.y -= 6 + bob;
            p.eyes = Eyes::open;
            p.mouth = Mouth::open;
        });
        add({"spin"}, [](Pose& p, const QString&, int i, int n) {
            p = sitPose();
            const double t = double(i) / std::max(1, n - 1);
            const double lift = 8 * std::sin(kPi * t);
            p.body.y -= lift;
            p.haunchC.y -= lift;
            p.head.y -= lift;
            for (Limb& l : p.limbs) {
                l.a.y -= lift;
                l.b.y -= lift * 0.9;
            }
            for (P& q : p.tail)
                q.y -= lift;
            p.eyes = (i > 0 && i < n - 1) ? Eyes::happy : Eyes::open;
            p.mouth = Mouth::open;
        });
        add({"boxpeek", "inbox"}, [](Pose& p, const QString& name, int i, int n) {
            p = sitPose();
            p.showBody = false;
            if (name == QLatin1String("boxpeek")) {
                const double t = double(i) / std::max(1, n); // the last frame is on its way down
                p.head.y = 52 - 19 * std::sin(kPi * t);
                p.eyes = (i == n / 2) ? Eyes::wide : Eyes::open;
            } else {
                p.head.y = 33 + ((i % 6 == 5) ? 1 : 0);
                p.eyes = (i == 2 || i == 4 || i == 10) ? Eyes::closed : Eyes::open;
                // the far ear flicks, and again on a last frame that would repeat the first
                p.earTwitch = (i == 7 || (i == n - 1 && i % 6 == 0)) ? 1.5 : 0;
                p.mouth = (i == 8) ? Mouth::open : Mouth::smile;
                if (i == n - 1 && i % 6 == 0)
                    p.eyes = Eyes::happy; // too small a flick for the pixel cats to show
            }
            p.head.x = 32;
        });
        return t;
    }();
    return table;
}

} // namespace

bool poseFor(const QString& name, int i, int n, Pose& p) {
    const auto it = poseTable().constFind(name);
    if (it == poseTable().constEnd())
        return false;
    (*it)(p, name, i, n);
    return true;
}

QStringList glyph(QChar c) {
    switch (c.unicode()) {
    case '0': return {"###", "#.#", "#.#", "#.#", "###"};
    case '1': return {".#.", "##.", ".#.", ".#.", "###"};
    case '2': return {"##.", "..#", ".#.", "#..", "###"};
    case '3': return {"##.", "..#", ".#.", "..#", "##."};
    case '4': return {"#.#", "#.#", "###", "..#", "..#"};
    case '5': return {"###", "#..", "##.", "..#", "##."};
    case '6': return {".##", "#..", "###", "#.#", "###"};
    case '7': return {"###", "..#", ".#.", ".#.", ".#."};
    case '8': return {"###", "#.#", "###", "#.#", "###"};
    case '9': return {"###", "#.#", "###", "..#", "##."};
    case '+': return {"...", ".#.", "###", ".#.", "..."};
    case '-': return {"...", "...", "###", "...", "..."};
    case '=': return {"...", "###", "...", "###", "..."};
    case 'x': return {"...", "#.#", ".#.", "#.#", "..."};
    case '/': return {"..#", "..#", ".#.", "#..", "#.."};
    case '?': return {"##.", "..#", ".#.", "...", ".#."};
    case '!': return {"#", "#", "#", ".", "#"};
    case 'p': return {"#####", ".#.#.", ".#.#.", ".#.#.", ".#..#"}; // pi
    case '%': return {"#.#", "..#", ".#.", "#..", "#.#"};
    case '*': return {"#.#", ".#.", "#.#"};
    case 'h': return {".#.#.", "#####", "#####", ".###.", "..#.."}; // heart
    case 's': return {"..#..", ".###.", "#####", ".###.", "..#.."}; // sparkle
    case 'z': return {"###", "..#", ".#.", "#..", "###"};
    case 'd': return {"..#..", ".....", "#####", ".....", "..#.."}; // divide
    case 'r': return {"..##", "..#.", "..#.", "#.#.", ".#.."};      // root
    default: return {};
    }
}

} // namespace assetgen
