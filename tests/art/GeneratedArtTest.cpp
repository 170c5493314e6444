// Checks of the generated art: every sheet the system names loads and cuts to
// its sizes, and the pixels hold what other code reads from them (the head and
// eyes of the cat, its main colour, the ground line, the carrier's window).
#include "app/art/AccessoryArt.h"
#include "app/art/HeadDetection.h"
#include "app/art/Skins.h"
#include "app/art/SpriteImages.h"
#include "app/art/SpriteViews.h"
#include "app/model/StripLayout.h"
#include "platform/core/Assets.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>

using namespace zovaz;

namespace {

struct WearSkin {
    explicit WearSkin(QString id) : id_(std::move(id)) {
        setCurrentSkinIdSource([this] { return id_; });
    }
    ~WearSkin() { setCurrentSkinIdSource({}); }
    QString id_;
};

struct Pixels {
    QImage img;
    explicit Pixels(const QImage& i) : img(i.convertToFormat(QImage::Format_RGBA8888_Premultiplied)) {}
    int w() const { return img.width(); }
    int h() const { return img.height(); }
    const uchar* px(int x, int y) const { return img.constScanLine(y) + 4 * x; }
    bool opaque(int x, int y) const { return px(x, y)[3] > 8; }
    bool dark(int x, int y) const {
        const uchar* p = px(x, y);
        return p[3] > 200 && p[0] + p[1] + p[2] <= 224;
    }
    bool bright(int x, int y) const {
        const uchar* p = px(x, y);
        return p[3] > 200 && p[0] > 235 && p[1] > 235 && p[2] > 235;
    }
};

// The fur colour of each skin, from the art sources.
QHash<QString, QRgb> furColours() {
    QHash<QString, QRgb> m;
    QFile f(qEnvironmentVariable("ZOVAZ_SOURCE_DIR") + QStringLiteral("/resources/art/skins.txt"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return m;
    const QRegularExpression re(QStringLiteral("^(?:skin|kitten)\\s+(\\S+).*\\bfur=([0-9A-Fa-f]{6})"));
    for (const QByteArray& line : f.readAll().split('\n')) {
        const auto match = re.match(QString::fromUtf8(line));
        if (match.hasMatch())
            m.insert(match.captured(1), qRgb(match.captured(2).left(2).toInt(nullptr, 16), match.captured(2).mid(2, 2).toInt(nullptr, 16),
                                             match.captured(2).mid(4, 2).toInt(nullptr, 16)));
    }
    return m;
}

// The most frequent bright colour key of a frame, as the skin palette finds it.
int mainColourKey(const QImage& frame) {
    const Pixels p(frame);
    QHash<int, int> counts;
    for (int y = 0; y < p.h(); ++y)
        for (int x = 0; x < p.w(); ++x) {
            const uchar* c = p.px(x, y);
            if (c[3] > 200 && c[0] + c[1] + c[2] >= 150)
                ++counts[(c[0] >> 4) << 8 | (c[1] >> 4) << 4 | (c[2] >> 4)];
        }
    int best = -1, n = 0;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it.value() > n) {
            n = it.value();
            best = it.key();
        }
    return best;
}

bool hasOpaque(const QImage& img) {
    const Pixels p(img);
    for (int y = 0; y < p.h(); ++y)
        for (int x = 0; x < p.w(); ++x)
            if (p.opaque(x, y))
                return true;
    return false;
}

int lowestOpaqueRow(const QImage& img) {
    const Pixels p(img);
    for (int y = p.h() - 1; y >= 0; --y)
        for (int x = 0; x < p.w(); ++x)
            if (p.opaque(x, y))
                return y;
    return -1;
}

} // namespace

TEST(GeneratedArt, EverySkinCutsToItsRows) {
    for (const CatSkin& skin : allSkins()) {
        WearSkin wear(skin.id);
        ASSERT_FALSE(cgImageNamed(skin.sheet).isNull()) << skin.sheet.toStdString();
        for (const SpriteAnim& std : everydayStrips()) {
            const int row = std.row;
            const SpriteAnim a = remapAnimForSkin(std);
            if (skin.isSmall() && a == std)
                continue; // rows the small sheets do not have
            const QList<QImage> frames = spriteFrames(a);
            ASSERT_EQ(frames.size(), a.frames) << skin.id.toStdString() << " row " << row;
            for (int i = 0; i < frames.size(); ++i) {
                EXPECT_EQ(frames[i].size(), QSize(a.w, a.h));
                EXPECT_TRUE(hasOpaque(frames[i])) << skin.id.toStdString() << " row " << row << " frame " << i;
            }
        }
        QList<SpriteAnim> extra;
        for (const SpecialMove& m : skin.specials)
            extra << m.anim;
        if (specialAnims().contains(skin.id))
            extra << specialAnims().value(skin.id);
        for (const SpriteAnim& a : extra) {
            const QList<QImage> frames = spriteFrames(a);
            ASSERT_EQ(frames.size(), a.frames) << skin.id.toStdString() << " row " << a.row;
            for (const QImage& f : frames) {
                EXPECT_EQ(f.size(), QSize(a.w, a.h)) << skin.id.toStdString() << " row " << a.row;
                EXPECT_TRUE(hasOpaque(f)) << skin.id.toStdString() << " row " << a.row;
            }
        }
    }
}

TEST(GeneratedArt, HeadsAndEyesAreFoundWhereTheyAre) {
    // rows where the cat looks ahead with open eyes, frame by frame
    const QList<std::pair<int, int>> open{{0, 0}, {0, 2}, {1, 0}, {5, 0}, {5, 3}, {13, 0}, {12, 0}, {18, 0}, {9, 0}};
    for (const CatSkin& skin : allSkins().mid(0, 30)) {
        WearSkin wear(skin.id);
        for (const auto& [row, frame] : open) {
            const QList<QImage> frames = spriteFrames(everydayStrips().value(row));
            ASSERT_GT(frames.size(), frame);
            const auto head = detectHead(frames[frame], 64, false);
            ASSERT_TRUE(head.has_value()) << skin.id.toStdString() << " row " << row;
            ASSERT_TRUE(head->eye.has_value()) << skin.id.toStdString() << " row " << row << " frame " << frame;
            // the eye point lies in the upper part of the head, near its middle
            EXPECT_LT(std::abs(head->eye->x() - head->x), 0.3 * head->w) << skin.id.toStdString() << " row " << row;
            EXPECT_GT(head->eye->y(), head->top + 4) << skin.id.toStdString() << " row " << row;
            EXPECT_LT(head->eye->y(), head->top + 1.15 * head->w) << skin.id.toStdString() << " row " << row;
            // pieces placed from the head box keep clear of the face, hat or
            // no hat: a thing held in the mouth sits below the eyes, a neck
            // piece hangs below the mouth (drawn 4 to 5 pixels under the eye
            // point)
            const double eyeY = head->eye->y();
            EXPECT_GT(placeAccessory(*findAccessory(QStringLiteral("fishy")), *head, 1).rect.center().y(), eyeY + 3)
                << skin.id.toStdString() << " row " << row << " frame " << frame;
            EXPECT_GE(placeAccessory(*findAccessory(QStringLiteral("scarf")), *head, 1).rect.top(), eyeY + 6)
                << skin.id.toStdString() << " row " << row << " frame " << frame;
        }
        // while stretching, the head is in the left part of the figure
        for (const QImage& f : spriteFrames(SpriteAnim{"zovaz", 4, 10, 8, 64, 64, -1})) {
            const auto head = detectHead(f, 64, true);
            ASSERT_TRUE(head.has_value()) << skin.id.toStdString();
            EXPECT_LT(head->x, 34) << skin.id.toStdString();
        }
    }
    // the small cats' hats stay below their ear tips, so that their heads are
    // found where the bare ones' are (the first of each kind wears nothing)
    std::optional<HeadInfo> bareKitten, barePixelCat;
    for (const CatSkin& skin : kittenSkins()) {
        WearSkin wear(skin.id);
        const QList<QImage> frames = spriteFrames(remapAnimForSkin(SpriteAnim{"zovaz", 0, 6, 6, 64, 64, -1}));
        ASSERT_FALSE(frames.isEmpty());
        const auto head = detectHead(frames[0], 32, false);
        ASSERT_TRUE(head.has_value()) << skin.id.toStdString();
        EXPECT_GT(head->x, 8);
        EXPECT_LT(head->top, 16);
        auto& bare = skin.sheet.startsWith(QLatin1String("pixcat_")) ? barePixelCat : bareKitten;
        if (!bare) {
            bare = head;
            continue;
        }
        EXPECT_EQ(head->top, bare->top) << skin.id.toStdString();
        EXPECT_NEAR(head->x, bare->x, 1) << skin.id.toStdString();
    }
}

namespace {

// Every strip a skin plays, as it lies on its sheet: the everyday strips (a
// small sheet's own rows once each) and its extra moves.
QList<std::pair<QString, SpriteAnim>> playedStrips(const CatSkin& skin) {
    QList<std::pair<QString, SpriteAnim>> out;
    QSet<int> seen;
    for (const SpriteAnim& a : everydayStrips()) {
        const SpriteAnim s = remapAnimForSkin(a);
        if (skin.isSmall() && s == a)
            continue;
        if (!seen.contains(s.top()) || !skin.isSmall()) {
            seen.insert(s.top());
            out << std::pair{everydayStripName(a.row), s};
        }
    }
    for (const SpecialMove& m : skin.specials)
        out << std::pair{QStringLiteral("move %1").arg(m.anim.row), m.anim};
    return out;
}

} // namespace

TEST(GeneratedArt, LoopsDoNotRepeatTheirFirstFrame) {
    // a strip played in a loop shows its first frame twice in a row when its
    // last frame is the same picture
    for (const CatSkin& skin : allSkins()) {
        WearSkin wear(skin.id);
        for (const auto& [name, anim] : playedStrips(skin)) {
            const QList<QImage> frames = spriteFrames(anim);
            if (frames.size() < 3)
                continue;
            EXPECT_NE(frames.first(), frames.last()) << skin.id.toStdString() << " " << name.toStdString();
        }
    }
}

TEST(GeneratedArt, WalkFramesArePairwiseDistinct) {
    for (const CatSkin& skin : allSkins()) {
        WearSkin wear(skin.id);
        for (const char* name : {"walk", "run"}) {
            const SpriteAnim a = remapAnimForSkin(catStrip(QLatin1String(name), 8));
            if (skin.isSmall() && a.w == 64)
                continue;
            const QList<QImage> frames = spriteFrames(a);
            // two frames that differ in a handful of pixels read as one pose
            const int enough = a.w * a.h / 160;
            for (int i = 0; i < frames.size(); ++i)
                for (int j = i + 1; j < frames.size(); ++j) {
                    const Pixels p(frames[i]), q(frames[j]);
                    int differ = 0;
                    for (int y = 0; y < p.h(); ++y)
                        for (int x = 0; x < p.w(); ++x)
                            differ += std::memcmp(p.px(x, y), q.px(x, y), 4) != 0;
                    EXPECT_GE(differ, enough) << skin.id.toStdString() << " " << name << " frames " << i << " and " << j;
                }
        }
    }
}

TEST(GeneratedArt, SpritesKeepOffTheirCellEdges) {
    // only the ground is touched: a figure cut by its cell's top, left or right
    // edge has lost a piece. Checked: every cat (its everyday strips and extra
    // moves) and the carrier. The other props are cut to their drawings, so
    // they touch their frames' edges by design.
    const auto edges = [](const QImage& frame) {
        const Pixels p(frame);
        QString cut;
        bool top = false, left = false, right = false;
        for (int x = 0; x < p.w(); ++x)
            top = top || p.opaque(x, 0);
        for (int y = 0; y < p.h(); ++y) {
            left = left || p.opaque(0, y);
            right = right || p.opaque(p.w() - 1, y);
        }
        return QStringLiteral("%1%2%3").arg(top ? " top" : "", left ? " left" : "", right ? " right" : "").toStdString();
    };
    for (const CatSkin& skin : allSkins()) {
        WearSkin wear(skin.id);
        for (const auto& [name, anim] : playedStrips(skin)) {
            const QList<QImage> frames = spriteFrames(anim);
            for (int i = 0; i < frames.size(); ++i)
                EXPECT_EQ(edges(frames[i]), "") << skin.id.toStdString() << " " << name.toStdString() << " frame " << i;
        }
    }
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(edges(propFrame(PropSheets::carrier(), i)), "") << "carrier frame " << i;
}

TEST(GeneratedArt, TheDetectedHeadIsTheHead) {
    // what is worn is placed on the detected head: in every frame where the cat
    // shows its face it must be the head, not the raised tail or paws. The cat
    // faces right with its tail at the left; the head found lies on the head's
    // side of the figure and is no wider than the standing cat's head.
    const QSet<QString> upright{QStringLiteral("sit"),    QStringLiteral("stand"), QStringLiteral("walk"),  QStringLiteral("run"),
                                QStringLiteral("lookup"), QStringLiteral("meow"),  QStringLiteral("knead"), QStringLiteral("groom"),
                                QStringLiteral("yawn"),   QStringLiteral("pounce")};
    // the low poses (lying, crouching, belly up, eating, leaping): every cat
    // holds its head clear of its body and paws there, so the width is the
    // head's (a crown sized from a head joined to the shoulders covers the eyes)
    const QSet<QString> low{QStringLiteral("leap"), QStringLiteral("roll"), QStringLiteral("eat"), QStringLiteral("pounce"),
                            QStringLiteral("lie")};
    for (const CatSkin& skin : allSkins()) {
        WearSkin wear(skin.id);
        const int cell = skin.isSmall() ? 32 : 64;
        const QList<QImage> standing = spriteFrames(remapAnimForSkin(catStrip(QStringLiteral("stand"), 8)));
        ASSERT_FALSE(standing.isEmpty());
        const auto stand = detectHead(standing.first(), cell, false);
        ASSERT_TRUE(stand.has_value()) << skin.id.toStdString();
        for (const auto& [name, anim] : playedStrips(skin)) {
            if (!upright.contains(name) && !low.contains(name))
                continue;
            const QList<QImage> frames = spriteFrames(anim);
            for (int i = 0; i < frames.size(); ++i) {
                const auto head = detectHead(frames[i], cell, false);
                ASSERT_TRUE(head.has_value()) << skin.id.toStdString() << " " << name.toStdString() << " frame " << i;
                const Pixels p(frames[i]);
                int left = p.w(), right = -1;
                for (int y = 0; y < p.h(); ++y)
                    for (int x = 0; x < p.w(); ++x)
                        if (p.opaque(x, y)) {
                            left = std::min(left, x);
                            right = std::max(right, x);
                        }
                const double middle = (left + right + 1) / 2.0;
                EXPECT_GE(head->x, middle - cell / 16.0) << skin.id.toStdString() << " " << name.toStdString() << " frame " << i
                                                         << ": head at " << head->x << ", the figure's middle " << middle;
                EXPECT_LE(head->w, stand->w + cell / 8.0) << skin.id.toStdString() << " " << name.toStdString() << " frame " << i
                                                          << ": head " << head->w << " wide, standing " << stand->w;
                // the eyes found lie inside the head, below its top
                if (head->eye) {
                    EXPECT_LE(std::abs(head->eye->x() - head->x), head->w / 2)
                        << skin.id.toStdString() << " " << name.toStdString() << " frame " << i;
                    EXPECT_GT(head->eye->y(), head->top) << skin.id.toStdString() << " " << name.toStdString() << " frame " << i;
                }
            }
        }
    }
}

namespace {

// The two checks of every frame of every skin with every piece worn cost the
// most of all: each runs on a third of the skins at a time (every third one,
// from the one the parameter numbers), so that the three thirds run side by
// side in the test's three shares.
class WornOnTheSkins : public ::testing::TestWithParam<int> {
public:
    static constexpr int thirds = 3;

protected:
    static QList<CatSkin> skins() {
        QList<CatSkin> out;
        for (qsizetype i = GetParam(); i < allSkins().size(); i += thirds)
            out << allSkins()[i];
        return out;
    }
};

} // namespace

TEST_P(WornOnTheSkins, WhatIsWornFollowsTheHeadInEveryFrame) {
    // Every skin, every strip it plays (its own moves too), every frame, every
    // accessory: a piece is drawn in the cat's own pixels (a pixel cat's are
    // two sprite pixels), keeps one size in every pose of a skin and lies on the
    // cat: some of the cat's pixels are under it, none of it is beyond the
    // frame's sides by more than a quarter of the cell, and the middle of a
    // hat's brim, a collar's band or a pair of glasses is on the cat, not on
    // the air beside a raised paw or above a bowed head. On a full-size cat,
    // where the eyes are found, a hat ends above them and a piece keeps the
    // place on the face that it has on the seated cat, within two pixels up or
    // down (a neck piece of a cat lying with its chin on the ground is lifted
    // off it) and a third of the head across (the head turns); the small
    // cats' eyes are too small to be found.
    using Slot = AccessoryDef::Slot;
    QList<const AccessoryDef*> pieces;
    for (const AccessoryDef& d : accessoryCatalog())
        pieces << &d;
    for (const AccessoryDef& d : hiddenAccessories())
        pieces << &d;
    const auto worn = [](Slot s) { return s == Slot::head || s == Slot::beanie || s == Slot::ears; };
    // how far a piece lies from the eyes: above them for what is worn on the
    // head, below them for the rest
    const auto drop = [&](const AccessoryDef& def, const QRectF& r, const QPointF& eye) {
        return worn(def.slot) ? eye.y() - r.bottom() : r.top() - eye.y();
    };
    for (const CatSkin& skin : skins()) {
        WearSkin wear(skin.id);
        QHash<QString, double> sizes;
        QHash<QString, double> seatedDrops;
        const int grain = sheetArtPixel(skin.sheet);
        for (const auto& [name, anim] : playedStrips(skin)) {
            const QList<QImage> frames = spriteFrames(anim);
            const auto heads = stripHeads(skin.sheet, anim.row, anim.y, anim.w, anim.h, frames);
            for (int i = 0; i < frames.size(); ++i) {
                if (!heads.value(i))
                    continue;
                const HeadInfo& head = *heads[i];
                const Pixels p(frames[i]);
                const QString where = skin.id + QLatin1Char(' ') + name + QStringLiteral(" frame ") + QString::number(i);
                // the share of the columns of [x0, x1] with a pixel of the cat in rows [y0, y1]
                const auto resting = [&](double x0, double x1, double y0, double y1) {
                    int columns = 0, on = 0;
                    for (int x = int(std::floor(x0)); x <= int(std::ceil(x1)) - 1; ++x) {
                        ++columns;
                        bool found = false;
                        for (int y = std::max(0, int(std::floor(y0))); y <= std::min(p.h() - 1, int(std::ceil(y1)) - 1) && !found; ++y)
                            found = x >= 0 && x < p.w() && p.opaque(x, y);
                        on += found;
                    }
                    return columns ? double(on) / columns : 1.0;
                };
                for (const AccessoryDef* def : pieces) {
                    const AccessoryPlacement place = placeAccessory(*def, head, 1, grain);
                    const QString what = where + QLatin1Char(' ') + def->id;
                    // drawn in whole pixels of the cat's own art
                    EXPECT_EQ(std::fmod(place.px, grain), 0.0) << what.toStdString();
                    if (const auto it = sizes.constFind(def->id); it != sizes.constEnd()) {
                        EXPECT_EQ(place.px, *it) << what.toStdString();
                    } else {
                        sizes.insert(def->id, place.px);
                    }
                    const QRectF& f = place.rect;
                    const QRect r = f.toAlignedRect();
                    // with its outline, one of the cat's pixels round it
                    const QRect drawn = r.adjusted(-grain, -grain, grain, grain);
                    int under = 0;
                    for (int y = std::max(0, drawn.top()); y <= std::min(p.h() - 1, drawn.bottom()); ++y)
                        for (int x = std::max(0, drawn.left()); x <= std::min(p.w() - 1, drawn.right()); ++x)
                            under += p.opaque(x, y);
                    EXPECT_GT(under, 0) << what.toStdString() << " floats beside the cat";
                    EXPECT_GE(r.left(), -anim.w / 4) << what.toStdString();
                    EXPECT_LE(r.right(), anim.w + anim.w / 4) << what.toStdString();
                    const double x0 = f.left() + f.width() / 4, x1 = f.right() - f.width() / 4;
                    const double reach = std::max(2.0, head.w / 4);
                    if (worn(def->slot)) {
                        EXPECT_GE(resting(x0, x1, f.bottom() - f.height() / 2, f.bottom() + reach), 0.5)
                            << what.toStdString() << " rests on nothing";
                    } else if (def->slot == Slot::neck || def->slot == Slot::eyes) {
                        // (a neck piece hangs from the chin: its outline and the chin's rows are on it)
                        const double from = def->slot == Slot::neck ? f.top() - 3 * grain : f.top();
                        EXPECT_GE(resting(x0, x1, from, f.bottom()), 0.5) << what.toStdString() << " lies on nothing";
                    }
                    if (!head.eye || anim.h != 64 || def->slot == Slot::mouth)
                        continue;
                    if (def->slot == Slot::head) {
                        EXPECT_LE(f.bottom(), head.eye->y()) << what.toStdString() << " covers the eyes";
                    }
                    const double d = drop(*def, f, *head.eye);
                    if (!seatedDrops.contains(def->id)) {
                        seatedDrops.insert(def->id, d);
                        continue;
                    }
                    const bool lifted = def->slot == Slot::neck && head.floor > 0 && f.bottom() >= head.floor - 0.5;
                    if (!lifted) {
                        EXPECT_NEAR(d, seatedDrops.value(def->id), def->slot == Slot::neck ? 3.0 : 2.5)
                            << what.toStdString() << " moved up or down the face";
                    }
                    EXPECT_LE(std::abs(f.center().x() - head.eye->x()), head.w / 3) << what.toStdString() << " moved off the face";
                }
            }
        }
    }
}

namespace {

// The colours a skin's face is drawn in, from the art sources: the pupils
// (the generator's shared colour), the irises and the nose. A colour the skin
// also wears elsewhere (a costume the colour of its eyes) is left out: it
// would not tell the face apart.
struct FaceColours {
    QSet<QRgb> eyes, nose;
};
QHash<QString, FaceColours> faceColours() {
    const QString dir = qEnvironmentVariable("ZOVAZ_SOURCE_DIR") + QStringLiteral("/resources/art/");
    const auto hex = [](const QString& h) { return qRgb(h.left(2).toInt(nullptr, 16), h.mid(2, 2).toInt(nullptr, 16), h.mid(4, 2).toInt(nullptr, 16)); };
    const auto lines = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(f.readAll()).split(u'\n') : QStringList();
    };
    QRgb pupil = 0;
    const QRegularExpression pupilLine(QStringLiteral("^cat\\s+p\\s+([0-9A-Fa-f]{6})"));
    for (const QString& line : lines(dir + QStringLiteral("palette.txt")))
        if (const auto m = pupilLine.match(line); m.hasMatch())
            pupil = hex(m.captured(1));
    QHash<QString, FaceColours> out;
    const QRegularExpression skinLine(QStringLiteral("^(?:skin|kitten)\\s+(\\S+)\\s+\\S+(.*)$"));
    const QRegularExpression key(QStringLiteral("(\\w+)=([0-9A-Fa-f]{6})"));
    for (const QString& line : lines(dir + QStringLiteral("skins.txt"))) {
        const auto m = skinLine.match(line);
        if (!m.hasMatch())
            continue;
        QHash<QString, QRgb> keys;
        for (auto it = key.globalMatch(m.captured(2)); it.hasNext();) {
            const auto k = it.next();
            keys.insert(k.captured(1), hex(k.captured(2)));
        }
        FaceColours face{{pupil, keys.value(QStringLiteral("eye"), hex(QStringLiteral("7BC24E")))},
                         {keys.value(QStringLiteral("nose"), hex(QStringLiteral("EC8698")))}};
        for (auto it = keys.constBegin(); it != keys.constEnd(); ++it)
            if (it.key() != QLatin1String("eye") && it.key() != QLatin1String("nose")) {
                face.eyes.remove(it.value());
                face.nose.remove(it.value());
            }
        out.insert(m.captured(1), face);
    }
    return out;
}

} // namespace

