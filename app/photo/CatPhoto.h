#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <optional>

namespace zovaz {

class CatBrain;
class PhotoAlbum;

// Where a photo goes: the album that keeps it and the clipboard that a photo
// the user asked for is copied to.
struct PhotoDesk {
    // The album, made on first use.
    std::function<PhotoAlbum&()> album;
    // Replaces the clipboard's content with the picture; the system clipboard
    // when empty.
    std::function<void(const QImage&)> copyToClipboard = {};
};

// Photographs the cat as it looks now: a sticker, or a photo card (with the
// companion kitten when one is chosen, and `caption` or else what the cat is
// doing). The photo is written to the album first; only once it is there does
// the cat announce it (a camera effect and "ALBUME EKLENDI!", or for a rare
// moment "NADIR AN! ALBUME EKLENDI") and a photo the user asked for (not
// `rare`) go on the clipboard. When the picture cannot be made or kept, the
// cat says "FOTO ALINAMADI" and nothing else happens.
void captureCatPhoto(CatBrain& brain, bool sticker, bool rare, const std::optional<QString>& caption, const PhotoDesk& desk);

// Lets the cat's rare moments take their photo into the desk's album.
void installRarePhotos(PhotoDesk desk);

} // namespace zovaz
