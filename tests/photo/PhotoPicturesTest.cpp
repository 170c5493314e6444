/*
 * Checks the sticker and the photo card in two ways. The first tests render them directly and
 * measure pixels and rectangles; the PhotoDeskTest ones go through the cat, so that a capture is
 * rendered, kept in a temporary album, copied to a recorded clipboard and announced in a bubble.
 * OverlayStage supplies the cat, its profile, a clock that moves only when told to, and a
 * scheduler that has to be run after the clock has moved before delayed work happens. The
 * language, the rare photo taker and the paint observer are shared by the whole process, so the
 * fixture or a guard object puts them back.
 */
#include "tools/zovaz-render/OverlayStage.h"

#include "app/activities/Moments.h"
#include "app/art/Skins.h"
#include "app/art/SpriteImages.h"
#include "app/life/Companion.h"
#include "app/localisation/L10n.h"
#include "app/model/StripLayout.h"
#include "app/photo/CatPhoto.h"
#include "app/photo/PhotoAlbum.h"
#include "app/photo/PhotoCards.h"
#include "app/pixelkit/PixelFont.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace zovaz;

namespace {

// The strip is remapped for the sheet before its frames are cut. A sheet without frames gives a
// null image, which callers have to check before measuring it.
QImage sitFrame(const QString& sheet) {
    const QList<QImage> frames = spriteFrames(remapAnimForSkin(catStrip(QStringLiteral("sit"), 6), sheet), sheet);
    return frames.isEmpty() ? QImage() : frames.first();
}

// The box of the pixels that are not transparent.
QRect opaqueBox(const QImage& img) {
    // Starts as a null rectangle, which a union ignores, so the first opaque pixel sets the box. A
    // fully transparent image gives back the null rectangle.
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) > 0)
                box |= QRect(x, y, 1, 1);
    return box;
}

// The tolerance holds for each colour channel by itself, and alpha is not compared, so
// transparency needs its own check.
bool near(QRgb a, QColor b, int tolerance = 3) {
    return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance &&
           std::abs(qBlue(a) - b.blue()) <= tolerance;
}

// Where offscreen renders go when $ZOVAZ_PHOTO_RENDERS names a folder.
void keepRender(const QString& name, const QImage& image) {
    const QString dir = qEnvironmentVariable("ZOVAZ_PHOTO_RENDERS");
    if (!dir.isEmpty() && QDir().mkpath(dir))
        image.save(dir + QLatin1Char('/') + name);
}

} // namespace

TEST(PhotoPictures, TheStickerIsTheCatAt512PointsInsideATwentyPointWhiteOutline) {
    OverlayStage stage;
    for (const QString& sheet : {QStringLiteral("zovaz"), skinForId(QStringLiteral("kit_blue")).sheet}) {
        const QImage cat = sitFrame(sheet);
        ASSERT_FALSE(cat.isNull()) << sheet.toStdString();
        const auto r = renderSticker(cat);
        ASSERT_TRUE(r) << sheet.toStdString();
        EXPECT_EQ(r->image.size(), QSize(600, 600));
        // The PNG bytes are decoded again, because they are a separate result from the image and
        // are what ends up in a file.
        EXPECT_EQ(QImage::fromData(r->png, "PNG").size(), QSize(600, 600));
        EXPECT_EQ(qAlpha(r->image.pixel(0, 0)), 0) << "a transparent square";

        // The cat's own pixels at 512 / its width, centred; the outline 20 points beyond.
        const double s = 512.0 / cat.width();
        // The frame may have empty margins, so the outline is measured from the cat's opaque box,
        // scaled into the 600-point square. For example, a frame 32 pixels wide has a scale of 16
        // and starts at x = 44; if its opaque part begins at pixel 4, it is drawn from 44 + 64 =
        // 108, and the outline should begin at 88.
        const QRect catBox = opaqueBox(cat);
        const QRectF drawn((600 - 512) / 2.0 + catBox.x() * s, (600 - cat.height() * s) / 2 + catBox.y() * s, catBox.width() * s,
                           catBox.height() * s);
        const QRect sticker = opaqueBox(r->image);
        EXPECT_NEAR(sticker.left(), drawn.left() - 20, 1) << sheet.toStdString();
        // QRect::right() is the last pixel inside the box, one less than the edge that
        // QRectF::right() gives, hence the + 1.
        EXPECT_NEAR(sticker.right() + 1, drawn.right() + 20, 1) << sheet.toStdString();
        EXPECT_NEAR(sticker.top(), drawn.top() - 20, 1) << sheet.toStdString();
        // Just outside the cat's leftmost pixels: the white outline.
        const int y = int(drawn.center().y());
        // Walks in from the left edge at the cat's middle height until something is drawn.
        int left = 0;
        while (left < 600 && qAlpha(r->image.pixel(left, y)) == 0)
            ++left;
        // Two pixels further in lies past the softened rim but still well inside the 20-point
        // outline, so the colour is pure white.
        EXPECT_TRUE(near(r->image.pixel(left + 2, y), Qt::white)) << sheet.toStdString();
        keepRender(QStringLiteral("sticker-%1.png").arg(sheet), r->image);
    }
}

