/*
 * Recognises small-skin sheets by their name prefix and holds the fixed table of prop art. Each
 * prop function builds its entry on the first call and then returns a reference to that same
 * object, while all() keeps copies of them in a list of its own.
 */
#include "app/model/SpriteAnim.h"

namespace zovaz {

bool isSmallSkinSheet(const QString& sheet) {
    return sheet.startsWith(QLatin1String("kitten_")) || sheet.startsWith(QLatin1String("pixcat_"));
}

namespace PropSheets {
namespace {
// The second code point is optional, with 0 meaning none; bed() uses it for the variation selector
// U+FE0F, which asks for the emoji form of the character before it.
QString emoji(char32_t a, char32_t b = 0) {
    QString s = QString::fromUcs4(&a, 1);
    if (b)
        s += QString::fromUcs4(&b, 1);
    return s;
}
} // namespace

const PropArt& foodBox() {
    static const PropArt a{"cat_food_box", 1, 1, 2, emoji(0x1F4E6)};
    return a;
}
const PropArt& ball() {
    static const PropArt a{"cat_ball", 0, 1, 2, emoji(0x1F3BE)};
    return a;
}
const PropArt& yarn() {
    static const PropArt a{"cat_yarn", 5, 1, 3, emoji(0x1F9F6)};
    return a;
}
const PropArt& wand() {
    static const PropArt a{"cat_wand", 0, 1, 2, emoji(0x1F3A3)};
    return a;
}
const PropArt& bowl() {
    static const PropArt a{"cat_bowl", 2, 2, 2, emoji(0x1F963)};
    return a;
}
const PropArt& post() {
    static const PropArt a{"cat_post", 2, 2, 2, emoji(0x1FAB5)};
    return a;
}
const PropArt& bed() {
    static const PropArt a{"cat_bed", 1, 1, 2, emoji(0x1F6CF, 0xFE0F), 33};
    return a;
}
const PropArt& tree() {
    static const PropArt a{"cat_tree", 1, 1, 2, emoji(0x1F333)};
    return a;
}
const PropArt& fish() {
    static const PropArt a{"cat_fish", 2, 2, 2.5, emoji(0x1F41F)};
    return a;
}
const PropArt& mouse() {
    // The stride of 42 exceeds the frame width of 32, so the four frames start at 0, 42, 84 and
    // 126 with 10 unused pixels between them.
    static const PropArt a{"cat_mouse", 4, 1, 2, emoji(0x1F42D), 6, 32, 42};
    return a;
}
const PropArt& carrier() {
    static const PropArt a{"cat_carrier", 4, 2, 2, emoji(0x1F9F3)};
    return a;
}

const QList<PropArt>& all() {
    static const QList<PropArt> list{foodBox(), ball(), yarn(), wand(), bowl(), post(), bed(), tree(), fish(), mouse(), carrier()};
    return list;
}
} // namespace PropSheets

} // namespace zovaz
