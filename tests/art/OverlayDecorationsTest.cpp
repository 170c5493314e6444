#include "app/art/OverlayDecorations.h"
#include "tests/support/PixelRuns.h"

#include "app/activities/DreamBubble.h"
#include "app/localisation/L10n.h"
#include "app/pixelkit/PixelFont.h"
#include "app/pixelkit/PixelPalette.h"
#include "app/pixelkit/PixelSprites.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <QSet>

#include <set>

using namespace zovaz;
using zovaz::test::runsOf;

namespace {

Effect effect(const QString& text, double size) {
    Effect e;
    e.id = QStringLiteral("e");
    e.emoji = text;
    e.x = 200;
    e.born = 1000;
    e.startY = -110;
    e.rise = 40;
    e.life = 2;
    e.size = size;
    return e;
}

// A bubble text that takes three lines in a card 300 points wide, with marks
// above and below its rows.
QString wrappedText() { return QStringLiteral("Dock bulunamadı: Plank'ı başlatırsan üstüne çıkarım."); }

QSizeF sprite(const char* name, qreal px) { return PXView{QString::fromLatin1(name), px, false, 5}.size(); }
QSizeF text(const char* t, qreal scale) { return PixelText(QString::fromUtf8(t), scale, Qt::white).size(); }

// Paints into a transparent image whose origin is the Dock line at its bottom-left.
QImage ground(int w, int h, const std::function<void(QPainter&)>& paint) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.translate(0, h);
    paint(p);
    return img;
}

int opaquePixels(const QImage& img, const QRect& inside = QRect()) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) > 0 && (inside.isNull() || inside.contains(x, y)))
                ++n;
    return n;
}

} // namespace

TEST(EffectGlyph, PicksSpritePixelTextEmojiDreamOrRow) {
    L10n::setLanguage(L10n::Lang::tr);
    struct Case {
        const char* what;
        QString emoji;
        double size;
        QSizeF expected;
    };
    const QSizeF abc3 = text("ABC", 2), plus3 = text("+5", 2);
    const Case cases[] = {
        {"sprite at 22", QStringLiteral("⭐"), 22, sprite("star", 2)},
        {"sprite with selector", QStringLiteral("❤️"), 33, sprite("heart", 3)},
        {"sprite at 16 keeps 2", QStringLiteral("⭐"), 16, sprite("star", 2)},
        {"plus and digit in pixel text", QStringLiteral("+5"), 22, text("+5", 1)},
        {"letters at 33 use scale 2", QStringLiteral("ABC"), 33, abc3},
        {"two words in a row", QStringLiteral("ABC +5"), 33, QSizeF(abc3.width() + 3 + plus3.width(), abc3.height())},
        {"leading space, one word", QStringLiteral(" ABC"), 33, abc3},
        {"dream of a fish", QStringLiteral("💭|🐟"), 30, DreamBubble{QStringLiteral("🐟")}.size()},
        {"empty dream", QStringLiteral("💭|"), 30, DreamBubble{QString()}.size()},
        {"emoji without sprite", QStringLiteral("🦄"), 30, emojiSize(QStringLiteral("🦄"), 30, true)},
    };
    for (const Case& c : cases) {
        const QSizeF got = EffectView{effect(c.emoji, c.size)}.glyphSize();
        EXPECT_NEAR(got.width(), c.expected.width(), 1e-6) << c.what;
        EXPECT_NEAR(got.height(), c.expected.height(), 1e-6) << c.what;
    }
}

TEST(EffectView, RisesThenFades) {
    const EffectView v{effect(QStringLiteral("⭐"), 22)};
    EXPECT_EQ(v.box(1000), QRectF(180, -150, 40, 40));
    EXPECT_NEAR(v.box(1000.3).top(), -150 - 30, 1e-9);
    EXPECT_NEAR(v.box(1001).top(), -190, 1e-9);
    // fully drawn in the middle of its life, nothing once it is over
    const QImage mid = ground(400, 300, [&](QPainter& p) { v.paint(p, 1001); });
    const QImage over = ground(400, 300, [&](QPainter& p) { v.paint(p, 1002.1); });
    EXPECT_GT(opaquePixels(mid), 20);
    EXPECT_EQ(opaquePixels(over), 0);
    // what it draws lies within what it reports
    const QRectF b = v.bounds(1001).translated(0, 300);
    EXPECT_EQ(opaquePixels(mid, b.toAlignedRect()), opaquePixels(mid));
}