TEST(PhotoPictures, TheCardStacksWatermarkCatsFloorCaptionAndDate) {
    OverlayStage stage;
    const QImage cat = sitFrame(QStringLiteral("zovaz"));
    const QImage kitten = sitFrame(skinForId(QStringLiteral("kit_pink")).sheet);
    ASSERT_FALSE(cat.isNull());
    ASSERT_FALSE(kitten.isNull());

    PhotoCardView one{{cat}, QStringLiteral("ZOVAZ DOCKTA UYUYOR"), photoDateText(1700000000)};
    // The layout is asked for directly, without painting, so the numbers below are exact card
    // coordinates. 540 is the middle of the card's 1080.
    const QList<QRectF> single = one.catRects();
    ASSERT_EQ(single.size(), 1);
    EXPECT_DOUBLE_EQ(single[0].width(), 560);
    EXPECT_DOUBLE_EQ(single[0].center().x(), 540);

    PhotoCardView two = one;
    two.cats.append(kitten);
    const QList<QRectF> pair = two.catRects();
    ASSERT_EQ(pair.size(), 2);
    // Two cats are drawn at four fifths of the single width: 448 + 30 + 448 = 926 points, which
    // leaves (1080 - 926) / 2 = 77 on either side.
    EXPECT_DOUBLE_EQ(pair[0].width(), 448);
    EXPECT_DOUBLE_EQ(pair[1].width(), 448);
    EXPECT_DOUBLE_EQ(pair[1].left() - pair[0].right(), 30);
    // Both cats stand on one floor line, and it is the same line as for a single cat, although the
    // drawings are smaller.
    EXPECT_DOUBLE_EQ(pair[0].bottom(), pair[1].bottom());
    EXPECT_DOUBLE_EQ(pair[0].bottom(), single[0].bottom());
    EXPECT_NEAR((pair[0].left() + pair[1].right()) / 2, 540, 1e-9);

    const auto r = renderPhotoCard(two);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->image.size(), QSize(1080, 1350));
    EXPECT_EQ(QImage::fromData(r->png, "PNG").size(), QSize(1080, 1350));
    // Two pixels in from the left edge only the background is expected: a light colour in the
    // first row and a darker one in the last. As bytes the upper one is about (255, 235, 204), and
    // the tolerance takes up the rounding.
    EXPECT_TRUE(near(r->image.pixel(2, 0), QColor::fromRgbF(1.0f, 0.92f, 0.80f)));
    EXPECT_TRUE(near(r->image.pixel(2, 1349), QColor::fromRgbF(0.98f, 0.74f, 0.68f)));
    EXPECT_EQ(qAlpha(r->image.pixel(540, 675)), 255);
    // The watermark's pixel text 110 points from the top, in brown.
    bool brown = false;
    // Searches a band 480 pixels wide and 42 high instead of one spot, since which pixels a letter
    // fills depends on the font. Both loops stop at the first match.
    for (int x = 300; x < 780 && !brown; ++x)
        for (int y = 110; y < 152 && !brown; ++y)
            brown = near(r->image.pixel(x, y), QColor(0x7E, 0x6C, 0x55), 6);
    EXPECT_TRUE(brown);
}

