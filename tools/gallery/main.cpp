// Renders the pixel interface kit offscreen into PNGs for review:
//   zovaz-gallery [output folder]   (default: ./gallery)
// controls.png: every control and frame; sprites.png: every pixel sprite with all its
// frames; text.png: pixel text in every language; picker.png: the language picker.
#include "app/localisation/L10n.h"
#include "app/pixelkit/LanguagePickerView.h"
#include "app/pixelkit/PixelControls.h"
#include "app/pixelkit/PixelFont.h"
#include "app/pixelkit/PixelPalette.h"
#include "app/pixelkit/PixelSprites.h"
#include "platform/core/CommandLine.h"
#include "platform/core/Defaults.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>

using namespace zovaz;

namespace {

// The cat's own sprites in an orange cat's colours, as the app draws them:
// the sprite palette with the fur put in.
PxPalette catColours() {
    // Works on a copy, so the shared sprite palette keeps its own colours for the other sprites.
    PxPalette p = pxPalette();
    p.insert(u'm', QColor(232, 160, 96));
    p.insert(u'd', QColor(120, 70, 40));
    return p;
}

QImage canvas(int w, int h, const QColor& background) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(background);
    return img;
}

// Takes the text verbatim, so captions stay the same whichever language is set.
void caption(QPainter& p, QPointF at, const QString& text, const QColor& color = PixelPalette::cream()) {
    PixelText::verbatim(text, 1.4, color).paint(p, at);
}