// The overlay repaints an effect and wakes for it only when its look or its
// bounds change: a look that misses a change leaves a stale picture, one that
// changes with the time alone keeps the frame loop beating while the glyph
// stands still.
TEST(EffectView, LookChangesWithThePictureOnly) {
    const struct {
        const char* what;
        QString emoji;
    } cases[] = {
        {"sprite", QStringLiteral("⭐")},
        {"pixel text", QStringLiteral("+5")},
        {"row", QStringLiteral("ABC ⭐")},
        {"dream", QStringLiteral("💭|🐟")},
    };
    for (const auto& c : cases) {
        const EffectView v{effect(c.emoji, 22)};
        const auto picture = [&v](double t) { return ground(400, 300, [&](QPainter& p) { v.paint(p, t); }); };
        int stillChanges = 0;
        for (int k = 0; k < 66; ++k) {
            const double a = 1000 + k / 30.0, b = 1000 + (k + 1) / 30.0;
            const bool moved = v.bounds(a) != v.bounds(b) || v.look(a) != v.look(b);
            if (picture(a) != picture(b)) {
                EXPECT_TRUE(moved) << c.what << " at frame " << k;
            }
            // risen (0.6 s) and not yet fading (1.3 s): only sprite frames change it
            if (a >= 1000.6 && b <= 1001.3 && moved)
                ++stillChanges;
        }
        EXPECT_LE(stillChanges, 4) << c.what; // 5 sprite frames a second at most
    }
}

TEST(SpeechBubble, KeepsItsTextOnOneLineWhileItFits) {
    const SpeechBubble shortOne{QStringLiteral("MIYAV")};
    const SpeechBubble longOne{QStringLiteral("BU COK UZUN BIR CUMLE VE HIC BITMIYOR GIBI GORUNUYOR")};
    EXPECT_EQ(shortOne.size().height(), 7 * 2 + 20);
    EXPECT_EQ(longOne.size().height(), shortOne.size().height());
    EXPECT_GT(longOne.size().width(), 400);
    // Room enough: the same one line.
    EXPECT_EQ((SpeechBubble{longOne.text, {}, longOne.size().width()}.size()), longOne.size());
    // Too little: lines of even length, each on the card, rows 10 font pixels
    // apart (or more, for the marks above and below the rows).
    const SpeechBubble narrow{longOne.text, {}, 300};
    const auto lines = narrow.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_LE(narrow.size().width(), 300);
    EXPECT_EQ(narrow.size().height(), 2 * 20 + 7 * 2 + 20);
    for (const auto& l : lines)
        EXPECT_GT(l.text.size().width(), narrow.size().width() - 28 - 80) << qPrintable(l.text.text());
    const SpeechBubble marked{wrappedText(), {}, 300};
    ASSERT_EQ(marked.lines().size(), 3u);
    EXPECT_EQ(marked.lines()[1].at.y() - marked.lines()[0].at.y(), 2 * (7 + 3 + 2 + 2)) << "room for the dots and the cedillas";
}

TEST(FocusPill, ShowsTheTimeLeft) {
    const FocusPill pill{1000 + 90.2};
    EXPECT_EQ(pill.text(1000), "01:31");
    const QImage img = ground(200, 60, [&](QPainter& p) { pill.paint(p, QPointF(0, -50), 1000); });
    EXPECT_GT(opaquePixels(img), 100);
}

TEST(SnowLayer, FlakesStayInTheBand) {
    const SnowLayer snow{300};
    EXPECT_TRUE(snow.bounds().contains(QRectF(0, -190, 300, 190)));
    for (double t : {1.8e9, 1.8e9 + 3.7, 1.8e9 + 11.1}) {
        const QImage img = ground(340, 240, [&](QPainter& p) { snow.paint(p, t); });
        const int all = opaquePixels(img);
        EXPECT_GT(all, 60);
        // what it draws lies within what it reports
        EXPECT_EQ(opaquePixels(img, snow.bounds().translated(0, 240).toAlignedRect()), all);
    }
}

