/*
 * Runs the art and sound generators in a fixed order and hands each result to the output under its
 * name. Palettes and sources are read before anything is drawn. The first step to fail ends the
 * run, so results handed over earlier are not taken back.
 */
#include "Assets.h"

#include "CatSheets.h"
#include "DecorArt.h"
#include "Homes.h"
#include "Palette.h"
#include "Props.h"
#include "Rooms.h"
#include "Sounds.h"
#include "UiSheet.h"

namespace assetgen {

bool generateAll(const QString& resourcesDir, Output& out, QString& error) {
    Sources src;
    if (!readPalettes(resourcesDir + QStringLiteral("/art"), error))
        return false;
    if (!readSources(resourcesDir + QStringLiteral("/art"), src, error))
        return false;
    for (const SkinSpec& skin : src.skins)
        if (!out.png(skin.sheet, catSheet(skin, src)))
            return false;
    // the bath is drawn with the default cat
    if (!out.png(QStringLiteral("cat_bath"), bathSheet(src.skins.front())))
        return false;
    for (const auto& [name, image] : propSheets(resourcesDir + QStringLiteral("/art")))
        if (!out.png(name, image))
            return false;
    QImage homes;
    // The short-circuit matters: the image is handed on only once houseSheet has filled it. The
    // decor and room steps follow the same pattern.
    if (!houseSheet(resourcesDir + QStringLiteral("/art"), homes, error) || !out.png(QStringLiteral("cat_homes"), homes))
        return false;
    QImage decor;
    if (!decorAtlas(resourcesDir + QStringLiteral("/art"), decor, error) || !out.png(QStringLiteral("cat_decor"), decor))
        return false;
    QImage rooms;
    if (!roomSheet(resourcesDir + QStringLiteral("/art"), rooms, error) || !out.png(QStringLiteral("cat_rooms"), rooms))
        return false;
    // This generator returns its image directly, so a null image is the sign of failure.
    const QImage ui = uiSheet(resourcesDir + QStringLiteral("/art"), error);
    if (ui.isNull() || !out.png(QStringLiteral("ui_sheet"), ui))
        return false;
    QList<std::pair<QString, QByteArray>> sounds;
    if (!makeSounds(resourcesDir + QStringLiteral("/sound/recipes.txt"), sounds, error))
        return false;
    // Reached only when makeSounds has succeeded for the whole recipe file.
    for (const auto& [name, bytes] : sounds)
        if (!out.wav(name, bytes))
            return false;
    return true;
}

} // namespace assetgen
