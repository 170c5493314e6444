/*
 * Builds the album sheet, whose cells and preview are deleted and made again instead of updated in
 * place. A change in the album drops a selection that is gone, then rebuilds the grid and the
 * preview; a click on a cell goes through select(), which rebuilds the preview alone. The
 * preview's buttons act on their own copy of the item: saving and sharing leave through the two
 * hooks, deletion goes to the album. The album is held by reference, so it must outlive the view.
 */
#include "app/photo/AlbumView.h"

#include "app/localisation/L10n.h"
#include "app/photo/PhotoCards.h"
#include "app/pixelkit/PixelControls.h"
#include "app/pixelkit/PixelFont.h"
#include "app/pixelkit/PixelPalette.h"
#include "app/pixelkit/PixelWidgets.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zovaz {

namespace {

Q_LOGGING_CATEGORY(albumLog, "zovaz.album")

constexpr int margin = 18;
// Serves twice: as a cell's own minimum and, with cellSpacing, in columnsFor(). The two uses must
// agree, or a row could need more width than the viewport has, and the grid has no horizontal
// scroll bar.
constexpr int cellMinWidth = 130;
constexpr int cellSpacing = 10;
constexpr int cellHeight = 150;
constexpr int gridThumb = 260;
constexpr int previewThumb = 700;
constexpr int previewHeight = 260;

SlicedBackground cellFrame() { return SlicedBackground{QRectF(1, 257, 14, 14), EdgeInsets{5, 5, 5, 5}, 3}; }
SlicedBackground previewFrame() { return SlicedBackground{QRectF(1, 273, 14, 14), EdgeInsets{5, 5, 5, 5}, 3}; }

// `image` as large as fits in `box`, its aspect ratio kept, centred.
QRectF fitted(const QSizeF& image, const QRectF& box) {
    // An image without area gives an empty rectangle, so there is nothing to scale.
    if (image.isEmpty())
        return {};
    // The tighter side decides: a 260 x 195 thumbnail in a 114 x 134 box becomes 114 x 85.5. An
    // image smaller than the box is enlarged by the same rule.
    const QSizeF s = image.scaled(box.size(), Qt::KeepAspectRatio);
    // With that box at (8, 8), the centre is (65, 75) and the picture starts at (8, 32.25).
    return QRectF(box.center() - QPointF(s.width() / 2, s.height() / 2), s);
}

// One photo of the grid: its frame, and its thumbnail 8 points inside.
class AlbumCell final : public QAbstractButton {
public:
    AlbumCell(QString path, QWidget* parent) : QAbstractButton(parent), path_(std::move(path)) {
        setObjectName(QStringLiteral("album.cell"));
        setMinimumWidth(cellMinWidth);
        setFixedHeight(cellHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
        setToolTip(QFileInfo(path_).fileName());
    }
    const QString& path() const { return path_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        cellFrame().paint(p, QRectF(rect()));
        // The cell stores only the path and asks for the thumbnail at each paint, so building the
        // grid decodes nothing here.
        const QImage thumb = albumThumbnail(path_, gridThumb);
        if (thumb.isNull())
            return; // a file that cannot be decoded: the empty frame
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(fitted(thumb.size(), QRectF(rect()).adjusted(8, 8, -8, -8)), thumb);
    }

private:
    QString path_;
};

// The preview's picture, 260 points high.
class PreviewImage final : public QWidget {
public:
    PreviewImage(QImage image, QWidget* parent) : QWidget(parent), image_(std::move(image)) {
        setObjectName(QStringLiteral("album.previewImage"));
        // The width follows from the fixed height: a 700 x 500 image gives 260 * 700 / 500 = 364.
        // The height test keeps an empty image from dividing by zero. Because the widget has the
        // image's proportions, paintEvent() can fill the whole rectangle without distortion.
        const double w = image_.height() > 0 ? previewHeight * double(image_.width()) / image_.height() : 0;
        setFixedSize(int(std::lround(w)), previewHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(QRectF(rect()), image_);
    }

private:
    QImage image_;
};

// The share button: "PAYLAS" on the cell frame, 120 x 36.
class ShareButton final : public QAbstractButton {
public:
    explicit ShareButton(QWidget* parent) : QAbstractButton(parent) {
        setObjectName(QStringLiteral("album.share"));
        // The widget is taller than the 36-point box by the press offset, which leaves a free
        // strip below the box.
        setFixedSize(120, 36 + int(PixelPressStyle::pressOffset));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QRectF box(0, 0, 120, 36);
        PixelPressStyle::paint(p, box, isDown(), [box](QPainter& q) {
            cellFrame().paint(q, box);
            PixelItem::of(PixelText(QStringLiteral("PAYLAS"), 2, PixelPalette::ink())).paintCentred(q, box);
        });
    }
};

// Blocks in a modal dialog until the user answers. A name typed without an extension gets "png",
// and a cancelled dialog gives an empty string, which saveAs() takes as no destination.
QString askWithFileDialog(QWidget* parent, const QString& name) {
    QFileDialog dialog(parent, L10n::translate(QStringLiteral("KAYDET")));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("PNG (*.png)"));
    dialog.setDefaultSuffix(QStringLiteral("png"));
    dialog.setDirectory(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    dialog.selectFile(name);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

// The clipboard gets the file's full picture, not a thumbnail. If the file cannot be decoded the
// clipboard keeps its content, and the folder is opened all the same.
void shareThroughDesktop(const QString& path) {
    const QImage image(path);
    if (QClipboard* clipboard = QGuiApplication::clipboard(); clipboard && !image.isNull())
        clipboard->setImage(image);
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

} // namespace

AlbumView::AlbumView(PhotoAlbum& album, Hooks hooks, QWidget* parent) : QWidget(parent), album_(album), hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("album"));
    // Both hooks are filled here once, so the later calls need no test for an empty function.
    if (!hooks_.askDestination)
        hooks_.askDestination = askWithFileDialog;
    if (!hooks_.share)
        hooks_.share = shareThroughDesktop;

    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(margin, margin, margin, margin);
    column_->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->addWidget(new PixelTextWidget(PixelText(QStringLiteral("ALBUM"), 3, PixelPalette::cream()), this));
    header->addStretch(1);
    auto* close = new PixelButtonWidget(QStringLiteral("KAPAT"), 120, 45, this);
    close->setObjectName(QStringLiteral("album.close"));
    connect(close, &QAbstractButton::clicked, this, &AlbumView::closeRequested);
    header->addWidget(close);
    column_->addLayout(header);