TEST(EditBanner, TextFollowsTheModesAndTheButtonIsInside) {
    EXPECT_EQ(editBannerText(true, true), QStringLiteral("✋ Eşyaları ve Dock süslerini sürükle, kaldır"));
    EXPECT_EQ(editBannerText(true, false), QStringLiteral("✋ Düzenleme modu: eşyaları sürükle"));
    EXPECT_EQ(editBannerText(false, true), QStringLiteral("✋ Dock süslerini sürükle veya depoya at"));
    const EditBanner banner{editBannerText(true, false)};
    EXPECT_DOUBLE_EQ(banner.bounds().left(), 20);
    EXPECT_DOUBLE_EQ(banner.bounds().bottom(), -150);
    EXPECT_TRUE(banner.bounds().contains(banner.buttonRect()));
    EXPECT_GT(banner.buttonRect().width(), 20);
}

TEST(OverlayChrome, IsDrawnInHardEdgedPixels) {
    // the banner, the remove button and the snow come from the pixel kit: no
    // antialiased edge leaves a pixel partly covered
    L10n::setLanguage(L10n::Lang::en);
    const auto alphas = [](const QImage& img) {
        QSet<int> seen;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                seen.insert(qAlpha(img.pixel(x, y)));
        return seen;
    };
    const EditBanner banner{editBannerText(true, true)};
    for (const bool down : {false, true}) {
        const QImage img = ground(int(banner.bounds().right()) + 10, 220, [&](QPainter& p) { banner.paint(p, down); });
        EXPECT_EQ(alphas(img), (QSet<int>{0, 255})) << down;
    }
    const QImage snow = ground(340, 240, [](QPainter& p) { SnowLayer{300}.paint(p, 1.8e9); });
    // a flake is white at 0.9, two overlapping more: never an edge fading out
    for (const int a : alphas(snow))
        EXPECT_TRUE(a == 0 || a >= 229) << a;
    // the banner's hand is the pixel sprite: the labels carry no emoji drawn by a font
    EXPECT_EQ(chromeLabel(editBannerText(true, false), 2, Qt::black).size.height(), 20);
    L10n::setLanguage(L10n::Lang::tr);
}

