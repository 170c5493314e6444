#pragma once

#include "app/cat/CatRecords.h"

#include <QRect>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace zovaz {

// What the cat model asks of the skins, the sprite sheets and the sounds. The
// application installs the real answers from the art; a member left empty
// answers as for the default adult cat: no special moves, no extra eating
// strip, no sprite bounds (the fixed fallback lengths apply) and silence.
struct CatArt {
    // The id and sheet name of the skin the cat wears now.
    std::function<QString()> skinId;
    std::function<QString()> skinSheet;
    // The current skin's special moves, in catalogue order.
    std::function<std::vector<SpecialMove>()> specials;
    // The extra eating strip of a skin id, when it has one.
    std::function<std::optional<SpriteAnim>(const QString& skinId)> specialAnim;
    // Opaque pixel bounds of a strip's first frame as the current skin draws it.
    std::function<std::optional<QRect>(const SpriteAnim& anim)> opaqueBounds;
    // Frame height of a strip as the current skin cuts it.
    std::function<int(const SpriteAnim& anim)> frameHeight;
    // Points one art pixel of the cat takes as the overlay draws it now (its
    // size rounded to whole device pixels); 2 when not told.
    std::function<double()> pixelSize;
    // Plays the meow once (chance 1, 2 s cool-down).
    std::function<void()> meow;

    QString currentSkinId() const { return skinId ? skinId() : QString(); }
    QString currentSheet() const { return skinSheet ? skinSheet() : QStringLiteral("zovaz"); }
    std::vector<SpecialMove> currentSpecials() const { return specials ? specials() : std::vector<SpecialMove>{}; }
    // Kittens and pixel cats are drawn at about two thirds of the size.
    bool smallSkin() const {
        const QString sheet = currentSheet();
        return sheet.startsWith(QStringLiteral("kitten_")) || sheet.startsWith(QStringLiteral("pixcat_"));
    }
    double skinScale(double v) const { return smallSkin() ? v * 0.65 : v; }
    int currentFrameHeight(const SpriteAnim& anim) const { return frameHeight ? frameHeight(anim) : anim.h; }
    double currentPixelSize() const {
        const double k = pixelSize ? pixelSize() : 2.0;
        return k > 0 ? k : 2.0;
    }
};

} // namespace zovaz