TEST_P(WornOnTheSkins, WhatIsWornLeavesTheFaceReadable) {
    // Every skin, every strip it plays, every frame: the eyes and the nose
    // (their pixels in the face's own colours, on the head) are all still
    // there, unchanged, under each piece alone and under pieces worn together
    // as the cat wears them (a piece of its own, the music's headphones, a
    // season's piece, what an activity puts on). Each piece is drawn in the
    // cat's own pixels on its pixel grid; glasses lie round the eyes, a neck
    // piece below the face, and nothing but what is held in the mouth reaches
    // past the head's sides by more than a quarter of its width.
    using Slot = AccessoryDef::Slot;
    const QHash<QString, FaceColours> colours = faceColours();
    ASSERT_FALSE(colours.isEmpty());
    QList<const AccessoryDef*> pieces;
    for (const AccessoryDef& d : accessoryCatalog())
        pieces << &d;
    for (const AccessoryDef& d : hiddenAccessories())
        pieces << &d;
    const QList<QStringList> together{
        {"headphones", "shades", "scarf"}, {"beanie", "shades", "scarf"},     {"santa", "glasses", "bell"},
        {"top", "headphones", "bowtie"},   {"party", "heartg", "bandana"},    {"cowboy", "glasses3d", "tie", "rose"},
        {"crown", "headphones", "fishy"},  {"beanie", "headphones", "paper"}, {"wizard", "shades", "envelope"},
    };
    for (const CatSkin& skin : skins()) {
        WearSkin wear(skin.id);
        ASSERT_TRUE(colours.contains(skin.id)) << skin.id.toStdString();
        const FaceColours& faceColour = colours[skin.id];
        const int grain = sheetArtPixel(skin.sheet);
        const QRgb ring = catOutline();
        int eyesSeen = 0;
        for (const auto& [name, anim] : playedStrips(skin)) {
            const QList<QImage> frames = spriteFrames(anim);
            const auto heads = stripHeads(skin.sheet, anim.row, anim.y, anim.w, anim.h, frames);
            for (int i = 0; i < frames.size(); ++i) {
                if (!heads.value(i))
                    continue;
                const HeadInfo& head = *heads[i];
                const std::string where = (skin.id + QLatin1Char(' ') + name + QStringLiteral(" frame ") + QString::number(i)).toStdString();
                const QImage bare = frames[i].convertToFormat(QImage::Format_ARGB32);
                // the face: its colours on the head
                const QRect headBox = QRect(int(std::floor(head.x - head.w / 2)), int(head.top), int(std::ceil(head.w)) + 1,
                                            int(std::ceil(1.2 * head.w)) + 1)
                                          .intersected(bare.rect());
                QList<QPoint> face;
                QRect eyes;
                int faceBottom = -1;
                for (int y = headBox.top(); y <= headBox.bottom(); ++y)
                    for (int x = headBox.left(); x <= headBox.right(); ++x) {
                        const QRgb v = bare.pixel(x, y) | 0xff000000u;
                        const bool eye = faceColour.eyes.contains(v);
                        // a tongue out is drawn in the nose's colour, under the mouth's line
                        const bool nose = faceColour.nose.contains(v) && (y == 0 || (bare.pixel(x, y - 1) | 0xff000000u) != (ring | 0xff000000u));
                        if (qAlpha(bare.pixel(x, y)) < 255 || (!eye && !nose))
                            continue;
                        face << QPoint(x, y);
                        faceBottom = std::max(faceBottom, y);
                        if (eye)
                            eyes = eyes.united(QRect(x, y, 1, 1));
                    }
                eyesSeen += !face.isEmpty();
                // each piece alone: its picture at one point a sprite pixel
                for (const AccessoryDef* def : pieces) {
                    const AccessoryArt art{def->id, head, 1, double(anim.h), ring, grain};
                    const auto picture = art.picture();
                    ASSERT_TRUE(picture) << where << " " << def->id.toStdString();
                    const QRectF& r = picture->rect;
                    const std::string what = where + " " + def->id.toStdString();
                    // one picture pixel to one of the cat's, on its grid
                    ASSERT_EQ(r.width(), picture->image.width() * grain) << what;
                    ASSERT_EQ(r.height(), picture->image.height() * grain) << what;
                    ASSERT_EQ(std::fmod(r.x(), grain), 0.0) << what;
                    ASSERT_EQ(std::fmod(r.y(), grain), 0.0) << what;
                    const auto covers = [&](const QPoint& q) {
                        const QPointF local = (QPointF(q) - r.topLeft()) / grain;
                        const int u = int(std::floor(local.x())), v = int(std::floor(local.y()));
                        return picture->image.valid(u, v) && qAlpha(picture->image.pixel(u, v)) > 0;
                    };
                    for (const QPoint& q : face)
                        EXPECT_FALSE(covers(q)) << what << " covers the face at " << q.x() << "," << q.y();
                    if (def->slot == Slot::eyes && eyes.isValid()) {
                        EXPECT_TRUE(r.contains(QRectF(eyes))) << what << ": the glasses (" << r.x() << "," << r.y() << " " << r.width() << "x"
                                                          << r.height() << ") are not round the eyes (" << eyes.x() << "," << eyes.y() << " "
                                                          << eyes.width() << "x" << eyes.height() << ")";
                    }
                    // (a cat lying with its chin on the ground keeps a neck piece on its front)
                    if (def->slot == Slot::neck && faceBottom >= 0 && r.bottom() < head.floor - 2 * grain) {
                        EXPECT_GT(r.top(), faceBottom) << what << ": not below the face";
                    }
                    if (def->slot != Slot::mouth) {
                        const double reach = head.w / 4 + grain;
                        EXPECT_GE(r.left(), head.x - head.w / 2 - reach) << what << " reaches past the head";
                        EXPECT_LE(r.right(), head.x + head.w / 2 + reach) << what << " reaches past the head";
                    }
                }
                // pieces worn together, drawn as the overlay draws them; only
                // the head's box is looked at, so only it is drawn (the frame
                // and its pieces placed as on a whole canvas, whole pixels
                // from it, and cut at the box's edges)
                if (face.isEmpty())
                    continue;
                QImage drawn(headBox.size(), QImage::Format_ARGB32);
                for (const QStringList& worn : together) {
                    drawn.fill(Qt::transparent);
                    {
                        QPainter p(&drawn);
                        const SpriteView view{anim, 64, QString(), worn, 0};
                        view.paint(p, QRectF(-headBox.left(), -headBox.top(), anim.w, anim.h), (i + 0.5) / anim.fps);
                    }
                    for (const QPoint& q : face)
                        EXPECT_EQ(drawn.pixel(q - headBox.topLeft()), bare.pixel(q))
                            << where << " " << worn.join(u'+').toStdString() << " covers the face at " << q.x() << "," << q.y();
                }
            }
        }
        EXPECT_GT(eyesSeen, 0) << skin.id.toStdString() << ": no face found to look at";
    }
}