// The cards of the overlay at every size the cat takes on a Dock of 24 to 128
// pixel icons (icon / 58 points per point), at a fractional place as the
// overlay puts them: inside each nine-slice frame's outline no pixel is left
// see-through, neither a row nor a column across it.
TEST(OverlayCards, LeaveNoSeamAtAnyDockScale) {
    L10n::setLanguage(L10n::Lang::tr);
    struct Frames final : PaintObserver {
        std::vector<QRectF> outer;
        void text(const QString&, const QRectF&, const QRectF&) override {}
        void frame(const QRectF& o, const QRectF&) override { outer.push_back(o); }
    };
    // `pixels`: the cards laid out for the screen's pixels, or not (unknown)
    const struct {
        const char* kind;
        std::function<void(QPainter&, ScreenPixels pixels)> paint;
    } cards[] = {
        {"speech bubble",
         [](QPainter& p, ScreenPixels pixels) {
             SpeechBubble{QStringLiteral("KILITLI! BASARIM KAZAN"), pixels}.paint(p, QPointF(0, 0));
         }},
        {"speech bubble on three lines",
         [](QPainter& p, ScreenPixels pixels) {
             SpeechBubble{wrappedText(), pixels, 300}.paint(p, QPointF(0, 0));
         }},
        {"focus pill",
         [](QPainter& p, ScreenPixels pixels) {
             FocusPill{1000 + 754, pixels}.paint(p, QPointF(0, 0), 1000);
         }},
        {"dream bubble", [](QPainter& p, ScreenPixels) { DreamBubble{QStringLiteral("BALIK")}.paint(p, QPointF(0, 0), 0); }},
        {"edit banner",
         [](QPainter& p, ScreenPixels pixels) {
             p.translate(-20, 200);
             EditBanner{editBannerText(true, true), pixels}.paint(p, false);
         }},
    };
    // Rows of a frame: within it, from its first opaque pixel to its last.
    const auto gapsIn = [](const QImage& img, const QRect& r, bool columns) {
        QStringList gaps;
        const int lines = columns ? r.width() : r.height(), length = columns ? r.height() : r.width();
        for (int i = 0; i < lines; ++i) {
            const auto alpha = [&](int j) {
                return columns ? qAlpha(img.pixel(r.left() + i, r.top() + j)) : qAlpha(img.pixel(r.left() + j, r.top() + i));
            };
            int first = 0, last = length - 1;
            while (first < length && alpha(first) == 0)
                ++first;
            while (last > first && alpha(last) == 0)
                --last;
            for (int j = first; j <= last; ++j)
                if (alpha(j) < 255) {
                    gaps << QStringLiteral("%1 %2 at %3").arg(columns ? "column" : "row").arg((columns ? r.left() : r.top()) + i).arg(j);
                    break;
                }
        }
        return gaps;
    };
    for (const auto& card : cards) {
        for (int icon = 24; icon <= 128; ++icon) {
            for (const bool onGrid : {false, true}) {
                const qreal scale = icon / 58.0;
                SCOPED_TRACE(QStringLiteral("%1 at %2 (%3 px icons)%4")
                                 .arg(card.kind)
                                 .arg(scale)
                                 .arg(icon)
                                 .arg(onGrid ? " on the pixel grid" : "")
                                 .toStdString());
                QImage img(1300, 300, QImage::Format_ARGB32_Premultiplied);
                img.fill(Qt::transparent);
                Frames frames;
                PaintObserver::install(&frames);
                {
                    QPainter p(&img);
                    p.translate(3 + 0.37 * (icon % 7), 2 + 0.29 * (icon % 5));
                    p.scale(scale, scale);
                    card.paint(p, onGrid ? ScreenPixels{scale, 1} : ScreenPixels{});
                }
                PaintObserver::install(nullptr);
                ASSERT_FALSE(frames.outer.empty());
                for (const QRectF& f : frames.outer) {
                    const QRect r = f.toAlignedRect().intersected(img.rect());
                    ASSERT_EQ(r, f.toAlignedRect()) << "the picture holds the card";
                    EXPECT_EQ(qAlpha(img.pixel(f.center().toPoint())), 255);
                    const QStringList gaps = gapsIn(img, r, false) + gapsIn(img, r, true);
                    EXPECT_TRUE(gaps.isEmpty()) << gaps.mid(0, 4).join(QStringLiteral(", ")).toStdString();
                }
            }
        }
    }
}

