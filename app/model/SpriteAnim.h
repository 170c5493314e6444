#pragma once

#include <QHash>
#include <QString>

#include <optional>
#include <utility>

namespace zovaz {

// One animation strip of a sprite sheet: `frames` cells of w x h pixels laid
// left to right from x = 0, the strip's top edge at `y` (negative: row * 64).
struct SpriteAnim {
    QString sheet; // "zovaz" stands for the current skin's own sheet
    int row = 0;
    int frames = 1;
    double fps = 8;
    int w = 64;
    int h = 64;
    int y = -1;

    bool operator==(const SpriteAnim&) const = default;

    // The strip's top edge in pixels.
    int top() const { return y >= 0 ? y : row * 64; }
};

inline size_t qHash(const SpriteAnim& a, size_t seed = 0) { return qHashMulti(seed, a.sheet, a.row, a.frames, a.fps, a.w, a.h, a.y); }

// The placeholder sheet name that every cat strip uses for the current skin.
inline const QString kCurrentSkinSheet = QStringLiteral("zovaz");

// True for the sheets of the small skins, whose cells are 32 x 32 pixels.
bool isSmallSkinSheet(const QString& sheet);

// How a prop sheet is cut into frames.
struct PropArt {
    QString name;
    int cols = 1; // 0 or less: square cells in one row
    int rows = 1;
    double scale = 2; // points per image pixel
    QString fallback; // emoji drawn when the image is missing
    double yAdjust = 0;
    int frameW = 0; // frame width when stride is used
    int stride = 0; // distance between frames' left edges; below 1: width / cols

    bool operator==(const PropArt&) const = default;
};

// The eleven prop sheets that the overlay draws.
namespace PropSheets {
const PropArt& foodBox();
const PropArt& ball();
const PropArt& yarn();
const PropArt& wand();
const PropArt& bowl();
const PropArt& post();
const PropArt& bed();
const PropArt& tree();
const PropArt& fish();
const PropArt& mouse();
const PropArt& carrier();
// All eleven, in the order the animation browser shows them.
const QList<PropArt>& all();
} // namespace PropSheets

} // namespace zovaz
