/*
 * Drives the album sheet through its own widgets, found by object name, on top of a real
 * PhotoAlbum in a temporary home. The save dialog and the share action are replaced by two hooks:
 * one records the proposed name and returns the path the test has put in `answer`, the other
 * records the path it is given. A test keeps photos, calls open(), clicks a cell to select a photo
 * and then clicks the preview's buttons, with the event loop run after each step so that the
 * widgets catch up. The last two tests need no sheet and check the column count and the thumbnail
 * cache.
 */
#include "app/photo/AlbumView.h"

#include "app/photo/PhotoCards.h"
#include "app/pixelkit/PixelWidgets.h"
#include "platform/core/Clock.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zovaz;

namespace {

QByteArray png(QSize size, QColor colour) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Members are destroyed in reverse order, so the view goes before the album and the lists that its
// hooks write to. Keep `view` last and `home` first.
struct AlbumSheetTest : ::testing::Test {
    QTemporaryDir home;
    ManualClock clock{4'000'000'000.0};
    PhotoAlbum album{home.filePath(QStringLiteral("Pictures/Zovozer/Album")), clock};
    QStringList asked; // the names the save dialog proposed
    QString answer;    // where the user saves; empty: cancelled
    QStringList shared;
    std::unique_ptr<AlbumView> view;

    // The hooks capture the fixture, so a test may change `answer` between clicks without opening
    // the sheet again.
    void open() {
        view = std::make_unique<AlbumView>(album, AlbumHooks{[this](QWidget*, const QString& name) {
                                                                 asked << name;
                                                                 return answer;
                                                             },
                                                             [this](const QString& path) { shared << path; }});
        view->resize(AlbumView::sheetWidth, AlbumView::sheetHeight);
        view->show();
        QApplication::processEvents();
    }
    QList<QAbstractButton*> cells() const { return view->findChildren<QAbstractButton*>(QStringLiteral("album.cell")); }
    // A failed ASSERT here leaves this helper but not the calling test, which goes on after a
    // missing button has been reported.
    void click(const QString& name) {
        auto* b = view->findChild<QAbstractButton*>(name);
        ASSERT_TRUE(b) << name.toStdString();
        b->click();
        QApplication::processEvents();
    }
};

} // namespace

TEST_F(AlbumSheetTest, AnEmptyAlbumSaysHowToTakeAPhoto) {
    open();
    EXPECT_TRUE(view->findChild<QWidget*>(QStringLiteral("album.empty"))->isVisible());
    EXPECT_FALSE(view->findChild<QWidget*>(QStringLiteral("album.grid"))->isVisible());
    EXPECT_TRUE(cells().isEmpty());
    // The preview is tested for existence, not visibility: no such widget is made until a photo is
    // selected.
    EXPECT_FALSE(view->findChild<QWidget*>(QStringLiteral("album.preview")));

    // A photo kept while the sheet is open shows at once.
    ASSERT_TRUE(album.keep(QStringLiteral("k-1.png"), png({108, 135}, Qt::red)));
    QApplication::processEvents();
    EXPECT_FALSE(view->findChild<QWidget*>(QStringLiteral("album.empty"))->isVisible());
    EXPECT_EQ(cells().size(), 1);
}

TEST_F(AlbumSheetTest, ThePreviewSavesACopyUnderTheProposedNameAndSharesTheFile) {
    ASSERT_TRUE(album.keep(QStringLiteral("s-1.png"), png({60, 60}, Qt::blue)));
    ASSERT_TRUE(album.keep(QStringLiteral("k-2.png"), png({108, 135}, Qt::green)));
    open();
    ASSERT_EQ(cells().size(), 2);
    // The list of cells is taken once, so the cell widgets must outlive a change of selection.
    for (QAbstractButton* cell : cells()) {
        cell->click();
        QApplication::processEvents();
        ASSERT_TRUE(view->selected());
        answer.clear(); // cancelled: nothing happens
        click(QStringLiteral("album.save"));
    }
    // The name is proposed before the user decides, so cancelled saves are recorded too. The order
    // of the two names is left open.
    EXPECT_EQ(asked.size(), 2);
    EXPECT_TRUE(asked.contains("cikartma.png"));
    EXPECT_TRUE(asked.contains("kart.png"));

    // Saved over an older file elsewhere: replaced.
    const QString photo = view->selected()->url.toLocalFile();
    answer = home.filePath(QStringLiteral("copy.png"));
    QFile old(answer);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("older");
    // Closing flushes the old bytes to disk, so the save really meets a file with content.
    old.close();
    click(QStringLiteral("album.save"));
    EXPECT_EQ(readFile(answer), readFile(photo));

    // Saved onto the photo itself (or a link to it): the photo stays.
    const QByteArray before = readFile(photo);
    const QString link = home.filePath(QStringLiteral("link.png"));
    // On Unix this makes a symbolic link. Emptying or removing the destination before reading the
    // source would destroy the photo in both rounds.
    ASSERT_TRUE(QFile::link(photo, link));
    for (const QString& onto : {photo, link}) {
        answer = onto;
        click(QStringLiteral("album.save"));
        EXPECT_EQ(readFile(photo), before) << onto.toStdString();
    }
    EXPECT_EQ(album.items().size(), 2);

    click(QStringLiteral("album.share"));
    // One entry, and it is the album's own file: saving never calls the share hook, and sharing
    // does not pass on the copy.
    EXPECT_EQ(shared, QStringList{photo});
}

TEST_F(AlbumSheetTest, ThePreviewShowsThePictureTwoHundredSixtyHigh) {
    ASSERT_TRUE(album.keep(QStringLiteral("k-1.png"), png({1080, 1350}, Qt::yellow)));
    QFile broken(QDir(album.dir()).filePath(QStringLiteral("k-0.png")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    // The broken file was written behind the album's back, so the folder has to be read again
    // before the sheet can list it.
    album.load();
    open();
    ASSERT_EQ(cells().size(), 2);
    for (QAbstractButton* cell : cells()) {
        cell->click();
        QApplication::processEvents();
        const bool decodable = view->selected()->url.fileName() == "k-1.png";
        QWidget* image = view->findChild<QWidget*>(QStringLiteral("album.previewImage"));
        EXPECT_EQ(bool(image), decodable);
        if (image) {
            // 1080 x 1350 scaled to a height of 260 gives a width of 1080 * 260 / 1350 = 208.
            EXPECT_EQ(image->size(), QSize(208, 260));
        }
        // A file that cannot be decoded can still be selected and offers its delete button.
        EXPECT_TRUE(view->findChild<QWidget*>(QStringLiteral("album.delete")));
    }
    // Paints every cell, the broken one as its empty frame; kept for looking
    // at when $ZOVAZ_PHOTO_RENDERS names a folder.
    const QPixmap sheet = view->grab();
    if (const QString out = qEnvironmentVariable("ZOVAZ_PHOTO_RENDERS"); !out.isEmpty() && QDir().mkpath(out))
        sheet.save(out + QStringLiteral("/album-sheet.png"));
}

TEST(AlbumGrid, AsManyColumnsAsFitAt130PointsTenApart) {
    // n columns need 130n + 10(n - 1) points: 270 for two, 410 for three, 550 for four. So 269
    // still gives one and 524 gives three. Below 130 the answer stays at one, even for a width of
    // 0.
    const struct { int width, columns; } cases[] = {{0, 1}, {129, 1}, {270, 2}, {269, 1}, {524, 3}, {550, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(AlbumView::columnsFor(c.width), c.columns) << c.width;
}

TEST(AlbumThumbnails, AreDecodedOncePerFileAndSizeAndKeptAfterTheFileIsGone) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("k-1.png"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(png({1080, 1350}, Qt::magenta));
    f.close();
    const QImage small = albumThumbnail(path, 260);
    EXPECT_EQ(small.size(), QSize(208, 260));
    EXPECT_EQ(albumThumbnail(path, 700).size(), QSize(560, 700));
    QFile::remove(path);
    EXPECT_EQ(albumThumbnail(path, 260), small);
    // This height was never asked for while the file existed, so there is nothing cached and
    // nothing left to decode.
    EXPECT_TRUE(albumThumbnail(path, 100).isNull());
}