// The pixel text of the cards at every size the cat takes beside Docks of 24
// to 128 pixel icons, on screens of one and two pixels a point, at a
// fractional place: each font pixel is the same whole number of the screen's
// pixels, so no stroke comes out wider than another.
TEST(OverlayCards, PixelTextStrokesAreWholeScreenPixelsAtEveryDockScale) {
    L10n::setLanguage(L10n::Lang::tr);
    struct Texts final : PaintObserver {
        std::vector<std::pair<QRectF, QRectF>> seen; // ink and row
        void text(const QString&, const QRectF& ink, const QRectF& row) override { seen.emplace_back(ink, row); }
        void frame(const QRectF&, const QRectF&) override {}
    };
    const struct {
        const char* kind;
        double font; // points per font pixel, as laid out at the scale of 1
        std::function<void(QPainter&, ScreenPixels pixels)> paint;
        QRgb ink = PixelPalette::ink().rgba();
    } cards[] = {
        {"speech bubble", 2,
         [](QPainter& p, ScreenPixels pixels) {
             SpeechBubble{QStringLiteral("KILITLI! BASARIM KAZAN"), pixels}.paint(p, QPointF(0, 0));
         }},
        {"speech bubble on three lines", 2,
         [](QPainter& p, ScreenPixels pixels) {
             SpeechBubble{wrappedText(), pixels, 300}.paint(p, QPointF(0, 0));
         }},
        {"focus pill", 3,
         [](QPainter& p, ScreenPixels pixels) {
             FocusPill{1000 + 754, pixels}.paint(p, QPointF(0, 0), 1000);
         }},
        {"edit banner", 2,
         [](QPainter& p, ScreenPixels pixels) {
             p.translate(-20, 200);
             EditBanner{editBannerText(true, true), pixels}.paint(p, false);
         }},
        {"rising words", 2,
         [](QPainter& p, ScreenPixels pixels) {
             p.translate(0, 200);
             EffectView{effect(QStringLiteral("ABC +5"), 33), pixels}.paint(p, 1001);
         },
         qRgb(255, 255, 255)},
    };
    for (const auto& card : cards)
        for (const qreal dpr : {1.0, 2.0})
            for (int icon = 24; icon <= 128; icon += 4) {
                const qreal scale = icon / 58.0;
                // whole points of the panel first, as the cat's art pixels are, then whole pixels
                const int pixel = std::max(1, int(std::lround(std::max(1.0, std::round(card.font * scale)) * dpr)));
                SCOPED_TRACE(testing::Message() << card.kind << " at " << scale << " (" << icon << " px icons), " << dpr
                                                << " pixels a point: " << pixel << " a font pixel");
                QImage img(QSize(1300, 300) * dpr, QImage::Format_ARGB32_Premultiplied);
                img.setDevicePixelRatio(dpr);
                img.fill(Qt::transparent);
                Texts texts;
                PaintObserver::install(&texts);
                {
                    QPainter p(&img);
                    p.translate(3 + 0.37 * (icon % 7), 2 + 0.29 * (icon % 5));
                    p.scale(scale, scale);
                    card.paint(p, {scale, dpr});
                }
                PaintObserver::install(nullptr);
                ASSERT_FALSE(texts.seen.empty());
                for (const auto& [ink, row] : texts.seen) {
                    EXPECT_NEAR(row.height() * dpr, 7 * pixel, 1e-6) << "the row, seven font pixels";
                    const std::set<int> lengths =
                        runsOf(img, QRectF(ink.topLeft() * dpr, ink.size() * dpr).toAlignedRect().adjusted(-1, -1, 1, 1), card.ink);
                    ASSERT_FALSE(lengths.empty());
                    EXPECT_EQ(*lengths.begin(), pixel) << "the thinnest stroke";
                    for (int n : lengths)
                        EXPECT_EQ(n % pixel, 0) << "a stroke of " << n << " pixels";
                }
            }
}

// Texts whose capitals carry marks above their row and below it, in the
// languages that write such capitals: Turkish (İ, Ğ, Ş, Ç, Ö: what a partner
// named so sends), Spanish (Ñ, Ú, Á) and French (É, À).
struct MarkedText {
    L10n::Lang lang;
    QString text;
};
std::vector<MarkedText> markedBubbles() {
    const auto from = [](const char* name, const char* phrase) {
        return L10n::compose(QStringLiteral("%@ %@"), {L10n::verbatim(QString::fromUtf8(name)), QString::fromUtf8(phrase)});
    };
    return {
        {L10n::Lang::tr, from("ŞİRİN", "sana selam gönderdi")},       // ŞİRİN SANA SELAM GÖNDERDI
        {L10n::Lang::tr, from("ÇAĞLA", "sana balık gönderdi")},       // ÇAĞLA SANA BALIK GÖNDERDI
        {L10n::Lang::es, QStringLiteral("DOGUM GUNUN KUTLU OLSUN!")}, // ¡FELIZ CUMPLEAÑOS!
        {L10n::Lang::es, QStringLiteral("NADIR AN! ALBUME EKLENDI")}, // ¡MOMENTO ÚNICO! AGREGADO AL ÁLBUM
        {L10n::Lang::fr, QStringLiteral("PIL AZ... HALSIZIM")},       // BATTERIE FAIBLE... JE SUIS FATIGUÉ
        {L10n::Lang::fr, QStringLiteral("NADIR AN! ALBUME EKLENDI")}, // MOMENT RARE ! AJOUTÉ À L'ALBUM
    };
}
// The edit mode's banner in the same languages: Ü and Ş, Ó, É and the
// button's TERMINÉ.
std::vector<MarkedText> markedBanners() {
    std::vector<MarkedText> out;
    for (const L10n::Lang lang : {L10n::Lang::tr, L10n::Lang::es, L10n::Lang::fr})
        out.push_back({lang, editBannerText(true, false)});
    return out;
}

