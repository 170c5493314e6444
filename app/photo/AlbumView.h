#pragma once

#include "app/photo/PhotoAlbum.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QGridLayout;
class QScrollArea;
class QVBoxLayout;

namespace zovaz {

// What the album sheet asks of the desktop.
struct AlbumHooks {
    // Asks where to save a copy, proposing `name`; empty when cancelled.
    // Empty: the file dialog.
    std::function<QString(QWidget* parent, const QString& name)> askDestination = {};
    // Shares one photo. Empty: its picture goes on the clipboard and its
    // folder opens in the file manager.
    std::function<void(const QString& path)> share = {};
};

// The album sheet: a grid of thumbnails, newest first, and below it, for the
// photo the user clicked, a larger preview with buttons to save a copy
// elsewhere, share it and delete it. It follows the album: a photo kept or
// deleted shows at once.
class AlbumView final : public QWidget {
    Q_OBJECT
public:
    using Hooks = AlbumHooks;

    explicit AlbumView(PhotoAlbum& album, Hooks hooks = {}, QWidget* parent = nullptr);

    static constexpr int sheetWidth = 560;
    static constexpr int sheetHeight = 640;

    // The photo in the preview; none at first.
    const std::optional<PhotoAlbum::Item>& selected() const { return selected_; }
    void select(const std::optional<PhotoAlbum::Item>& item);
    // The save-a-copy action for `item`.
    void saveAs(const PhotoAlbum::Item& item);
    // The proposed name of a copy: "cikartma.png" for a sticker, "kart.png" for a card.
    static QString proposedName(const PhotoAlbum::Item& item);
    // The columns of the grid in `width` points.
    static int columnsFor(int width);

Q_SIGNALS:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuildGrid();
    void rebuildPreview();
    void albumChanged();

    PhotoAlbum& album_;
    Hooks hooks_;
    std::optional<PhotoAlbum::Item> selected_;
    QVBoxLayout* column_ = nullptr;
    QWidget* empty_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* grid_ = nullptr;
    QGridLayout* gridLayout_ = nullptr;
    int columns_ = 0;
    QPointer<QWidget> preview_;
};

// The sheet's window over the home window: window-modal, 560 x 640 points,
// closed by the view's close button or the window manager.
class AlbumSheet final : public QDialog {
    Q_OBJECT
public:
    AlbumSheet(PhotoAlbum& album, QWidget* parent, AlbumHooks hooks = {});
    AlbumView* view() const { return view_; }

private:
    AlbumView* view_;
};

} // namespace zovaz