    auto* empty =
        new QLabel(L10n::translate(QStringLiteral("Henüz fotoğraf yok. Voziz penceresinden FOTO KART veya CIKARTMA'ya bas.")), this);
    empty->setObjectName(QStringLiteral("album.empty"));
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(13);
    font.setWeight(QFont::Medium);
    empty->setFont(font);
    QColor cream = PixelPalette::cream();
    cream.setAlphaF(0.85f);
    QPalette pal = empty->palette();
    pal.setColor(QPalette::WindowText, cream);
    empty->setPalette(pal);
    empty->setAlignment(Qt::AlignCenter);
    empty->setWordWrap(true);
    empty_ = empty;
    // The message and the grid have the same stretch and rebuildGrid() shows just one of them, so
    // the visible one takes all the height that the header and the preview leave.
    column_->addWidget(empty_, 1);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("album.grid"));
    scroll_->setFrameShape(QFrame::NoFrame);
    // Lets the grid widget take the viewport's width, which the expanding cells then share.
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar that is always there keeps the viewport's width independent of the number of rows, so
    // adding photos cannot change the number of columns.
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette dark = scroll_->palette();
    dark.setColor(QPalette::Window, PixelPalette::darkBrown());
    dark.setColor(QPalette::Base, PixelPalette::darkBrown());
    scroll_->setPalette(dark);
    scroll_->viewport()->setPalette(dark);
    scroll_->viewport()->setAutoFillBackground(true);
    // The columns follow the width the grid really gets.
    scroll_->viewport()->installEventFilter(this);
    // Made without a parent because setWidget() takes ownership of it. Its layout is installed
    // before that call, as QScrollArea requires.
    grid_ = new QWidget;
    grid_->setPalette(dark);
    grid_->setAutoFillBackground(true);
    gridLayout_ = new QGridLayout(grid_);
    gridLayout_->setContentsMargins(0, 0, 0, 0);
    gridLayout_->setSpacing(cellSpacing);
    // Keeps a few rows together at the top instead of spreading them over the viewport's height.
    gridLayout_->setAlignment(Qt::AlignTop);
    scroll_->setWidget(grid_);
    column_->addWidget(scroll_, 1);