TEST(PhotoPictures, TheFramePickFollowsTheClock) {
    OverlayStage stage;
    const SpriteAnim sit = catStrip(QStringLiteral("sit"), 6);
    const QList<QImage> frames = spriteFrames(sit, QStringLiteral("zovaz"));
    ASSERT_EQ(frames.size(), 6);
    const double epoch2001 = 978307200;
    // Six frames a second make a loop of one second, so whole seconds drop out and the fraction
    // picks the frame: 2.5 / 6 falls in the middle of frame 2 and 5.9 / 6 near the end of frame 5.
    // Staying off the frame borders keeps rounding in such large times from choosing a neighbour.
    EXPECT_EQ(currentFrameImage(sit, QStringLiteral("zovaz"), epoch2001 + 100 + 2.5 / 6), frames[2]);
    EXPECT_EQ(currentFrameImage(sit, QStringLiteral("zovaz"), epoch2001 + 1 + 5.9 / 6), frames[5]);
    // An unknown sheet gives a null image, which callers have to expect.
    EXPECT_TRUE(currentFrameImage(sit, QStringLiteral("no_such_sheet"), epoch2001).isNull());
}

// ---- taking photos into an album in a temporary home

namespace {

// `cat` refers into `stage`, and the album and the desk's two functions use the stage, the album
// and the clipboard list. The order of the members therefore matters: `stage` has to be built
// before them and destroyed after them.
struct PhotoDeskTest : ::testing::Test {
    QTemporaryDir home;
    OverlayStage stage;
    CatBrain& cat = *stage.cat;
    std::unique_ptr<PhotoAlbum> album;
    QList<QImage> clipboard;
    std::unique_ptr<PhotoDesk> desk;

    void SetUp() override {
        // The expected bubble texts are Turkish, and another test may have left a different
        // language set.
        L10n::setLanguage(L10n::Lang::tr);
        album = std::make_unique<PhotoAlbum>(home.filePath(QStringLiteral("Pictures/Zovozer/Album")), stage.clock);
        desk =
            std::make_unique<PhotoDesk>(PhotoDesk{[this]() -> PhotoAlbum& { return *album; }, [this](const QImage& i) { clipboard << i; }});
        // A fixed place and state, because the tests compare the position of the camera effect
        // with it.
        cat.x = 300;
        cat.setState(CatState::sitting, 0);
    }
    void TearDown() override {
        // The taker is global and may hold references to this fixture's desk or to a test's local
        // variable. It is removed here, which also happens when an assertion has ended the test
        // early.
        setRarePhotoTaker({});
        L10n::setLanguage(L10n::Lang::tr);
    }
    QStringList files() const { return QDir(album->dir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name); }
    int cameraEffects() const {
        int n = 0;
        for (const Effect& e : cat.effects())
            n += e.emoji == QStringLiteral("📸");
        return n;
    }
};

} // namespace

TEST_F(PhotoDeskTest, APhotoCardGoesToTheAlbumAndTheClipboardAndTheCatSaysSo) {
    stage.profile->setCompanionID(QStringLiteral("kit_green"));
    captureCatPhoto(cat, false, false, std::nullopt, *desk);
    // The clock stands still during the capture, so the name can be worked out afterwards and
    // still match to the millisecond.
    const QString name = albumFileName(false, stage.clock.now());
    EXPECT_EQ(files(), QStringList{name});
    ASSERT_EQ(album->items().size(), 1);
    EXPECT_FALSE(album->items()[0].sticker);
    const QImage saved(QDir(album->dir()).filePath(name));
    EXPECT_EQ(saved.size(), QSize(1080, 1350));
    ASSERT_EQ(clipboard.size(), 1);
    EXPECT_EQ(clipboard[0].size(), QSize(1080, 1350));
    EXPECT_EQ(cat.bubble(), std::optional<QString>(QStringLiteral("ALBUME EKLENDI!")));
    // A success stays up for 4 seconds; the failure message in a later test gets 3.
    EXPECT_DOUBLE_EQ(cat.play.bubbleUntil, stage.clock.now() + 4);
    ASSERT_EQ(cameraEffects(), 1);
    const Effect& e = cat.effects().back();
    // The effect starts at the cat's own x, set to 300 in SetUp.
    EXPECT_DOUBLE_EQ(e.x, 300);
    EXPECT_DOUBLE_EQ(e.startY, -110);
    EXPECT_DOUBLE_EQ(e.size, 36);

    stage.clock.advance(1);
    captureCatPhoto(cat, true, false, std::nullopt, *desk);
    ASSERT_EQ(album->items().size(), 2);
    // Either place will do: the list is sorted by the files' real times, which the test clock does
    // not control, and two quick writes may share a stamp.
    EXPECT_TRUE(album->items()[0].sticker || album->items()[1].sticker);
    ASSERT_EQ(clipboard.size(), 2);
    EXPECT_EQ(clipboard[1].size(), QSize(600, 600));
}

