#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

namespace zovaz {

class Clock;

// The photo album: every photo card and sticker is a PNG file in one folder,
// and whatever PNG files that folder holds are the album (no index, no
// setting). The album lists the folder for the windows, keeps new photos and
// deletes and copies them. Main thread only.
class PhotoAlbum final : public QObject {
    Q_OBJECT
public:
    struct Item {
        QUrl url;             // the PNG file
        double date = 0;      // its creation time (seconds since 1970)
        bool sticker = false; // its name begins with "s-"

        bool operator==(const Item&) const = default;
    };

    // An album over `dir`, made when missing (a failure is not one: the album
    // then lists nothing).
    PhotoAlbum(QString dir, const Clock& clock, QObject* parent = nullptr);

    // The app's album, in the user's pictures folder; made on first use.
    static PhotoAlbum& shared();
    // The folder of the app's album: "Zovozer/Album" inside the user's pictures
    // folder (XDG_PICTURES_DIR of user-dirs.dirs, else ~/Pictures).
    static QString standardDir();

    const QString& dir() const { return dir_; }
    // Newest first.
    const QList<Item>& items() const { return items_; }

    // Lists the folder again: its PNG files (lower-case "png"; hidden files
    // skipped), newest first by creation time (the birth time where the file
    // system keeps one, else the modification time), equal times in name order.
    void load();

    // Keeps a new photo's PNG data as `name` in the folder: written whole under
    // a temporary name and renamed into place, so a failed write leaves
    // nothing behind. Then lists the folder again. False (and why, in `error`)
    // when the photo could not be kept.
    bool keep(const QString& name, const QByteArray& png, QString* error = nullptr);

    // Removes the file, ignoring failure; then lists the folder again.
    void remove(const QUrl& url);

    // Copies the photo to `destination` through a temporary file beside it,
    // renamed over whatever was there. A destination that is the photo itself
    // (or a link to it) is left alone. False when nothing could be copied.
    static bool saveCopy(const QString& source, const QString& destination, QString* error = nullptr);

Q_SIGNALS:
    void changed();

private:
    QString dir_;
    const Clock& clock_;
    QList<Item> items_;
};

// The album's file name of a photo saved at `seconds` (since 1970): "s-" for a
// sticker or "k-" for a card, the whole milliseconds, ".png";
// s-1700000000123.png for a sticker at 1700000000.1234 s.
QString albumFileName(bool sticker, double seconds);

} // namespace zovaz