// Writes PNG whatever the path's ending. The path goes to stdout on success and a message to
// stderr on failure; the result lets the caller carry on with the other pictures and still report
// the failure at the end.
bool save(const QImage& img, const QString& path) {
    if (!img.save(path, "PNG")) {
        std::fprintf(stderr, "gallery: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// Lays the controls out from top to bottom with `y` as a running cursor: each section draws its
// caption, moves down, draws its samples and then adds its own height. A new section therefore
// shifts all that follow, and the fixed canvas height has to grow with it.
QImage controlsSheet() {
    QImage img = canvas(900, 1000, windowBackground());
    QPainter p(&img);
    qreal y = 16;
    // The header plate stands for the whole atlas: if its image is null, the caption says that the
    // controls below are drawn with their fallbacks.
    const bool atlas = !uiSheetImage(QStringLiteral("hud"), UiSheet::hud).isNull();
    caption(p, {16, y}, atlas ? QStringLiteral("ATLAS LOADED") : QStringLiteral("ATLAS MISSING: FALLBACKS"));
    y += 28;

    // Buttons: light and dark, up and pressed.
    caption(p, {16, y}, QStringLiteral("BUTTONS"));
    y += 20;
    qreal x = 16;
    for (const bool dark : {false, true}) {
        for (const bool pressed : {false, true}) {
            const QColor ink = dark ? PixelPalette::cream() : PixelPalette::ink();
            PixelButton b{dark, 190, 45, PixelItem::of(PixelText(QStringLiteral("KAYDET"), 2, ink))};
            b.paint(p, {x, y}, pressed);
            // 190 for the button and a gap of 16, so the four start at 16, 222, 428 and 634 and
            // end at 824, inside the 900 pixel canvas.
            x += 206;
        }
    }
    y += 64;
    PixelButton wide{false, 236, 45,
                     PixelItem::row({PixelItem::of(PixelText(QStringLiteral("ENGLISH"), 2, PixelPalette::ink())),
                                     PixelItem::of(PixelText(QStringLiteral("v"), 2, PixelPalette::brown()))},
                                    8)};
    wide.paint(p, {16, y});
    PixelButton small{false, 60, 30, PixelImage{uiIcon(2), 1.5}.item()};
    small.paint(p, {270, y + 8});
    y += 64;

    // Sliders and switches.
    caption(p, {16, y}, QStringLiteral("SLIDER 0-3, LEVEL 7, SWITCH OFF/ON"));
    y += 20;
    x = 16;
    // 7 lies above the slider's highest regular level, 3, and shows how an out-of-range value is
    // drawn. After five steps of 106, `x` is 546, where the two switches continue the row.
    for (const int level : {0, 1, 2, 3, 7}) {
        PixelSlider{level, 3}.paint(p, {x, y});
        x += 106;
    }
    PixelToggle{false, 3}.paint(p, {x, y});
    PixelToggle{true, 3}.paint(p, {x + 106, y});
    y += 60;
    PixelToggleRow{QStringLiteral("RAHAT MOD"), true}.paint(p, {16, y});
    PixelToggleRow{QStringLiteral("SESLER"), false}.paint(p, {400, y});
    y += 60;

    // Bars.
    caption(p, {16, y}, QStringLiteral("BARS -5, 1, 50, 100, 250"));
    y += 20;
    // -5 and 250 show how the bar draws values outside 0 to 100.
    for (const double v : {-5.0, 1.0, 50.0, 100.0, 250.0}) {
        PixelBar{v, QColor(194, 87, 68), 2}.paint(p, QRectF(16, y, 200, 10));
        // Six pixels taller than the bar beside it and raised by three, so both are centred on the
        // same line, y + 5.
        PixelBar{v, QColor(120, 177, 186), 3.2}.paint(p, QRectF(240, y - 3, 300, 16));
        y += 24;
    }
    y += 8;

    // Name plates: the overlay's plate and the home window's tag.
    caption(p, {16, y}, QStringLiteral("NAMEPLATE, NAME BAR"));
    y += 20;
    NameplateView{QStringLiteral("ZOVAZ")}.paint(p, {16, y});
    NameplateView{QStringLiteral("MAMA VER")}.paint(p, {180, y});
    NameBar{QStringLiteral("ZOVAZ"), 3.2}.paint(p, {400, y});
    y += 80;

    // Frames at the scales the windows use and at fractional scales.
    caption(p, {16, y}, QStringLiteral("CARD 3, CARD 4, HIGHLIGHT 3, PANEL 4, CARD 2.5, CARD 1.7"));
    y += 20;
    x = 16;
    const SlicedBackground frames[] = {Frames::card(3),  Frames::card(4),   Frames::highlightedCard(3),
                                       Frames::panel(4), Frames::card(2.5), Frames::card(1.7)};
    for (const SlicedBackground& f : frames) {
        // The size is fractional on purpose of the sample: 120.5 x 90.3 shows how the border
        // slices meet when edges do not fall on whole pixels.
        f.paint(p, QRectF(x, y, 120.5, 90.3));
        x += 140;
    }
    y += 110;

    // Icons and image fallbacks.
    caption(p, {16, y}, QStringLiteral("ICONS 0-11, FALLBACK AT 2"));
    y += 20;
    x = 16;
    for (int n = 0; n < 12; ++n) {
        PixelImage{uiIcon(n), 3}.paint(p, QPointF(x, y));
        x += 56;
    }
    // A null image in place of an icon brings up the fallback drawing. After twelve steps of 56 it
    // sits at x = 688, right behind the last icon.
    PixelImage{QImage(), 2}.paint(p, QPointF(x, y));
    y += 64;
    PixelImage{uiSheetImage(QStringLiteral("hud"), UiSheet::hud), 3}.paint(p, QPointF(16, y));
    PixelImage{uiSheetImage(QStringLiteral("bone"), UiSheet::bone), 3}.paint(p, QPointF(260, y));
    PixelImage{uiSheetImage(QStringLiteral("paw"), UiSheet::paw), 2}.paint(p, QPointF(340, y));
    return img;
}

// One cell per sprite, four to a row, with the caption on top and the frames side by side below
// it. The background is a parameter because the same sheet is made once light and once dark, to
// show outlines that vanish on one of them.
QImage spritesSheet(const QColor& background) {
    QStringList names = pxSprites().keys();
    // Sorted, so a sprite's place depends on the names alone and not on the order in which the
    // container lists its keys.
    std::sort(names.begin(), names.end());
    const qreal px = 4;
    const int columns = 4;
    const int cellW = 300;
    const int cellH = 110;
    // Rounded up, so 9 sprites get (9 + 3) / 4 = 3 rows and the last one holds a single sprite.
    const int rows = int((names.size() + columns - 1) / columns);
    QImage img = canvas(columns * cellW, rows * cellH + 10, background);
    QPainter p(&img);
    // Dark text on a light background and light text on a dark one. The two calls in main pass
    // lightness 248 and 44, one on each side of the limit.
    const QColor label = background.lightness() > 128 ? PixelPalette::ink() : PixelPalette::cream();
    for (int i = 0; i < names.size(); ++i) {
        const qreal cx = (i % columns) * cellW + 10;
        const qreal cy = (i / columns) * cellH + 10;
        const PxSprite& frames = pxSprites().value(names[i]);
        caption(p, {cx, cy}, QStringLiteral("%1 %2").arg(names[i].toUpper()).arg(frames.size()), label);
        qreal x = cx;
        for (int f = 0; f < frames.size(); ++f) {
            // The last value picks the frame to draw, so every frame is shown standing still
            // instead of being chosen by the clock.
            PXView v{names[i], px, false, 0, std::nullopt, f};
            if (names[i] == u"cathead" || names[i] == u"tail")
                v.palette = catColours();
            v.paint(p, {x, cy + 16}, 0);
            x += v.size().width() + 8;
        }
    }
    return img;
}

// The sprites at 8 points per pixel, a page at a time, for a close look.
QVector<QImage> spriteZoomPages() {
    // Same alphabetical order as the smaller sheets, so a sprite is easy to find again here.
    QStringList names = pxSprites().keys();
    std::sort(names.begin(), names.end());
    QVector<QImage> pages;
    // Twelve is three columns by four rows. It has to agree with the `k % 3` and `k / 3` below and
    // with the four rows of 190 in the canvas height; 30 sprites give pages of 12, 12 and 6.
    const int perPage = 12;
    for (int first = 0; first < names.size(); first += perPage) {
        QImage img = canvas(1200, 4 * 190 + 10, QColor(214, 222, 230));
        QPainter p(&img);
        for (int i = first; i < std::min<int>(first + perPage, int(names.size())); ++i) {
            // The place on this page, counted from 0 again: sprite 17 is on the second page with k
            // = 5, so column 2, row 1.
            const int k = i - first;
            const qreal cx = (k % 3) * 400 + 10;
            const qreal cy = (k / 3) * 190 + 10;
            caption(p, {cx, cy}, names[i].toUpper(), PixelPalette::ink());
            qreal x = cx;
            const PxSprite& frames = pxSprites().value(names[i]);
            // Sprites whose first row is longer than 13 are drawn at 6 to leave room for more
            // frames. Looking at that row needs a sprite with at least one frame and one row in
            // it.
            const qreal px = frames.first().first().size() > 13 ? 6 : 8;
            for (int f = 0; f < frames.size(); ++f) {
                PXView v{names[i], px, false, 0, std::nullopt, f};
                if (names[i] == u"cathead" || names[i] == u"tail")
                    v.palette = catColours();
                // Frames that would run into the next cell are left out. With views 96 wide,
                // frames start at 0, 106 and 212; a fourth would end at 414, past 390, so three
                // are shown.
                if (x + v.size().width() > cx + 390)
                    break;
                v.paint(p, {x, cy + 18}, 0);
                x += v.size().width() + 10;
            }
        }
        pages << img;
    }
    return pages;
}

QImage textSheet() {
    // One block per language: table texts through the lookup at two scales, and the
    // name plate, which shows the cat's name as written.
    const L10n::Lang langs[] = {L10n::Lang::tr, L10n::Lang::en, L10n::Lang::es, L10n::Lang::fr, L10n::Lang::zh, L10n::Lang::hi};
    // These Turkish texts are the keys of the lookup, so they have to match the table's entries
    // for a translation to appear.
    const QString texts[] = {QStringLiteral("AYARLAR"), QStringLiteral("ADI NE OLSUN?"), QStringLiteral("ALBUME EKLENDI!"),
                             QStringLiteral("ACLIK"),   QStringLiteral("3 GUN"),         QStringLiteral("KAYDET")};
    // Each language takes 120 pixels, the sum of the steps 34, 26 and 60 in the loop; six
    // languages give a height of 760. A change to one of the steps has to be made here too.
    QImage img = canvas(1300, 40 + int(std::size(langs)) * 120, windowBackground());
    QPainter p(&img);
    qreal y = 16;
    for (const L10n::Lang lang : langs) {
        // The language is global state, so it is switched before any of the block's texts are
        // built.
        L10n::setLanguage(lang);
        caption(p, {16, y + 4}, L10n::rawValue(lang).toUpper());
        qreal x = 80;
        for (const QString& t : texts) {
            const PixelText text(t, 2, PixelPalette::cream());
            text.paint(p, {x, y});
            x += text.size().width() + 28;
        }
        x = 80;
        y += 34;
        for (const QString& t : texts) {
            const PixelText text(t, 1.4, PixelPalette::cream());
            text.paint(p, {x, y});
            x += text.size().width() + 20;
        }
        y += 26;
        PixelButton{false, 190, 45, PixelItem::of(buttonLabel(QStringLiteral("Mama ver")))}.paint(p, {80, y});
        PixelButton{true, 190, 45, PixelItem::of(PixelText(QStringLiteral("KEDI"), 2, PixelPalette::cream()))}.paint(p, {290, y});
        NameplateView{QStringLiteral("KEDI")}.paint(p, {500, y + 10});
        y += 60;
    }
    // Puts back the language main chose, because the picker page is drawn after this one and would
    // otherwise come out in the last language of the list.
    L10n::setLanguage(L10n::Lang::tr);
    return img;
}

QImage pickerSheet() {
    // The picker closed and open, with the choice stored as "auto", "fr" and "zh".
    QImage img = canvas(1640, 760, windowBackground());
    QPainter p(&img);
    qreal x = 16;
    // One column per stored choice, 540 apart, which is also the width of the cards, so
    // neighbouring cards touch. The third ends at 1626, within the 1640 canvas.
    for (const char* stored : {"auto", "fr", "zh"}) {
        const LanguagePickerView closed{QString::fromLatin1(stored), false, 520};
        const LanguagePickerView open{QString::fromLatin1(stored), true, 520};
        Frames::card(3).paint(p, QRectF(x - 10, 6, 540, 70));
        closed.paint(p, {x, 16});
        // The open picker's height comes from the view itself, so the card follows the list as
        // languages are added; the extra 20 is a margin of 10 above and below.
        Frames::card(3).paint(p, QRectF(x - 10, 96, 540, open.size().height() + 20));
        open.paint(p, {x, 106});
        x += 540;
    }
    // Pressed header and a pressed option.
    const LanguagePickerView open{QStringLiteral("en"), true, 520};
    open.paint(p, {16, 420}, LanguagePickerView::Hit{false, L10n::Lang::fr});
    return img;
}

} // namespace

int main(int argc, char** argv) {
    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Renders the pixel interface kit into PNGs for review: controls, sprites, text in "
                                                     "every language and the language picker."));
    options.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("Where the pictures go (default: ./gallery)."),
                                  QStringLiteral("[folder]"));
    if (const auto answered = answerCommandLine(options, argc, argv, QtOptions::gui, 1))
        return *answered;
    // Set before QGuiApplication, which reads the platform during construction; the tool then runs
    // without a display unless the environment asks for another platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Language switches stay in memory: the user's settings are not touched.
    Defaults memory;
    // Installed before the first setLanguage, so that no language switch reaches the stored
    // settings. `memory` is a local of main and so outlives every sheet drawn below.
    Defaults::setShared(&memory);
    // The base texts, except on the page that shows every language.
    L10n::setLanguage(L10n::Lang::tr);
    const QString out = options.positionalArguments().value(0, QStringLiteral("gallery"));
    QDir().mkpath(out);
    bool ok = save(controlsSheet(), out + QStringLiteral("/controls.png"));
    // The save stands before `&& ok`, so it runs even when an earlier picture failed; the other
    // way round, one failure would skip all later files.
    ok = save(spritesSheet(QColor(250, 250, 246)), out + QStringLiteral("/sprites-light.png")) && ok;
    ok = save(spritesSheet(QColor(40, 40, 48)), out + QStringLiteral("/sprites-dark.png")) && ok;
    ok = save(textSheet(), out + QStringLiteral("/text.png")) && ok;
    ok = save(pickerSheet(), out + QStringLiteral("/picker.png")) && ok;
    // The number of pages follows the number of sprites, and the files are numbered from 1.
    const QVector<QImage> zoom = spriteZoomPages();
    for (int i = 0; i < zoom.size(); ++i)
        ok = save(zoom[i], out + QStringLiteral("/sprites-zoom-%1.png").arg(i + 1)) && ok;
    // One failed picture is enough for exit code 1, even if the others were written.
    return ok ? 0 : 1;
}