TEST_F(PhotoDeskTest, ARareMomentAddsOnePngAndLeavesTheClipboardAlone) {
    // The cat only reports the moment; without this call no one would take the picture.
    installRarePhotos(*desk);
    cat.captureRareMoment(QStringLiteral("NADIR AN"));
    EXPECT_TRUE(files().isEmpty()) << "taken 0.7 s later";
    stage.clock.advance(0.7);
    // Moving the clock makes the delayed capture due, and advancing the scheduler by zero then
    // runs it.
    stage.scheduler.advance(0);
    cat.captureRareMoment(QStringLiteral("NADIR AN")); // too soon for another
    // One more second is longer than the 0.7 s delay, so if the second request had been accepted,
    // its photo would exist by now and the counts below would be 2.
    stage.clock.advance(1);
    stage.scheduler.advance(0);
    EXPECT_EQ(files().size(), 1);
    EXPECT_EQ(album->items().size(), 1);
    EXPECT_TRUE(clipboard.isEmpty());
    EXPECT_EQ(cat.bubble(), std::optional<QString>(QStringLiteral("NADIR AN! ALBUME EKLENDI")));
    EXPECT_EQ(cameraEffects(), 1);
}

TEST_F(PhotoDeskTest, APhotoThatCannotBeKeptIsNotAnnounced) {
    enum class Fault { fileInPlaceOfTheFolder, writeCutShort, readOnlyFolder };
    for (const Fault fault : {Fault::fileInPlaceOfTheFolder, Fault::writeCutShort, Fault::readOnlyFolder}) {
        SCOPED_TRACE(int(fault));
        // The round before may have left a folder or a plain file at this path. The first call
        // clears the one and the second the other, so each fault starts from an empty folder.
        QDir(album->dir()).removeRecursively();
        QFile::remove(album->dir());
        QDir().mkpath(album->dir());
        // Without this, a bubble, an effect or a clipboard image from an earlier round could be
        // taken for a result of this one.
        clipboard.clear();
        cat.effects = {};
        cat.bubble = std::nullopt;
        rlimit old{};
        ::getrlimit(RLIMIT_FSIZE, &old);
        // Ignored in every round, though only the lowered limit can raise it: its default action
        // would end the whole test program instead of failing one write.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        switch (fault) {
        case Fault::fileInPlaceOfTheFolder: {
            QDir(album->dir()).removeRecursively();
            QFile f(album->dir());
            // Opening for writing creates an empty file where the folder was, so no path below it
            // can exist.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            break;
        }
        case Fault::writeCutShort: { // a disk that fills up halfway through the photo
            rlimit small = old;
            // A card of 1080 x 1350 pixels is expected to need more than these 4096 bytes, so its
            // write stops partway.
            small.rlim_cur = 4096;
            ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
            break;
        }
        case Fault::readOnlyFolder:
            if (::geteuid() == 0)
                continue; // the owner of everything writes into read-only folders too
            QFile::setPermissions(album->dir(), QFile::ReadOwner | QFile::ExeOwner);
            break;
        }
        captureCatPhoto(cat, false, false, QStringLiteral("ZOVAZ"), *desk);
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        // Gives back the write permission taken by the last fault, before the folder is listed and
        // the temporary home is cleared.
        QFile::setPermissions(album->dir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        EXPECT_EQ(cat.bubble(), std::optional<QString>(QStringLiteral("FOTO ALINAMADI")));
        EXPECT_DOUBLE_EQ(cat.play.bubbleUntil, stage.clock.now() + 3);
        // The image could have been copied even though the file failed, but a capture counts as a
        // whole: no file means no clipboard image, no camera effect and no entry in the list.
        EXPECT_TRUE(clipboard.isEmpty());
        EXPECT_EQ(cameraEffects(), 0);
        EXPECT_TRUE(album->items().isEmpty());
        // With the first fault a plain file stands here, so there is no folder to list. For the
        // others the folder must hold no partial file.
        if (QFileInfo(album->dir()).isDir()) {
            EXPECT_TRUE(files().isEmpty()) << files().join(' ').toStdString();
        }
    }
}

