/*
 * Turns the cat's current animation frame into a sticker or a card, stores the PNG in the album,
 * and only then touches the clipboard and the cat's effects. Each step that the photo depends on
 * ends in the same failure message. Rare moments run through the same function by way of an
 * installed callback.
 */
#include "app/photo/CatPhoto.h"

#include "app/activities/Moments.h"
#include "app/art/Skins.h"
#include "app/cat/CatBrain.h"
#include "app/life/Companion.h"
#include "app/photo/PhotoAlbum.h"
#include "app/photo/PhotoCards.h"
#include "app/profile/Profile.h"
#include "platform/core/Random.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLoggingCategory>

namespace zovaz {

namespace {
Q_LOGGING_CATEGORY(photoLog, "zovaz.photo")
} // namespace

void captureCatPhoto(CatBrain& brain, bool sticker, bool rare, const std::optional<QString>& caption, const PhotoDesk& desk) {
    // Read once, so the cat's frame, the kitten's frame, the card's date, the file name and the
    // effect all belong to the same instant.
    const double now = brain.now();
    auto failed = [&brain, rare] { sayPhotoFailed(brain, rare); };

    const QImage cat = currentFrameImage(brain.animationName(), currentSkin().sheet, now);
    if (cat.isNull())
        return failed();

    std::optional<PhotoRender> photo;
    if (sticker) {
        photo = renderSticker(cat);
    } else {
        PhotoCardView card;
        card.cats.append(cat);
        // The kitten is photographed whether or not it is on the Dock now.
        if (const std::optional<QString> kitten = brain.profile().companionSkin()) {
            // The kitten is optional: if its frame cannot be made, the card is still rendered with
            // the cat alone.
            const QImage k = currentFrameImage(companionAnim(Companion::Mode::sit), skinForId(*kitten).sheet, now);
            if (!k.isNull())
                card.cats.append(k);
        }
        card.dateText = photoDateText(now);
        // A caption that is present wins even when it is an empty string; only an absent one falls
        // back to the activity.
        card.caption = caption ? *caption : brain.activityCaption();
        photo = renderPhotoCard(card);
    }
    if (!photo)
        return failed();

    // Kept first: the cat only says the photo is in the album once it is.
    QString why;
    if (!desk.album().keep(albumFileName(sticker, now), photo->png, &why)) {
        qCWarning(photoLog) << "the photo could not be kept:" << why;
        return failed();
    }
    // A rare photo is not asked for by the user, so it leaves the clipboard's content alone.
    if (!rare) {
        if (desk.copyToClipboard)
            desk.copyToClipboard(photo->image);
        else if (QClipboard* clipboard = QGuiApplication::clipboard())
            clipboard->setImage(photo->image);
    }
    brain.effects.edit([&](auto& list) {
        list.push_back(Effect{brain.random().uuid(), QStringLiteral("📸"), brain.x, now, -110, 40, 1.4, 36});
    });
    sayPhotoKept(brain, rare);
}

void installRarePhotos(PhotoDesk desk) {
    // The closure owns the desk, so the desk lives as long as the installed callback. Rare photos
    // are always cards, never stickers.
    setRarePhotoTaker(
        [desk = std::move(desk)](CatBrain& brain, const QString& caption) { captureCatPhoto(brain, false, true, caption, desk); });
}

} // namespace zovaz