    // Later changes arrive through the signal; the direct call below does the first fill.
    connect(&album_, &PhotoAlbum::changed, this, &AlbumView::albumChanged);
    albumChanged();
}

QString AlbumView::proposedName(const PhotoAlbum::Item& item) {
    return item.sticker ? QStringLiteral("cikartma.png") : QStringLiteral("kart.png");
}

// n columns need n * 130 + (n - 1) * 10 points, so one spacing is added to the width before
// dividing by 140. A width of 510 gives 520 / 140 = 3 columns; 409 gives 2. A width too small for
// one cell still gives 1, which also keeps rebuildGrid() from dividing by zero.
int AlbumView::columnsFor(int width) { return std::max(1, (width + cellSpacing) / (cellMinWidth + cellSpacing)); }

void AlbumView::albumChanged() {
    if (selected_ && !album_.items().contains(*selected_))
        selected_.reset();
    // columnsFor() never returns 0, so this defeats the early return in rebuildGrid(). Without it,
    // an album whose items changed but whose count did not would keep its old cells.
    columns_ = 0;
    rebuildGrid();
    rebuildPreview();
}

// Called for a changed album and for each resize of the viewport. If the viewport has no width
// yet, the width is worked out from the sheet: 560 less two margins of 18, less the scroll bar.
void AlbumView::rebuildGrid() {
    const bool none = album_.items().isEmpty();
    empty_->setVisible(none);
    scroll_->setVisible(!none);
    const int width = scroll_->viewport()->width() > 0 ? scroll_->viewport()->width()
                                                       : sheetWidth - 2 * margin - scroll_->verticalScrollBar()->sizeHint().width();
    const int columns = columnsFor(width);
    // A resize that leaves the column count alone, such as the preview taking height from the
    // grid, keeps the existing cells.
    if (columns == columns_ && gridLayout_->count() == album_.items().size())
        return;
    columns_ = columns;
    // takeAt() hands over the layout item but does not delete its widget, so both are deleted
    // here.
    while (QLayoutItem* it = gridLayout_->takeAt(0)) {
        delete it->widget();
        delete it;
    }
    int i = 0;
    for (const PhotoAlbum::Item& item : album_.items()) {
        auto* cell = new AlbumCell(item.url.toLocalFile(), grid_);
        connect(cell, &QAbstractButton::clicked, this, [this, item] { select(item); });
        // Fills row by row in the album's order: with 3 columns, the item at index 4 lands in row
        // 1, column 1.
        gridLayout_->addWidget(cell, i / columns, i % columns);
        ++i;
    }
    for (int c = 0; c < columns; ++c)
        gridLayout_->setColumnStretch(c, 1);
}

void AlbumView::select(const std::optional<PhotoAlbum::Item>& item) {
    selected_ = item;
    rebuildPreview();
}

void AlbumView::rebuildPreview() {
    // Deleting a null pointer is harmless, and the QPointer becomes null by itself, so nothing
    // dangles when the function returns without a selection.
    delete preview_;
    if (!selected_)
        return;
    // A copy for the button handlers, which stay tied to this photo whatever happens to selected_
    // later.
    const PhotoAlbum::Item item = *selected_;
    auto* frame = new SlicedFrameWidget(previewFrame(), this);
    frame->setObjectName(QStringLiteral("album.preview"));
    auto* v = new QVBoxLayout(frame);
    v->setContentsMargins(10, 10, 10, 10);
    v->setSpacing(8);
    // A picture that cannot be decoded is left out, but the buttons remain, so the file can still
    // be deleted.
    const QImage image = albumThumbnail(item.url.toLocalFile(), previewThumb);
    if (!image.isNull())
        v->addWidget(new PreviewImage(image, frame), 0, Qt::AlignHCenter);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addStretch(1);
    auto* save = new PixelButtonWidget(QStringLiteral("KAYDET"), 120, 45, frame);
    save->setObjectName(QStringLiteral("album.save"));
    connect(save, &QAbstractButton::clicked, this, [this, item] { saveAs(item); });
    row->addWidget(save, 0, Qt::AlignVCenter);
    auto* share = new ShareButton(frame);
    connect(share, &QAbstractButton::clicked, this, [this, item] { hooks_.share(item.url.toLocalFile()); });
    row->addWidget(share, 0, Qt::AlignVCenter);
    auto* remove = new PixelButtonWidget(QStringLiteral("SIL"), 120, 45, frame);
    remove->setObjectName(QStringLiteral("album.delete"));
    // Removing the file rebuilds this preview: the work is done after the click.
    connect(remove, &QAbstractButton::clicked, this, [this, item] {
        QMetaObject::invokeMethod(
            this,
            [this, item] {
                // The selection is cleared whatever the removal achieves, so the preview closes
                // even if the item is still in the album.
                album_.remove(item.url);
                select(std::nullopt);
            },
            Qt::QueuedConnection);
    });
    row->addWidget(remove, 0, Qt::AlignVCenter);
    row->addStretch(1);
    v->addLayout(row);
    preview_ = frame;
    column_->addWidget(frame);
}

void AlbumView::saveAs(const PhotoAlbum::Item& item) {
    const QString destination = hooks_.askDestination(this, proposedName(item));
    if (destination.isEmpty())
        return;
    // A failed copy is written to the log with its reason; the view and its selection stay as they
    // were.
    QString why;
    if (!PhotoAlbum::saveCopy(item.url.toLocalFile(), destination, &why))
        qCWarning(albumLog) << "no copy saved at" << destination << why;
}

void AlbumView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), PixelPalette::darkBrown());
}

// The event is only observed: passing it to the base class lets the viewport handle its own resize
// too.
bool AlbumView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize)
        rebuildGrid();
    return QWidget::eventFilter(watched, event);
}

// ---- the sheet's window

AlbumSheet::AlbumSheet(PhotoAlbum& album, QWidget* parent, AlbumView::Hooks hooks)
    : QDialog(parent), view_(new AlbumView(album, std::move(hooks), this)) {
    setObjectName(QStringLiteral("albumSheet"));
    setWindowTitle(L10n::translate(QStringLiteral("ALBUM")));
    setWindowModality(Qt::WindowModal);
    setFixedSize(AlbumView::sheetWidth, AlbumView::sheetHeight);
    // The view fills the window without margins, so the view's own painting is the whole
    // background.
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(view_);
    connect(view_, &AlbumView::closeRequested, this, &QDialog::accept);
}

} // namespace zovaz