// What a view's texts and frames report they paint, in device pixels.
struct Reported final : PaintObserver {
    qreal dpr = 1;
    std::vector<QRectF> ink;                       // each text's
    std::vector<std::pair<QRectF, QRectF>> frames; // each frame's outside and inside its border
    void text(const QString&, const QRectF& i, const QRectF&) override { ink.push_back(device(i)); }
    void frame(const QRectF& outer, const QRectF& inner) override { frames.emplace_back(device(outer), device(inner)); }
    QRectF device(const QRectF& r) const { return {r.topLeft() * dpr, r.size() * dpr}; }
};

// Where the texts of a view put their ink against its cards' borders: `drawn`
// is the view, `cards` its cards alone. A pixel a text changes lies on a card,
// neither on its outline nor beside it; what each text reports as its ink lies
// inside the border of the frame it stands in (the outline and a point of
// air), which also catches a mark lying wholly on the outline, where it
// changes no pixel.
QStringList inkOnTheBorders(const QImage& drawn, const QImage& cards, const Reported& reported) {
    const int w = cards.width(), h = cards.height();
    const QRgb outline = PixelPalette::ink().rgba();
    const auto card = [&cards](int x, int y) { return reinterpret_cast<const QRgb*>(cards.constScanLine(y))[x]; };
    const auto clear = [&](int x, int y) {
        if (qAlpha(card(x, y)) < 255)
            return false;
        for (int dy = std::max(0, y - 1); dy <= std::min(h - 1, y + 1); ++dy)
            for (int dx = std::max(0, x - 1); dx <= std::min(w - 1, x + 1); ++dx)
                if (card(dx, dy) == outline)
                    return false;
        return true;
    };
    QStringList faults;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
        for (int x = 0; x < w; ++x)
            if (row[x] != card(x, y) && !clear(x, y) && faults.size() < 4)
                faults << QStringLiteral("ink at %1,%2 %3")
                              .arg(x)
                              .arg(y)
                              .arg(qAlpha(card(x, y)) < 255 ? "off the card" : "on or beside the outline");
    }
    for (const QRectF& ink : reported.ink) {
        const std::pair<QRectF, QRectF>* in = nullptr;
        for (const auto& f : reported.frames)
            if (f.first.contains(ink.center()) && (!in || in->first.contains(f.first)))
                in = &f;
        if (!in || !in->second.adjusted(-0.5, -0.5, 0.5, 0.5).contains(ink))
            faults << QStringLiteral("the ink reported at %1,%2 %3x%4 runs over the border of %5,%6 %7x%8")
                          .arg(ink.x())
                          .arg(ink.y())
                          .arg(ink.width())
                          .arg(ink.height())
                          .arg(in ? in->first.x() : 0)
                          .arg(in ? in->first.y() : 0)
                          .arg(in ? in->first.width() : 0)
                          .arg(in ? in->first.height() : 0);
    }
    return faults;
}

// The cards of the overlay whose texts have accents and cedillas: the speech
// bubble on one line and on several, and the edit banners, at every size the
// cat takes beside Docks of 24 to 128 pixel icons, on screens of one and two
// pixels a point, at fractional places: every mark lies inside its card,
// clear of the outline.
// One kind of card a run (the bubble on one line, on several, the edit
// banner), so that the three run side by side in the test's shares.
class MarkedCards : public testing::TestWithParam<int> {};

