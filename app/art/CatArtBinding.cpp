/*
 * Fills the cat model's table of art questions with small functions that look up the current skin
 * when they are called, so a change of skin shows in the next answer without binding again.
 */
#include "app/art/CatArtBinding.h"

#include "app/art/Skins.h"
#include "app/art/SpriteImages.h"

namespace zovaz {

CatArt catArtFromSkins() {
    CatArt art;
    art.skinId = [] { return currentSkin().id; };
    art.skinSheet = [] { return currentSkin().sheet; };
    art.specials = [] {
        const auto& list = currentSkin().specials;
        return std::vector<SpecialMove>(list.begin(), list.end());
    };
    art.specialAnim = [](const QString& id) -> std::optional<SpriteAnim> {
        const auto& table = specialAnims();
        const auto it = table.constFind(id);
        if (it == table.constEnd())
            return std::nullopt;
        return *it;
    };
    art.opaqueBounds = [](const SpriteAnim& anim) { return spriteOpaqueBounds(anim); };
    // Measured on the strip as remapped for the skin, whose frames may differ in height from the
    // strip asked about.
    art.frameHeight = [](const SpriteAnim& anim) { return remapAnimForSkin(anim).h; };
    return art;
}

} // namespace zovaz