INSTANTIATE_TEST_SUITE_P(ThirdsOfTheSkins, WornOnTheSkins, ::testing::Range(0, WornOnTheSkins::thirds));

namespace {

// Pixels that differ between two frames of the same size.
int differingPixels(const QImage& a, const QImage& b) {
    const Pixels p(a), q(b);
    int differ = 0;
    for (int y = 0; y < p.h(); ++y)
        for (int x = 0; x < p.w(); ++x)
            differ += std::memcmp(p.px(x, y), q.px(x, y), 4) != 0;
    return differ;
}

} // namespace

TEST(GeneratedArt, StripsDoNotHoldOnePicture) {
    // a strip that shows the same picture for many of its frames reads as a
    // still: no picture is held for more than four frames in a row, nor shown
    // in more than half of a strip's frames
    for (const CatSkin& skin : allSkins()) {
        WearSkin wear(skin.id);
        for (const auto& [name, anim] : playedStrips(skin)) {
            const QList<QImage> frames = spriteFrames(anim);
            if (frames.size() < 4)
                continue;
            int run = 1, longest = 1, most = 0;
            for (int i = 0; i < frames.size(); ++i) {
                if (i > 0) {
                    run = frames[i] == frames[i - 1] ? run + 1 : 1;
                    longest = std::max(longest, run);
                }
                most = std::max(most, int(std::count(frames.begin(), frames.end(), frames[i])));
            }
            EXPECT_LE(longest, 4) << skin.id.toStdString() << " " << name.toStdString();
            EXPECT_LE(2 * most, frames.size()) << skin.id.toStdString() << " " << name.toStdString();
        }
    }
    // the bunny's eating: each bite moves its head and ears, not a pixel or two
    const QList<QImage> eating = spriteFrames(SpriteAnim{"cat_bunny", 2, 9, 6, 32, 32, 64});
    ASSERT_EQ(eating.size(), 9);
    for (int i = 0; i < eating.size(); ++i)
        EXPECT_GE(differingPixels(eating[i], eating[(i + 1) % eating.size()]), 12) << "bunny eating frame " << i;
}