TEST_P(MarkedCards, KeepTheMarksOfTheirTextsInsideTheirBorders) {
    // on several lines: in a card narrower than its one line
    const auto wrapped = [](const QString& text, ScreenPixels pixels) {
        return SpeechBubble{text, pixels, SpeechBubble{text, pixels}.size().width() * 0.7};
    };
    const struct {
        const char* kind;
        std::vector<MarkedText> texts;
        std::function<QRectF(const QString&, ScreenPixels)> bounds;
        std::function<void(QPainter&, const QString&, ScreenPixels)> paint, paintCards; // the view, its cards alone
    } cards[] = {
        {"speech bubble", markedBubbles(),
         [](const QString& text, ScreenPixels pixels) {
             return QRectF(QPointF(0, 0), SpeechBubble{text, pixels}.size());
         },
         [](QPainter& p, const QString& text, ScreenPixels pixels) {
             SpeechBubble{text, pixels}.paint(p, QPointF(0, 0));
         },
         [](QPainter& p, const QString& text, ScreenPixels pixels) {
             Frames::card(3).paint(p, QRectF(QPointF(0, 0), SpeechBubble{text, pixels}.size()));
         }},
        {"speech bubble on lines", markedBubbles(),
         [wrapped](const QString& text, ScreenPixels pixels) {
             const SpeechBubble bubble = wrapped(text, pixels);
             EXPECT_GE(bubble.lines().size(), 2u);
             return QRectF(QPointF(0, 0), bubble.size());
         },
         [wrapped](QPainter& p, const QString& text, ScreenPixels pixels) { wrapped(text, pixels).paint(p, QPointF(0, 0)); },
         [wrapped](QPainter& p, const QString& text, ScreenPixels pixels) {
             Frames::card(3).paint(p, QRectF(QPointF(0, 0), wrapped(text, pixels).size()));
         }},
        {"edit banner", markedBanners(),
         [](const QString& text, ScreenPixels pixels) {
             return EditBanner{text, pixels}.bounds();
         },
         [](QPainter& p, const QString& text, ScreenPixels pixels) {
             EditBanner{text, pixels}.paint(p);
         },
         [](QPainter& p, const QString& text, ScreenPixels pixels) {
             const EditBanner banner{text, pixels};
             Frames::card(2).paint(p, banner.bounds());
             const QRectF button = banner.buttonRect();
             PixelButton{false, button.width(), button.height(), {}}.paint(p, button.topLeft());
         }},
    };
    const auto& card = cards[GetParam()];
    for (const MarkedText& marked : card.texts) {
        L10n::setLanguage(marked.lang);
        for (const qreal dpr : {1.0, 2.0})
            for (int icon = 24; icon <= 128; icon += 4)
                for (const qreal place : {0.1, 0.4, 0.7}) {
                    const qreal scale = icon / 58.0;
                    const ScreenPixels pixels{scale, dpr};
                    SCOPED_TRACE(testing::Message()
                                 << card.kind << " " << pixelFontText(PixelText(marked.text, 2, Qt::black).displayedText()).toStdString()
                                 << " at " << scale << " (" << icon << " px icons), " << dpr << " pixels a point, placed at +" << place);
                    const QRectF bounds = card.bounds(marked.text, pixels);
                    const auto picture = [&](const std::function<void(QPainter&)>& paint) {
                        QImage img(((bounds.size() * scale + QSizeF(8, 8)) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
                        img.setDevicePixelRatio(dpr);
                        img.fill(Qt::transparent);
                        QPainter p(&img);
                        p.translate(3 + place, 2 + place);
                        p.scale(scale, scale);
                        p.translate(-bounds.topLeft());
                        paint(p);
                        return img;
                    };
                    Reported reported;
                    reported.dpr = dpr;
                    PaintObserver::install(&reported);
                    const QImage drawn = picture([&](QPainter& p) { card.paint(p, marked.text, pixels); });
                    PaintObserver::install(nullptr);
                    const QImage alone = picture([&](QPainter& p) { card.paintCards(p, marked.text, pixels); });
                    const QStringList faults = inkOnTheBorders(drawn, alone, reported);
                    EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral(", ")).toStdString();
                }
    }
    L10n::setLanguage(L10n::Lang::tr);
}

INSTANTIATE_TEST_SUITE_P(OverlayCards, MarkedCards, testing::Range(0, 3));

TEST(LaserView, DrawsARedDotNearTheLine) {
    const LaserView laser{50};
    const QImage img = ground(100, 60, [&](QPainter& p) { laser.paint(p, 1.8e9); });
    const QColor centre = img.pixelColor(50, 60 - 17);
    EXPECT_GT(centre.red(), 200);
    const QRect b = laser.bounds().translated(0, 60).toAlignedRect();
    EXPECT_EQ(opaquePixels(img, b), opaquePixels(img));
}