// Offscreen renders of a fixture moment in three languages, for looking at:
// ZOVAZ_PHOTO_RENDERS=/tmp/photos ctest -R test_photo_pictures
TEST_F(PhotoDeskTest, RendersInThreeLanguages) {
    // The rendering is tested on every run; the environment variable only decides whether the
    // pictures are written out.
    stage.profile->setCompanionID(QStringLiteral("kit_orange"));
    cat.setState(CatState::sleeping, 0);
    // The frames do not depend on the language, so they are picked once. The caption does, and is
    // read again inside the loop after each switch.
    const QImage me = currentFrameImage(cat.animationName(), currentSkin().sheet, stage.clock.now());
    const QImage kitten =
        currentFrameImage(companionAnim(Companion::Mode::sit), skinForId(QStringLiteral("kit_orange")).sheet, stage.clock.now());
    ASSERT_FALSE(me.isNull());
    ASSERT_FALSE(kitten.isNull());
    for (const auto& [lang, code] : {std::pair{L10n::Lang::tr, "tr"}, std::pair{L10n::Lang::en, "en"}, std::pair{L10n::Lang::zh, "zh"}}) {
        L10n::setLanguage(lang);
        const auto card = renderPhotoCard({{me, kitten}, cat.activityCaption(), photoDateText(stage.clock.now())});
        const auto sticker = renderSticker(me);
        ASSERT_TRUE(card && sticker);
        keepRender(QStringLiteral("card-%1.png").arg(QLatin1String(code)), card->image);
        keepRender(QStringLiteral("sticker-%1.png").arg(QLatin1String(code)), sticker->image);
    }
}

namespace {

// The texts a card draws, with where their ink lies.
struct TextInk final : PaintObserver {
    struct Drawn {
        QString shown;
        QRectF ink;
    };
    QList<Drawn> drawn;
    // The observer lives exactly as long as this object, so it has to be created before the card
    // is painted. There is one place for an observer, and the destructor empties it instead of
    // bringing an earlier one back, so two of these must not overlap.
    TextInk() { PaintObserver::install(this); }
    ~TextInk() override { PaintObserver::install(nullptr); }
    void text(const QString& shown, const QRectF& ink, const QRectF&) override { drawn << Drawn{shown, ink}; }
    // Frames are of no interest here, as only the reach of the text is checked.
    void frame(const QRectF&, const QRectF&) override {}
};

// How much ink each column of a label holds, drawn black on white from x = 0.
QList<int> inkColumns(const PixelText& label) {
    // Leaves 8 spare pixels on the right. The label is painted two scale units down in an image
    // twelve units high, so marks above and below the letters have room.
    QImage img(int(std::ceil(label.size().width())) + 8, int(label.scale() * 12), QImage::Format_ARGB32);
    img.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter p(&img);
        // The label's own colour is replaced by black, so that two labels of different colours can
        // still be compared.
        label.withColor(Qt::black).paint(p, QPointF(0, label.scale() * 2));
    }
    QList<int> columns;
    for (int x = 0; x < img.width(); ++x) {
        int dark = 0;
        // White adds 0 and full black 255, so softened edges count in part.
        for (int y = 0; y < img.height(); ++y)
            dark += 255 - qGray(img.pixel(x, y));
        columns << dark;
    }
    // Empty columns on the right are dropped, which makes the list end with the last ink. Those on
    // the left stay, because callers compare two labels column by column from x = 0.
    while (!columns.isEmpty() && columns.constLast() == 0)
        columns.removeLast();
    return columns;
}

} // namespace