TEST(GeneratedArt, PosesReadAsWhatTheyShow) {
    // the bare head's top in each stretching frame, from the first skin of each
    // kind, which wears nothing (a hat would stand higher than the paws)
    QHash<QString, QList<double>> bareTops;
    for (const CatSkin& skin : allSkins()) {
        WearSkin wear(skin.id);
        const int cell = skin.isSmall() ? 32 : 64;
        // stretching and scratching: both front paws reach up above the
        // head (a single raised paw at the head's height reads as waving)
        const QString kind = skin.sheet.section(u'_', 0, 0);
        const QList<QImage> stretching = spriteFrames(remapAnimForSkin(catStrip(QStringLiteral("stretch"), 8)));
        const bool bare = !bareTops.contains(kind);
        for (int i = 0; i < stretching.size(); ++i) {
            const QImage& f = stretching[i];
            const auto head = detectHead(f, cell, true);
            ASSERT_TRUE(head.has_value()) << skin.id.toStdString();
            if (bare)
                bareTops[kind] << head->top;
            const Pixels p(f);
            int pawTop = p.h();
            for (int y = 0; y < p.h() && pawTop == p.h(); ++y)
                for (int x = int(std::ceil(head->x + head->w / 2)); x < p.w(); ++x)
                    if (p.opaque(x, y)) {
                        pawTop = y;
                        break;
                    }
            const double headTop = bareTops[kind].value(i);
            EXPECT_LT(pawTop, headTop) << skin.id.toStdString() << " frame " << i << ": paws at " << pawTop << ", head top " << headTop;
        }
        // looking up: the chin is raised well above where it is when sitting
        // (the pixel cats' 16-pixel grid has no room for it)
        if (skin.sheet.startsWith(QLatin1String("pixcat_")))
            continue;
        const QList<QImage> sitting = spriteFrames(remapAnimForSkin(catStrip(QStringLiteral("sit"), 6)));
        const QList<QImage> looking = spriteFrames(remapAnimForSkin(catStrip(QStringLiteral("lookup"), 6)));
        ASSERT_FALSE(sitting.isEmpty());
        ASSERT_FALSE(looking.isEmpty());
        const auto sit = detectHead(sitting.first(), cell, false), up = detectHead(looking.first(), cell, false);
        ASSERT_TRUE(sit && up) << skin.id.toStdString();
        EXPECT_LE(up->top, sit->top - cell / 16) << skin.id.toStdString();
    }
}

