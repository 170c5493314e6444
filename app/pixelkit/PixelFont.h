#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>

class QPainter;

namespace zovaz {

struct GlyphMark;

// Hears what the pixel kit paints, in the painter's device coordinates: every
// label with the ink it puts down, and every frame with the part of it inside
// its border. One observer at a time, on the thread that paints; none is
// installed in the app. The fit check of the windows uses it to find labels
// that are cut off, run over their frame's border or over one another.
class PaintObserver {
public:
    virtual ~PaintObserver() = default;
    // `row` is the label's row without what reaches beyond it: its height tells
    // the size the label is drawn at.
    virtual void text(const QString& shown, const QRectF& ink, const QRectF& row) = 0;
    virtual void frame(const QRectF& outer, const QRectF& inner) = 0;

    static void install(PaintObserver* observer);
    static PaintObserver* installed();
};

// The 26 letters of the atlas glyph strip, in strip order: the Q, which no Turkish
// word needs, stands after the others for the languages that write it.
const QString& glyphAlphabet();

// Where a letter lies in the atlas strip (y 661, 7 rows high): first and last column,
// both inclusive. `valid` is false for characters that are not atlas letters.
struct GlyphColumns {
    int first = 0;
    int last = -1;
    bool valid() const { return last >= first; }
    int width() const { return last - first + 1; }
};
GlyphColumns glyphColumns(QChar letter);
inline constexpr int glyphStripY = 661;
inline constexpr int glyphHeight = 7;

// The built-in 5 x 7 patterns of digits and punctuation: rows of '#' (lit) and '.'.
using MiniGlyphRows = std::array<const char*, 7>;
// The pattern of `ch`, or nullptr when it has none.
const MiniGlyphRows* miniGlyph(QChar ch);
// The characters that have a pattern, in table order.
const QString& miniGlyphCharacters();

// The text as the pixel font writes it: upper case, the accented capitals the
// font has (every Turkish one among them) kept, other accented Latin letters
// stripped of their marks; one user-perceived character at a time.
QString pixelFontText(const QString& text);
// The user-perceived characters (grapheme clusters) of a text.
QStringList graphemes(const QString& text);
// Whether the font draws the character (one user-perceived character of
// pixelFontText) itself: a space, an atlas letter with or without its accent, a
// pattern. Anything else falls back to the system font.
bool hasPixelGlyph(const QString& character);
// The atlas image of one letter of the alphabet, or a null image.
QImage glyphImage(QChar letter);
// Width of the text drawn with bitmap glyphs (no translation).
qreal pixelTextWidth(const QString& text, qreal scale);
// The filter for the cat's name while it is typed: font letters and spaces, 10 at most.
QString sanitizeCatName(const QString& text);
// A short upper-case label with the Turkish letters folded, 24 characters at most.
QString shortPixelLabel(const QString& text);

// The pixels a label is painted on: `scale` points of the surface to a point
// of the label's layout (the cat's scale in the overlay, 1 in a window) and
// `density` device pixels to a point of the surface. Unknown (0) when either is.
struct ScreenPixels {
    qreal scale = 0;
    qreal density = 0;

    bool known() const { return scale > 0 && density > 0; }
    // Device pixels to a point of the layout.
    qreal perPoint() const { return known() ? scale * density : 0; }
};

// The shown text cut into lines that are each at most `maxWidth` wide when drawn
// verbatim at `scale`: at spaces, and a word wider than a line between its
// characters (a text without spaces, such as Chinese, included). A mark that
// stands alone between spaces stays with its word (« with the next, » : ! with
// the one before).
QStringList wrapPixelText(const QString& shown, qreal scale, qreal maxWidth);

// Whether the character only steers the order of right-to-left and
// left-to-right runs (marks, embeddings, isolates): it has no ink.
bool isBidiControl(QChar ch);

// Fonts of the fallbacks, sized in pixels of the painted surface.
QFont pixelFallbackFont(qreal pixelSize, bool monospaced);

// How far a label's ink reaches beyond its row, above it and below it, in
// points of its layout and whole font pixels: the room a card leaves for the
// accents above capitals and the cedillas under them (and for the marks of
// other scripts) beside its padding, so that the marks stay as clear of its
// border as the row does and the row stays on whole device pixels.
struct MarkRoom {
    qreal above = 0;
    qreal below = 0;

