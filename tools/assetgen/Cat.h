#pragma once

// The cat: a pose (where the body, head, legs and tail are in one frame) and
// a look (the skin's colours, markings and costume), drawn into a Grid.

#include "Grid.h"

#include <QHash>
#include <QString>

#include <vector>

namespace assetgen {

enum class Eyes { open, closed, happy, up, wide };
enum class Mouth { none, smile, open, chew, tongue };

struct Limb {
    P a, b; // from the shoulder or hip to the paw
    double r = 2.8;
    bool far = false; // the legs on the far side are drawn behind the body, shaded
    bool paw = true;
    bool claws = false; // claws out, at the paw's far end
    bool flat = false;  // a hind foot lying along the ground, heel to toes: one outlined paw
};

struct Pose {
    bool showBody = true;
    P body{30, 49};
    double brx = 11, bry = 12.5, bangle = 0;
    bool haunch = false;
    P haunchC{25, 55};
    double hrx = 9, hry = 7.5;
    bool chest = true;
    P chestC{35, 48};
    double crx = 4.5, cry = 8;
    P head{35, 28};
    double headRx = 12.5, headRy = 10.5;
    double earDrop = 0;   // ears pressed back, 0..1
    double earTwitch = 0; // the far ear flicks, in pixels
    Eyes eyes = Eyes::open;
    Mouth mouth = Mouth::smile;
    std::vector<Limb> limbs;
    std::vector<P> tail; // a polyline from the base to the tip
    double tailR = 2.6;
    bool tailFront = false;
    bool upsideDown = false; // lying on the back: the face is drawn as usual
    bool holdsAbove = false; // a held thing is in the air above the paw (tossed), at `held`
    P held{};
};

// The colours and dress of one skin.
struct Look {
    QString id;
    QHash<char, QRgb> palette; // every letter the cat and its costume use
    QString pattern;           // "", "tabby", "patches", "tuxedo", "stars", "spots", "sparkle"
    QString costume;           // "" or the costume's name
    bool chest = true;         // a light chest and muzzle
    bool socks = false;        // light paws
    int detail = 2;            // 2: 64-pixel cells, 1: kittens, 0: pixel cats
};

// Draws the cat in `pose` (coordinates of a 64 x 64 cell) into `g`, scaled by
// `scale` and moved by `offset`.
void drawCat(Grid& g, const Pose& pose, const Look& look, double scale = 1.0, P offset = {});

// The pose of frame `i` of `n` of the named animation ("sit", "walk", ...).
// Returns false when the name is unknown.
bool poseFor(const QString& name, int i, int n, Pose& pose);

// Small pixel glyphs used in effects: digits, + - = x / ? ! and a few symbols.
QStringList glyph(QChar c);

} // namespace assetgen
