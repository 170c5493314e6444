#include "app/model/SpriteAnim.h"

namespace zovaz {

bool isSmallSkinSheet(const QString& sheet) {
    return sheet.startsWith(QLatin1String("kitten_")) || sheet.startsWith(QLatin1String("pixcat_"));
}

std::optional<std::pair<int, int>> kittenRemap(int row) {
    switch (row) {
    case 0: return std::pair{0, 10};
    case 1: return std::pair{1, 10};
    case 2: return std::pair{6, 1};
    case 3: return std::pair{2, 4};
    case 4: return std::pair{5, 12};
    case 5: return std::pair{6, 12};
    case 6: return std::pair{6, 12};
    case 8: return std::pair{11, 4};
    case 9: return std::pair{9, 12};
    case 10: return std::pair{13, 6};
    case 11: return std::pair{3, 4};
    case 12: return std::pair{7, 9};
    case 13: return std::pair{4, 5};
    case 14: return std::pair{8, 4};
    case 18: return std::pair{12, 12};
    default: return std::nullopt;
    }
}

std::optional<std::pair<int, int>> pixcatRemap(int row) {
    switch (row) {
    case 0: return std::pair{6, 3};
    case 1: return std::pair{3, 7};
    case 2: return std::pair{7, 1};
    case 3: return std::pair{7, 3};
    case 4: return std::pair{1, 15};
    case 5: return std::pair{5, 7};
    case 6: return std::pair{4, 13};
    case 8: return std::pair{8, 7};
    case 9: return std::pair{8, 7};
    case 10: return std::pair{9, 4};
    case 11: return std::pair{4, 13};
    case 12: return std::pair{3, 7};
    case 13: return std::pair{3, 7};
    case 14: return std::pair{0, 9};
    case 18: return std::pair{0, 9};
    default: return std::nullopt;
    }
}

namespace PropSheets {
namespace {
QString emoji(char32_t a, char32_t b = 0) {
    QString s = QString::fromUcs4(&a, 1);
    if (b)
        s += QString::fromUcs4(&b, 1);
    return s;
}
} // namespace

const PropArt& foodBox() { static const PropArt a{"cat_food_box", 1, 1, 2, emoji(0x1F4E6)}; return a; }
const PropArt& ball() { static const PropArt a{"cat_ball", 0, 1, 2, emoji(0x1F3BE)}; return a; }
const PropArt& yarn() { static const PropArt a{"cat_yarn", 5, 1, 3, emoji(0x1F9F6)}; return a; }
const PropArt& wand() { static const PropArt a{"cat_wand", 0, 1, 2, emoji(0x1F3A3)}; return a; }
const PropArt& bowl() { static const PropArt a{"cat_bowl", 2, 2, 2, emoji(0x1F963)}; return a; }
const PropArt& post() { static const PropArt a{"cat_post", 2, 2, 2, emoji(0x1FAB5)}; return a; }
const PropArt& bed() { static const PropArt a{"cat_bed", 1, 1, 2, emoji(0x1F6CF, 0xFE0F), 33}; return a; }
const PropArt& tree() { static const PropArt a{"cat_tree", 1, 1, 2, emoji(0x1F333)}; return a; }
const PropArt& fish() { static const PropArt a{"cat_fish", 2, 2, 2.5, emoji(0x1F41F)}; return a; }
const PropArt& mouse() { static const PropArt a{"cat_mouse", 4, 1, 2, emoji(0x1F42D), 6, 32, 42}; return a; }
const PropArt& carrier() { static const PropArt a{"cat_carrier", 4, 2, 2, emoji(0x1F9F3)}; return a; }

const QList<PropArt>& all() {
    static const QList<PropArt> list{foodBox(), ball(), yarn(), wand(), bowl(), post(), bed(), tree(), fish(), mouse(), carrier()};
    return list;
}
} // namespace PropSheets

} // namespace zovaz