TEST(GeneratedArt, CostumesSayTheirName) {
    const auto seated = [](const QString& id) {
        WearSkin wear(id);
        return spriteFrames(remapAnimForSkin(catStrip(QStringLiteral("sit"), 6))).value(0);
    };
    const auto count = [](const QImage& f, QRect r, const std::function<bool(const uchar*)>& test) {
        const Pixels p(f);
        int n = 0;
        r &= QRect(0, 0, p.w(), p.h());
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += test(p.px(x, y));
        return n;
    };
    const auto glass = [](const uchar* c) { return c[3] > 8 && c[3] < 200; };
    const auto dark = [](const uchar* c) { return c[3] > 200 && c[0] + c[1] + c[2] <= 224; };
    const auto detected = [](const QImage& f) { return detectHead(f, f.height(), false); };
    {
        // the astronaut wears a glass helmet around its head
        const QImage f = seated(QStringLiteral("astro"));
        const auto head = detected(f);
        ASSERT_TRUE(head);
        const QRect around(int(head->x - head->w), int(head->top) - 8, int(2 * head->w), int(head->w) + 8);
        EXPECT_GE(count(f, around, glass), 40);
    }
    {
        // the ghost fades to a mist toward the ground
        const QImage f = seated(QStringLiteral("ghost"));
        const QRect low(0, f.height() * 3 / 4, f.width(), f.height() / 4);
        EXPECT_GE(2 * count(f, low, glass), count(f, low, [](const uchar* c) { return c[3] > 8; }));
    }
    {
        // the pirate's near eye is under a black patch
        const QImage f = seated(QStringLiteral("pirate"));
        const auto head = detected(f);
        ASSERT_TRUE(head && head->eye);
        const QRect nearEye(int(head->eye->x()) + 1, int(head->eye->y()) - 3, 8, 6);
        EXPECT_GE(count(f, nearEye, dark), 22);
    }
    {
        // the devil keeps a cat's pointed ears in its red coat (the head's
        // top rows hold them), with horns the colour of bone out of the sides
        // of its head, and its eyes stand out of its coat
        const QImage f = seated(QStringLiteral("pix_devil"));
        const auto head = detected(f);
        ASSERT_TRUE(head);
        const QRect ears(int(head->x - head->w / 2), int(head->top), int(head->w), 4);
        const QRect beside(int(head->x - head->w), int(head->top), int(2 * head->w), 8);
        const int horn = count(f, beside, [](const uchar* c) { return c[3] > 200 && c[0] == 0xF3 && c[1] == 0xE2 && c[2] == 0xC0; });
        const int red = count(f, ears, [](const uchar* c) { return c[3] > 200 && c[0] > 150 && c[1] < 110; });
        EXPECT_GE(horn, 8);
        EXPECT_GE(red, 4);
        const auto lit = [](const uchar* c) { return c[3] > 200 && c[0] > 200 && c[1] > 180 && c[2] < 140; };
        EXPECT_GE(count(f, QRect(0, 0, f.width(), f.height()), lit), 4);
    }
}