    qreal height() const { return above + below; }
    // Room for the marks of both: the larger on either side.
    MarkRoom operator|(const MarkRoom& other) const;
};

// Draws one 5 x 7 pattern, each lit pixel a square of `scale` points.
struct MiniGlyph {
    MiniGlyphRows rows{};
    qreal scale = 1;
    QColor color;

    // Columns of the pattern: 5, or 7 for the widest letter.
    int columns() const;
    QSizeF size() const { return {columns() * scale, 7 * scale}; }
    void paint(QPainter& p, QPointF topLeft) const;
};

// A label in the pixel font. The text is a Turkish base text, translated when the
// label is laid out; a text in a script the font cannot show, or one holding a
// letter written from right to left, is drawn whole (in its reading order, its
// letters joined) in a heavy system font 8 x scale high, as a line written from
// left to right like every interface language: a right-to-left name keeps its
// place in the sentence (isolate it, U+2068 ... U+2069, when neutral characters
// stand beside it). `verbatim` labels (the user's own data, such as the
// cat's name) are drawn as they are, never translated.
class PixelText {
public:
    PixelText() = default;
    PixelText(QString text, qreal scale, QColor color);
    static PixelText verbatim(QString text, qreal scale, QColor color);

    const QString& text() const { return text_; }
    qreal scale() const { return scale_; }
    const QColor& color() const { return color_; }
    PixelText withColor(QColor color) const;
    // The label as drawn on `pixels`, with its row starting on a whole device
    // pixel and each font pixel a whole number of them, so that every stroke is
    // equally wide. A font pixel is rounded as the cat's art pixels are: to
    // whole points of the surface first (at least one), then to whole device
    // pixels, so the label keeps one size beside the cat whatever the density.
    // Its size is the size so drawn; `scale()` the font pixel in layout points.
    // Nothing changes when the pixels are unknown.
    PixelText onPixelGrid(ScreenPixels pixels) const;
    // The same with the font pixel `devicePixels` whole device pixels, on a
    // surface of `devicePixelsPerPoint`.
    PixelText onDevicePixels(int devicePixels, qreal devicePixelsPerPoint) const;

    // The text as it is drawn (translated unless verbatim).
    QString displayedText() const;
    // Whole row: width from the glyphs, height 7 x scale.
    QSizeF size() const;
    // Where the label puts ink, from its top-left corner: the row, and above and
    // below it what accents and the marks of other scripts need. Whoever clips
    // a label to its box makes room for this.
    QRectF inkBounds() const;
    // What inkBounds() reaches beyond the row, in whole font pixels.
    MarkRoom markRoom() const;
    void paint(QPainter& p, QPointF topLeft) const;

private:
    struct Item {
        enum Kind { Space, Glyph, Mini, Fallback } kind;
        QString text;
        QImage glyph;
        const MiniGlyphRows* mini = nullptr;
        const struct GlyphMark* mark = nullptr;
        qreal width = 0;
    };
    struct Layout {
        bool systemFont = false;
        QString whole;
        QVector<Item> items;
        QSizeF size;
        qreal above = 0, below = 0; // ink beyond the row
    };
    Layout layout() const;

    QString text_;
    qreal scale_ = 1;
    QColor color_;
    bool translate_ = true;
    qreal grid_ = 0; // device pixels per point it is laid out for; 0: none
};

// The room for the marks of every one of the lines, which stand one under
// the other: above the first row, below the last, both between two rows.
MarkRoom markRoom(const QList<PixelText>& lines);

} // namespace zovaz