// The rare moment's caption on the card: inside the card whatever the name and
// the language, and the name where the sentence puts it, first, even when it is
// written from right to left.
TEST_F(PhotoDeskTest, TheCaptionStaysOnTheCardWithTheNameInItsPlace) {
    QString caption;
    // Takes the place of a real photo taker: it stores the text meant for the card and renders
    // nothing, so the card can be built and inspected below.
    setRarePhotoTaker([&caption](CatBrain&, const QString& text) { caption = text; });
    const QImage me = currentFrameImage(cat.animationName(), currentSkin().sheet, stage.clock.now());
    ASSERT_FALSE(me.isNull());
    // A name of wide letters to strain the width, one written from right to left, and one with a
    // space and a digit.
    const QString names[] = {QStringLiteral("WWWWWWMMMM"), QString::fromUtf8("قطتي"), QStringLiteral("MIA 2")};
    for (const L10n::Lang lang : {L10n::Lang::tr, L10n::Lang::en, L10n::Lang::es, L10n::Lang::fr, L10n::Lang::zh, L10n::Lang::hi}) {
        L10n::setLanguage(lang);
        for (const QString& name : names) {
            const std::string what = (L10n::rawValue(lang) + QLatin1Char(' ') + name).toStdString();
            stage.profile->setName(name);
            // The empty moment chooses the other source of captions, the cat's ordinary activity
            // text while it sleeps.
            for (const QString& moment : {QStringLiteral("DOGUM GUNUNU KUTLUYOR"), QString()}) {
                if (moment.isEmpty()) {
                    cat.setState(CatState::sleeping, 0);
                    caption = cat.activityCaption();
                } else {
                    stage.clock.advance(121); // past the last rare moment's two minutes
                    cat.captureRareMoment(moment);
                    // The taker is called after a delay, so the caption is filled in only once the
                    // clock has passed it and the scheduler has run.
                    stage.clock.advance(1);
                    stage.scheduler.advance(0);
                }
                // This also catches a taker that was not called: the caption would still hold the
                // name from an earlier round, or nothing. Where the name stands is checked further
                // down, by its pixels.
                ASSERT_TRUE(caption.contains(name)) << what;
                const PhotoCardView card{{me}, caption, photoDateText(stage.clock.now())};
                TextInk ink;
                // The picture's content is never looked at. Painting serves to make the card
                // report its texts to `ink`.
                QImage picture(PhotoCardView::width, PhotoCardView::height, QImage::Format_ARGB32_Premultiplied);
                QPainter painter(&picture);
                card.paint(painter);
                painter.end();
                // Asks the card for the lines it breaks the caption into, so the comparison below
                // uses its real text and scale.
                const PhotoCardView::CaptionLines lines = card.captionLines();
                ASSERT_FALSE(lines.lines.isEmpty()) << what;
                EXPECT_LE(lines.lines.size(), 2) << what;
                // Covers every text reported while painting, not the caption alone, with one point
                // of play at either margin. It has to come before inkColumns(), which paints more
                // text while the same observer is installed.
                for (const auto& d : ink.drawn) {
                    EXPECT_GE(d.ink.left(), PhotoCardView::captionMargin - 1) << what << " " << d.shown.toStdString();
                    EXPECT_LE(d.ink.right(), PhotoCardView::width - PhotoCardView::captionMargin + 1)
                        << what << " " << d.shown.toStdString();
                }
                // The first line opens with the name: its left columns are the
                // name's own, drawn alone at the same size.
                const PixelText& first = lines.lines.first();
                // In the same font: a right-to-left mark after the name sends it
                // to the system font, as a line holding other scripts goes.
                const auto systemFont = [](const QString& t) {
                    return hasNonLatinScript(t) || std::any_of(t.begin(), t.end(), [](QChar c) {
                               return c.direction() == QChar::DirR || c.direction() == QChar::DirAL;
                           });
                };
                // If "MIA 2" opens a line that also holds Hindi letters, the line goes to the
                // system font while the bare name would not, and their columns could not match.
                // The added mark is invisible and leaves no ink. A name in Arabic letters needs no
                // mark.
                const QString alonePrinted = systemFont(first.text()) && !systemFont(name) ? name + QChar(0x200F) : name;
                const QList<int> alone = inkColumns(PixelText::verbatim(alonePrinted, first.scale(), Qt::black));
                const QList<int> line = inkColumns(first);
                // The loop below reads the line at each of the name's columns, so a shorter line
                // has to end the test here.
                ASSERT_GE(line.size(), alone.size()) << what;
                // Adds up how far the columns differ and how much ink the name has. With 50000
                // units of ink the difference must stay below 5000; that allows for small shifts
                // in the softened edges, while other letters in the name's place would differ far
                // more.
                int differ = 0, total = 0;
                for (qsizetype x = 0; x < alone.size(); ++x) {
                    differ += std::abs(line[x] - alone[x]);
                    total += alone[x];
                }
                EXPECT_LT(differ, total / 10) << what << ": the name is not at the start of \"" << first.text().toStdString() << "\"";
            }
        }
    }
}