TEST(GeneratedArt, ExtraMovesAreTheSkinsOwn) {
    // the skins with extra moves do not all play the same few strips with a
    // different thing held: the poses of a skin's moves (besides the eating
    // strip every one of them has) are shared with one other skin at the most
    QFile f(qEnvironmentVariable("ZOVAZ_SOURCE_DIR") + QStringLiteral("/resources/art/moves.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    QHash<QString, QStringList> poses;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QStringList w = QString::fromUtf8(line).simplified().split(u' ');
        if (w.size() >= 4 && w[0] == QLatin1String("move") && w[3] != QLatin1String("eat"))
            poses[w[1]] << w[3];
    }
    ASSERT_GE(poses.size(), 21);
    QHash<QString, QStringList> bySet;
    for (auto it = poses.begin(); it != poses.end(); ++it) {
        QStringList set = it.value();
        set.sort();
        bySet[set.join(u',')] << it.key();
    }
    for (auto it = bySet.begin(); it != bySet.end(); ++it)
        EXPECT_LE(it.value().size(), 2) << it.key().toStdString() << ": " << it.value().join(u' ').toStdString();
}

TEST(GeneratedArt, MainColourIsTheFur) {
    const auto fur = furColours();
    ASSERT_EQ(fur.size(), allSkins().size());
    for (const CatSkin& skin : allSkins()) {
        WearSkin wear(skin.id);
        // the first seated frame, cut without the small-sheet remapping
        const QList<QImage> frames = spriteFrames(SpriteAnim{"zovaz", 0, 6, 6, 64, 64, -1});
        ASSERT_FALSE(frames.isEmpty()) << skin.id.toStdString();
        const QRgb c = fur.value(skin.id);
        const int key = (qRed(c) >> 4) << 8 | (qGreen(c) >> 4) << 4 | (qBlue(c) >> 4);
        EXPECT_EQ(mainColourKey(frames[0]), key) << skin.id.toStdString();
        // and the palette that draws parts of the cat finds the same colour
        const Rgb main = paletteMainColour(frames[0]);
        EXPECT_NEAR(main.r, ((qRed(c) >> 4) * 16 + 8) / 255.0, 1e-6) << skin.id.toStdString();
        EXPECT_NEAR(main.g, ((qGreen(c) >> 4) * 16 + 8) / 255.0, 1e-6) << skin.id.toStdString();
        EXPECT_NEAR(main.b, ((qBlue(c) >> 4) * 16 + 8) / 255.0, 1e-6) << skin.id.toStdString();
    }
}

TEST(GeneratedArt, CatsStandOnTheGroundAndFliersDoNot) {
    for (const CatSkin& skin : allSkins()) {
        WearSkin wear(skin.id);
        const auto box = spriteOpaqueBounds(SpriteAnim{"zovaz", 0, 6, 6, 64, 64, -1});
        ASSERT_TRUE(box.has_value()) << skin.id.toStdString();
        const int cell = skin.isSmall() ? 32 : 64;
        EXPECT_EQ(box->bottom(), cell - 1) << skin.id.toStdString();
        EXPECT_GT(box->height(), cell / 2) << skin.id.toStdString();
        EXPECT_GT(box->top(), 0) << skin.id.toStdString();
        for (const SpecialMove& m : skin.specials) {
            if (!m.flies)
                continue;
            for (const QImage& f : spriteFrames(m.anim))
                EXPECT_LT(lowestOpaqueRow(f), m.anim.h - 4) << skin.id.toStdString() << " row " << m.anim.row;
        }
    }
}

TEST(GeneratedArt, PropsHoldWhatTheViewsExpect) {
    // the bed is drawn 33 points (16.5 pixels) below the Dock line: that part is empty
    const QImage bed = propFrame(PropSheets::bed(), 0);
    ASSERT_FALSE(bed.isNull());
    EXPECT_LT(lowestOpaqueRow(bed), bed.height() - 17);
    // the carrier's window, 18 pixels right of its left edge in points at scale 2
    for (int i = 0; i < 8; ++i) {
        const QImage frame = propFrame(PropSheets::carrier(), i);
        ASSERT_EQ(frame.size(), QSize(48, 52));
        const Pixels p(frame);
        for (int y = frame.height() - 45; y < frame.height() - 18; ++y)
            for (int x = 9; x < 27; ++x) {
                ASSERT_TRUE(p.opaque(x, y));
                EXPECT_LT(p.px(x, y)[0] + p.px(x, y)[1] + p.px(x, y)[2], 400) << i << " " << x << "," << y;
            }
    }
    // the mouse's frames are 32 wide at 42-pixel steps, the last one whole
    EXPECT_EQ(propFrame(PropSheets::mouse(), 3).width(), 32);
    // bunny: its strips, its eight homes and four treats
    const QList<SpriteAnim> bunny{
        {"cat_bunny", 0, 12, 8, 32, 32, 0}, {"cat_bunny", 1, 8, 10, 32, 32, 32}, {"cat_bunny", 2, 9, 6, 32, 32, 64}};
    for (const SpriteAnim& a : bunny) {
        const QList<QImage> frames = spriteFrames(a);
        ASSERT_EQ(frames.size(), a.frames);
        for (const QImage& f : frames)
            EXPECT_TRUE(hasOpaque(f));
    }
    const PropArt home{"cat_bunnyhome", 4, 2, 0.9, "h"};
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(hasOpaque(propFrame(home, i))) << i;
    const QImage food = cgImageNamed("cat_bunnyfood");
    for (const QRect& r : {QRect(1, 0, 15, 16), QRect(35, 4, 12, 12), QRect(1, 32, 16, 16), QRect(32, 48, 16, 15)})
        EXPECT_TRUE(hasOpaque(food.copy(r)));
    // the bath: six tubs of seven frames
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(spriteFrames(SpriteAnim{"cat_bath", row, 7, 6, 64, 64, row * 64}).size(), 7);
}

TEST(GeneratedArt, EachTubIsTheColourItIsSoldAs) {
    // The market sells the tubs by these names in row order (GRI, MAVI, YESIL,
    // PEMBE, KREM, LILA), and a stored choice is the row: the body of each tub
    // must be what its name says.
    struct Want {
        const char* name;
        int hueFrom, hueTo; // degrees; -1 for no hue
        int satFrom, satTo; // 0-255
    };
    const Want wants[] = {
        {"GRI", -1, -1, 0, 40},       {"MAVI", 190, 230, 80, 255}, {"YESIL", 80, 140, 80, 255},
        {"PEMBE", 320, 355, 60, 255}, {"KREM", 30, 60, 30, 90},    {"LILA", 250, 290, 60, 255},
    };
    const QImage bath = cgImageNamed("cat_bath");
    ASSERT_EQ(bath.height(), 6 * 64);
    for (int t = 0; t < 6; ++t) {
        const QColor c = bath.pixelColor(20, t * 64 + 52); // the lit side of the tub's body
        const Want& w = wants[t];
        EXPECT_GE(c.hsvSaturation(), w.satFrom) << w.name;
        EXPECT_LE(c.hsvSaturation(), w.satTo) << w.name;
        if (w.hueFrom >= 0) {
            EXPECT_GE(c.hsvHue(), w.hueFrom) << w.name;
            EXPECT_LE(c.hsvHue(), w.hueTo) << w.name;
        }
        EXPECT_GT(c.value(), 150) << w.name;
    }
}

TEST(GeneratedArt, InterfaceAtlasHoldsEveryPiece) {
    const QImage atlas = cgImageNamed("ui_sheet");
    ASSERT_FALSE(atlas.isNull());
    EXPECT_GE(atlas.width(), 490);
    EXPECT_GE(atlas.height(), 668);
    QList<QRect> pieces{{2, 2, 76, 28},   {230, 198, 66, 19}, {327, 153, 35, 30}, {470, 195, 20, 11}, {6, 177, 52, 15},
                        {6, 241, 52, 15}, {1, 257, 14, 14},   {1, 273, 14, 14},   {129, 257, 14, 14}};
    for (int level = 0; level < 4; ++level)
        pieces << QRect(449, 450 + 16 * level, 30, 14);
    for (int n = 1; n < 12; ++n)
        pieces << QRect(64 + 16 * (n % 4), 448 + 16 * (n / 4), 16, 16);
    for (const QRect& r : pieces)
        EXPECT_TRUE(hasOpaque(atlas.copy(r))) << r.x() << "," << r.y();
    // each letter fills exactly its columns of the strip
    const QList<std::tuple<char, int, int>> letters{
        {'A', 9, 14},    {'B', 18, 22},   {'C', 26, 30},   {'D', 34, 38},   {'E', 41, 44},   {'F', 47, 51},   {'G', 54, 58},
        {'H', 61, 67},   {'I', 71, 72},   {'J', 76, 80},   {'K', 83, 88},   {'L', 91, 94},   {'M', 97, 103},  {'N', 108, 111},
        {'O', 117, 121}, {'P', 125, 130}, {'R', 133, 138}, {'S', 141, 145}, {'T', 147, 150}, {'U', 153, 157}, {'V', 160, 164},
        {'Y', 167, 172}, {'Z', 175, 179}, {'X', 183, 189}, {'W', 192, 200}, {'Q', 204, 208}};
    const Pixels p(atlas);
    const auto column = [&](int x) {
        for (int y = 661; y < 668; ++y)
            if (p.opaque(x, y))
                return true;
        return false;
    };
    for (const auto& [ch, first, last] : letters) {
        EXPECT_TRUE(column(first)) << ch;
        // the I is a one-pixel stem in its two columns
        EXPECT_EQ(column(last), ch != 'I') << ch;
        EXPECT_FALSE(column(first - 1)) << ch;
        EXPECT_FALSE(column(last + 1)) << ch;
        // strokes are one pixel wide: no letter holds a lit 2 x 2 block
        for (int y = 661; y + 1 < 668; ++y)
            for (int x = first; x < last; ++x)
                EXPECT_FALSE(p.opaque(x, y) && p.opaque(x + 1, y) && p.opaque(x, y + 1) && p.opaque(x + 1, y + 1))
                    << ch << " at " << x << "," << y;
    }
}

TEST(GeneratedArt, ManifestMatchesTheCommittedOne) {
    QFile built(assetDirectory() + QStringLiteral("/manifest.txt"));
    QFile committed(qEnvironmentVariable("ZOVAZ_SOURCE_DIR") + QStringLiteral("/resources/assets.manifest"));
    ASSERT_TRUE(built.open(QIODevice::ReadOnly));
    ASSERT_TRUE(committed.open(QIODevice::ReadOnly));
    const QList<QByteArray> a = built.readAll().split('\n'), b = committed.readAll().split('\n');
    for (int i = 0; i < std::max(a.size(), b.size()); ++i)
        EXPECT_EQ(a.value(i).toStdString(), b.value(i).toStdString())
            << "the generated assets changed; if that was meant, copy build/assets/manifest.txt to resources/assets.manifest";
}

TEST(GeneratedSounds, EveryKindHasTwoPlayableFiles) {
    QDir dir(assetDirectory());
    const QStringList all = dir.entryList({QStringLiteral("*.wav")}, QDir::Files);
    const auto check = [&](const QString& file) {
        QFile f(dir.filePath(file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        const QByteArray b = f.readAll();
        ASSERT_GT(b.size(), 44);
        EXPECT_EQ(b.left(4), "RIFF");
        EXPECT_EQ(b.mid(8, 8), "WAVEfmt ");
        const auto u16 = [&](int at) { return int(uchar(b[at])) | int(uchar(b[at + 1])) << 8; };
        const auto u32 = [&](int at) { return u16(at) | u16(at + 2) << 16; };
        EXPECT_EQ(u16(20), 1); // PCM
        EXPECT_EQ(u16(22), 1); // mono
        EXPECT_EQ(u32(24), 22050);
        EXPECT_EQ(u16(34), 16);
        const int samples = u32(40) / 2;
        EXPECT_EQ(u32(40) + 44, b.size());
        // between a twentieth of a second and three seconds, and not silent
        EXPECT_GT(samples, 22050 / 20) << file.toStdString();
        EXPECT_LT(samples, 22050 * 3) << file.toStdString();
        int peak = 0;
        for (int i = 0; i < samples; ++i)
            peak = std::max(peak, std::abs(int(qint16(u16(44 + 2 * i)))));
        EXPECT_GT(peak, 8000) << file.toStdString();
    };
    for (const QString kind : {"meow", "kitten", "purr", "chirp", "trill", "chatter", "hiss", "growl", "yawn", "mrrp", "sad", "happy",
                               "angry", "call", "double", "sneeze"}) {
        const QStringList mine = all.filter(QRegularExpression(QStringLiteral("^cat_%1_").arg(kind)));
        EXPECT_GE(mine.size(), 2) << kind.toStdString();
        for (const QString& f : mine)
            check(f);
    }
    ASSERT_TRUE(all.contains(QStringLiteral("Pop.wav")));
    check(QStringLiteral("Pop.wav"));
}

TEST(GeneratedSounds, EveryCatSoundIsEquallyLoud) {
    // loudness: the root mean square of the 20 ms windows that hold at least a
    // hundredth of the loudest window's energy (pauses do not count), in dB
    const auto loudness = [](const QByteArray& b) {
        const int n = (b.size() - 44) / 2;
        const auto sample = [&](int i) { return double(qint16(uchar(b[44 + 2 * i]) | uchar(b[45 + 2 * i]) << 8)) / 32768; };
        QList<double> energy;
        for (int i = 0; i < n; i += 441) {
            double e = 0;
            const int end = std::min(n, i + 441);
            for (int j = i; j < end; ++j)
                e += sample(j) * sample(j);
            energy << e / (end - i);
        }
        const double most = *std::max_element(energy.begin(), energy.end());
        double sum = 0;
        int count = 0;
        for (double e : energy)
            if (e >= 0.01 * most) {
                sum += e;
                ++count;
            }
        return 10 * std::log10(sum / count);
    };
    QDir dir(assetDirectory());
    double quietest = 0, loudest = -100;
    QString quiet, loud;
    for (const QString& file : dir.entryList({QStringLiteral("cat_*.wav")}, QDir::Files)) {
        QFile f(dir.filePath(file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const double db = loudness(f.readAll());
        if (db < quietest || quiet.isEmpty()) {
            quietest = db;
            quiet = file;
        }
        if (db > loudest) {
            loudest = db;
            loud = file;
        }
    }
    // the recipes' gains spread the kinds over 3.5 dB; the peak limiter may take a little more
    EXPECT_LT(loudest - quietest, 4.5) << quiet.toStdString() << " " << quietest << " dB, " << loud.toStdString() << " " << loudest
                                       << " dB";
}
