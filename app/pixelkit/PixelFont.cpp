#include "app/pixelkit/PixelFont.h"

#include "app/localisation/L10n.h"
#include "app/model/BoundedCache.h"
#include "app/pixelkit/PixelPalette.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

namespace zovaz {

// The accents the font draws over (or, the cedilla, under) an atlas letter: the
// mark's rows, the first at row `top` of the letter (negative: above its cap
// line). An empty row separates an accent from its letter; the cedilla hangs
// from the letter's foot.
struct GlyphMark {
    char16_t combining;
    int top;
    std::array<const char*, 2> rows;
};
namespace {

struct Letter {
    char ch;
    int first;
    int last;
};
constexpr Letter letters[] = {
    {'A', 9, 14},    {'B', 18, 22},   {'C', 26, 30},   {'D', 34, 38},   {'E', 41, 44},   {'F', 47, 51},   {'G', 54, 58},
    {'H', 61, 67},   {'I', 71, 72},   {'J', 76, 80},   {'K', 83, 88},   {'L', 91, 94},   {'M', 97, 103},  {'N', 108, 111},
    {'O', 117, 121}, {'P', 125, 130}, {'R', 133, 138}, {'S', 141, 145}, {'T', 147, 150}, {'U', 153, 157}, {'V', 160, 164},
    {'Y', 167, 172}, {'Z', 175, 179}, {'X', 183, 189}, {'W', 192, 200}, {'Q', 204, 208},
};

struct Mini {
    char16_t ch;
    MiniGlyphRows rows;
};
// clang-format off
const Mini minis[] = {
    {u'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {u'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {u'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {u'3', {".###.", "#...#", "....#", "..##.", "....#", "#...#", ".###."}},
    {u'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {u'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {u'6', {".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."}},
    {u'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {u'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {u'9', {".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."}},
    {u'+', {".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."}},
    {u'!', {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."}},
    {u'?', {".###.", "#...#", "....#", "..##.", "..#..", ".....", "..#.."}},
    {u'.', {".....", ".....", ".....", ".....", ".....", "..##.", "..##."}},
    {u':', {".....", "..#..", ".....", ".....", ".....", "..#..", "....."}},
    {u'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
    {u'%', {"##..#", "##.#.", "...#.", "..#..", ".#...", ".#.##", "#..##"}},
    {u'/', {"....#", "....#", "...#.", "..#..", ".#...", "#....", "#...."}},
    {u',', {".....", ".....", ".....", ".....", "..##.", "..#..", ".#..."}},
    {u'\'', {"..#..", "..#..", ".#...", ".....", ".....", ".....", "....."}},
    // Spanish opens its exclamations and questions with these.
    {u'\u00A1', {"..#..", ".....", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {u'\u00BF', {"..#..", ".....", "..#..", ".##..", "#....", "#...#", ".###."}},
    // French: the ligature of O and E, as wide as the two letters' middle.
    {u'\u0152', {".######", "#..#...", "#..#...", "#..###.", "#..#...", "#..#...", ".######"}},
};

const GlyphMark marks[] = {
    {u'\u0301', -3, {".#", "#."}},       // acute
    {u'\u0300', -3, {"#.", ".#"}},       // grave
    {u'\u0302', -3, {".#.", "#.#"}},     // circumflex
    {u'\u0303', -3, {".##.#", "#.##."}}, // tilde
    {u'\u0308', -2, {"#.#", nullptr}},   // diaeresis
    {u'\u0307', -2, {"#", nullptr}},     // dot above
    {u'\u0306', -3, {"#...#", ".###."}}, // breve
    {u'\u0327', 7, {".#", "##"}},        // cedilla
};
// clang-format on

// The accented capitals the font has: Spanish and French need all of them but the
// O with diaeresis, which keeps the Turkish pair with U whole, the S with
// cedilla, which Turkish writes as French writes its C, and the dotted I and
// the G with breve, Turkish's own. Any other accented letter is written
// without its marks.
constexpr char16_t accentedCapitals[] = u"\u00C1\u00C9\u00CD\u00D3\u00DA\u00D1\u00DC\u00C0\u00C2\u00C7\u00C8\u00CA\u00CB\u00CE\u00CF"
                                        u"\u00D4\u00D9\u00DB\u00D6\u015E\u0130\u011E";

bool isAccentedCapital(const QString& nfc) {
    if (nfc.size() != 1)
        return false;
    for (const char16_t* c = accentedCapitals; *c; ++c)
        if (nfc[0].unicode() == *c)
            return true;
    return false;
}

const GlyphMark* markOf(QChar combining) {
    for (const GlyphMark& m : marks)
        if (combining.unicode() == m.combining)
            return &m;
    return nullptr;
}

int markWidth(const GlyphMark& m) { return int(std::strlen(m.rows[0])); }

// The first and last column of a letter image that hold ink.
std::pair<int, int> inkColumns(const QImage& glyph) {
    int first = glyph.width(), last = -1;
    for (int x = 0; x < glyph.width(); ++x)
        for (int y = 0; y < glyph.height(); ++y)
            if (qAlpha(glyph.pixel(x, y)) > 0) {
                first = std::min(first, x);
                last = std::max(last, x);
                break;
            }
    return last < first ? std::pair{0, glyph.width() - 1} : std::pair{first, last};
}
int markHeight(const GlyphMark& m) { return m.rows[1] ? 2 : 1; }

// Lit cells of a pattern, each a square of `scale` points; the extra `seam`
// (0.3 point unless the cells are whole device pixels) closes the hairline
// seams between neighbours.
template <size_t N>
void paintRows(QPainter& p, const std::array<const char*, N>& rows, QPointF topLeft, qreal scale, const QColor& color, qreal seam = 0.3) {
    for (size_t r = 0; r < N; ++r) {
        const char* row = rows[r];
        for (int c = 0; row && row[c]; ++c)
            if (row[c] == '#')
                p.fillRect(QRectF(topLeft.x() + c * scale, topLeft.y() + int(r) * scale, scale + seam, scale + seam), color);
    }
}

// An accented capital of the font as its atlas letter and its mark; none for
// anything else.
std::optional<std::pair<QChar, const GlyphMark*>> accentedParts(const QString& g) {
    if (!isAccentedCapital(g))
        return std::nullopt;
    const QString d = g.normalized(QString::NormalizationForm_D);
    if (d.size() != 2)
        return std::nullopt;
    const GlyphMark* m = markOf(d[1]);
    if (!m || !glyphColumns(d[0]).valid())
        return std::nullopt;
    return std::pair{d[0], m};
}

// The first Unicode scalar of a text.
char32_t firstScalar(QStringView s) {
    if (s.isEmpty())
        return 0;
    if (QChar::isHighSurrogate(s[0].unicode()) && s.size() > 1 && QChar::isLowSurrogate(s[1].unicode()))
        return QChar::surrogateToUcs4(s[0], s[1]);
    return s[0].unicode();
}

// Diacritic-insensitive folding of one character: the marks of its canonical
// decomposition go, and so does the stroke of the letters that carry one.
QString foldDiacritics(const QString& g) {
    const QString decomposed = g.normalized(QString::NormalizationForm_D);
    QString out;
    for (const QChar c : decomposed) {
        const auto cat = c.category();
        if (cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining || cat == QChar::Mark_Enclosing)
            continue;
        switch (c.unicode()) {
        case 0x00D8: out += u'O'; break; // Ø
        case 0x00F8: out += u'o'; break;
        case 0x0110: out += u'D'; break; // Đ
        case 0x0111: out += u'd'; break;
        case 0x0141: out += u'L'; break; // Ł
        case 0x0142: out += u'l'; break;
        case 0x0126: out += u'H'; break; // Ħ
        case 0x0127: out += u'h'; break;
        case 0x0166: out += u'T'; break; // Ŧ
        case 0x0167: out += u't'; break;
        default: out += c;
        }
    }
    return out.normalized(QString::NormalizationForm_C);
}

// The Turkish capitals written without their marks in a short label; the
// font's own text keeps every one of them.
QChar turkishFold(const QString& nfc, bool keepFontLetters = false) {
    if (nfc.size() != 1)
        return {};
    switch (nfc[0].unicode()) {
    case u'I': return u'I';
    case 0x0130: return keepFontLetters ? QChar() : QChar(u'I'); // İ
    case 0x011E: return keepFontLetters ? QChar() : QChar(u'G'); // Ğ
    case 0x015E: return keepFontLetters ? QChar() : QChar(u'S'); // Ş
    case 0x00DC: return keepFontLetters ? QChar() : QChar(u'U'); // Ü
    case 0x00D6: return keepFontLetters ? QChar() : QChar(u'O'); // Ö
    case 0x00C7: return keepFontLetters ? QChar() : QChar(u'C'); // Ç
    default: return {};
    }
}

QString firstGraphemes(const QString& text, int n) {
    QString out;
    int count = 0;
    for (const QString& g : graphemes(text)) {
        if (count++ == n)
            break;
        out += g;
    }
    return out;
}

// Letter images tinted with an ink colour, kept per letter and colour.
QImage tintedGlyph(const QImage& glyph, const QColor& color) {
    // Letters are small: two megabytes hold every letter in dozens of inks.
    static BoundedCache<QString, QImage> cache(2 * 1024 * 1024);
    const QString key = QString::number(glyph.cacheKey()) + u'/' + QString::number(color.rgba(), 16);
    if (const QImage* hit = cache.find(key))
        return *hit;
    QImage tinted = glyph.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&tinted);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(tinted.rect(), color);
    p.end();
    cache.insert(key, tinted, tinted.sizeInBytes());
    return tinted;
}

// Where a run in the system font stands on a row of the given height: centred
// on the row by its ascent and descent.
qreal systemBaseline(const QFontMetricsF& fm, qreal rowHeight) { return (rowHeight + fm.ascent() - fm.descent()) / 2; }

// Whether the text holds a letter of a script written from right to left: such a
// text is laid out whole, so that its letters stand in their order and join.
bool hasRightToLeftLetter(const QString& text) {
    for (const char32_t c : text.toUcs4()) {
        const QChar::Direction d = QChar::direction(c);
        if (d == QChar::DirR || d == QChar::DirAL)
            return true;
    }
    return false;
}

void drawFallbackText(QPainter& p, const QRectF& frame, const QString& text, const QFont& font, const QColor& color) {
    p.save();
    p.setFont(font);
    p.setPen(color);
    p.drawText(frame, Qt::AlignCenter | Qt::TextDontClip | Qt::TextSingleLine, text);
    p.restore();
}

} // namespace

namespace {
PaintObserver* paintObserver = nullptr;
} // namespace

void PaintObserver::install(PaintObserver* observer) { paintObserver = observer; }
PaintObserver* PaintObserver::installed() { return paintObserver; }

const QString& glyphAlphabet() {
    static const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPRSTUVYZXWQ");
    return alphabet;
}

GlyphColumns glyphColumns(QChar letter) {
    for (const Letter& l : letters) {
        if (letter == QLatin1Char(l.ch))
            return {l.first, l.last};
    }
    return {};
}

const MiniGlyphRows* miniGlyph(QChar ch) {
    for (const Mini& m : minis) {
        if (ch.unicode() == m.ch)
            return &m.rows;
    }
    return nullptr;
}

const QString& miniGlyphCharacters() {
    static const QString chars = [] {
        QString s;
        for (const Mini& m : minis)
            s += QChar(m.ch);
        return s;
    }();
    return chars;
}

QStringList graphemes(const QString& text) {
    QStringList out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        if (end > start)
            out << text.mid(start, end - start);
        start = end;
    }
    return out;
}

QString pixelFontText(const QString& text) {
    const QString upper = text.toUpper();
    QString out;
    out.reserve(upper.size());
    for (const QString& g : graphemes(upper)) {
        const QString nfc = g.normalized(QString::NormalizationForm_C);
        if (const QChar folded = turkishFold(nfc, true); !folded.isNull()) {
            out += folded;
        } else if (isAccentedCapital(nfc)) {
            out += nfc;
        } else if (nfc == QStringView(u"\u2019") || nfc == QStringView(u"\u2018")) {
            out += u'\''; // the typographic apostrophe is the font's own
        } else if (const char32_t c = firstScalar(g); c >= 0xC0 && c <= 0x24F) {
            out += foldDiacritics(g).toUpper();
        } else {
            out += g;
        }
    }
    return out;
}

QImage glyphImage(QChar letter) {
    if (!glyphAlphabet().contains(letter))
        return {};
    const GlyphColumns cols = glyphColumns(letter);
    return uiSheetImage(QStringLiteral("glyph") + letter, QRectF(cols.first, glyphStripY, cols.width(), glyphHeight));
}

bool hasPixelGlyph(const QString& character) {
    if (character == QLatin1String(" ") || accentedParts(character))
        return true;
    return character.size() == 1 && (glyphColumns(character[0]).valid() || miniGlyph(character[0]));
}

qreal pixelTextWidth(const QString& text, qreal scale) {
    const QStringList chars = graphemes(pixelFontText(text));
    if (chars.isEmpty())
        return 0;
    qreal units = chars.size() - 1;
    for (const QString& g : chars) {
        if (g == QLatin1String(" "))
            units += 3;
        else if (g.size() == 1 && glyphColumns(g[0]).valid())
            units += glyphColumns(g[0]).width();
        else if (const auto parts = accentedParts(g))
            units += glyphColumns(parts->first).width();
        else if (const MiniGlyphRows* rows = g.size() == 1 ? miniGlyph(g[0]) : nullptr)
            units += int(std::strlen((*rows)[0]));
        else
            units += 5;
    }
    return units * scale;
}

QString sanitizeCatName(const QString& text) {
    QString kept;
    int count = 0;
    for (const QString& g : graphemes(pixelFontText(text))) {
        if (count == 10)
            break;
        if (g == QLatin1String(" ") || QChar::isLetter(firstScalar(g))) {
            kept += g;
            ++count;
        }
    }
    return kept;
}

QString shortPixelLabel(const QString& text) {
    QString out;
    for (const QString& g : graphemes(text.toUpper())) {
        const QChar folded = turkishFold(g.normalized(QString::NormalizationForm_C));
        out += folded.isNull() ? g : QString(folded);
    }
    return firstGraphemes(out, 24);
}

QFont pixelFallbackFont(qreal pixelSize, bool monospaced) {
    QFont font = QFontDatabase::systemFont(monospaced ? QFontDatabase::FixedFont : QFontDatabase::GeneralFont);
    if (monospaced)
        font.setStyleHint(QFont::Monospace);
    font.setWeight(QFont::Black);
    font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    return font;
}

int MiniGlyph::columns() const { return rows[0] ? int(std::strlen(rows[0])) : 5; }

void MiniGlyph::paint(QPainter& p, QPointF topLeft) const {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    paintRows(p, rows, topLeft, scale, color);
    p.restore();
}

bool isBidiControl(QChar ch) {
    const char16_t c = ch.unicode();
    return c == 0x200E || c == 0x200F || c == 0x061C || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

QStringList wrapPixelText(const QString& shown, qreal scale, qreal maxWidth) {
    const auto width = [scale](const QString& s) { return PixelText::verbatim(s, scale, Qt::black).size().width(); };
    // A mark standing alone between spaces (as French writes « », : and !)
    // goes with its word: no line starts with a closing one nor ends with an
    // opening one.
    QStringList words;
    bool opened = false;
    for (const QString& word : shown.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const bool mark = std::all_of(word.begin(), word.end(), [](QChar c) { return c.isPunct(); });
        const bool opening =
            mark && (word.front().category() == QChar::Punctuation_Open || word.front().category() == QChar::Punctuation_InitialQuote);
        if (!words.isEmpty() && (opened || (mark && !opening)))
            words.last() += QLatin1Char(' ') + word;
        else
            words << word;
        opened = opening;
    }
    QStringList lines;
    QString line;
    for (const QString& word : words) {
        const QString joined = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (width(joined) <= maxWidth) {
            line = joined;
            continue;
        }
        if (!line.isEmpty())
            lines << line;
        line.clear();
        // A word that is too wide on a line of its own goes on the next lines.
        for (const QString& g : graphemes(word)) {
            if (!line.isEmpty() && width(line + g) > maxWidth) {
                lines << line;
                line.clear();
            }
            line += g;
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

PixelText::PixelText(QString text, qreal scale, QColor color) : text_(std::move(text)), scale_(scale), color_(std::move(color)) {}

PixelText PixelText::verbatim(QString text, qreal scale, QColor color) {
    PixelText t(std::move(text), scale, std::move(color));
    t.translate_ = false;
    return t;
}

PixelText PixelText::onPixelGrid(ScreenPixels pixels) const {
    if (!pixels.known())
        return *this;
    const qreal points = std::max(1.0, std::round(scale_ * pixels.scale));
    return onDevicePixels(int(std::max(1.0, std::round(points * pixels.density))), pixels.perPoint());
}

PixelText PixelText::onDevicePixels(int devicePixels, qreal devicePixelsPerPoint) const {
    PixelText t = *this;
    if (devicePixels < 1 || !(devicePixelsPerPoint > 0))
        return t;
    t.grid_ = devicePixelsPerPoint;
    t.scale_ = devicePixels / devicePixelsPerPoint;
    return t;
}

PixelText PixelText::withColor(QColor color) const {
    PixelText t = *this;
    t.color_ = std::move(color);
    return t;
}

QString PixelText::displayedText() const { return translate_ ? L10n::translate(text_) : text_; }

PixelText::Layout PixelText::layout() const {
    Layout l;
    const QString t = displayedText();
    const qreal rowHeight = 7 * scale_;
    if (hasNonLatinScript(t) || hasRightToLeftLetter(t)) {
        l.systemFont = true;
        l.whole = t;
        const QFontMetricsF fm(pixelFallbackFont(8 * scale_, false));
        l.size = QSizeF(fm.horizontalAdvance(t), rowHeight);
        // The marks of Devanagari rise above the font's ascent and its vowel
        // signs reach below: the ink of the run as the fonts that draw it shape
        // it, from the baseline the row centres.
        const QRectF ink = fm.boundingRect(t);
        const qreal baseline = systemBaseline(fm, rowHeight);
        l.above = std::max<qreal>(0, -(baseline + ink.top()));
        l.below = std::max<qreal>(0, baseline + ink.bottom() - rowHeight);
        return l;
    }
    const QStringList chars = graphemes(pixelFontText(t));
    qreal x = 0;
    for (const QString& g : chars) {
        if (g.size() == 1 && isBidiControl(g[0]))
            continue;
        Item item{Item::Fallback, g, {}, nullptr, 0};
        if (g == QLatin1String(" ")) {
            item.kind = Item::Space;
            item.width = 3 * scale_;
        } else if (g.size() == 1 && !(item.glyph = glyphImage(g[0])).isNull()) {
            item.kind = Item::Glyph;
            item.width = item.glyph.width() * scale_;
        } else if (const auto parts = accentedParts(g); parts && !(item.glyph = glyphImage(parts->first)).isNull()) {
            item.kind = Item::Glyph;
            item.mark = parts->second;
            item.width = item.glyph.width() * scale_;
            if (item.mark->top < 0)
                l.above = std::max(l.above, -item.mark->top * scale_);
            else
                l.below = std::max(l.below, (item.mark->top + markHeight(*item.mark) - 7) * scale_);
        } else if (g.size() == 1 && (item.mini = miniGlyph(g[0]))) {
            item.kind = Item::Mini;
            item.width = MiniGlyph{*item.mini, scale_, {}}.columns() * scale_;
        } else {
            const QFontMetricsF fm(pixelFallbackFont(8 * scale_, true));
            item.width = fm.horizontalAdvance(g);
        }
        if (!l.items.isEmpty())
            x += scale_;
        x += item.width;
        l.items << item;
    }
    l.size = QSizeF(x, rowHeight);
    return l;
}

QSizeF PixelText::size() const { return layout().size; }

QRectF PixelText::inkBounds() const {
    const Layout l = layout();
    return QRectF(0, -l.above, l.size.width(), l.size.height() + l.above + l.below);
}

MarkRoom MarkRoom::operator|(const MarkRoom& other) const { return {std::max(above, other.above), std::max(below, other.below)}; }

MarkRoom PixelText::markRoom() const {
    const Layout l = layout();
    // The font's own marks are whole font pixels already; a system font's
    // reach is rounded up to them.
    const auto whole = [this](qreal reach) { return scale_ > 0 ? std::max(0.0, std::ceil(reach / scale_ - 1e-6)) * scale_ : reach; };
    return {whole(l.above), whole(l.below)};
}

MarkRoom markRoom(const QList<PixelText>& lines) {
    MarkRoom room;
    for (const PixelText& line : lines)
        room = room | line.markRoom();
    return room;
}

void PixelText::paint(QPainter& p, QPointF topLeft) const {
    const Layout l = layout();
    const qreal rowHeight = 7 * scale_;
    if (l.systemFont) {
        if (PaintObserver* o = PaintObserver::installed(); o && l.size.width() > 0)
            o->text(l.whole,
                    p.transform().mapRect(QRectF(topLeft.x(), topLeft.y() - l.above, l.size.width(), l.size.height() + l.above + l.below)),
                    p.transform().mapRect(QRectF(topLeft, l.size)));
        const QFont font = pixelFallbackFont(8 * scale_, false);
        p.save();
        p.setFont(font);
        p.setPen(color_);
        // Left to right, whatever letter comes first: left to itself the line
        // would take the direction of its first strong letter, and a sentence
        // opening with an Arabic name would be laid out from the right.
        p.setLayoutDirection(Qt::LeftToRight);
        p.drawText(QPointF(topLeft.x(), topLeft.y() + systemBaseline(QFontMetricsF(font), rowHeight)), l.whole);
        p.restore();
        return;
    }
    p.save();
    // On its pixel grid the label is drawn in device pixels: its row starts on a
    // whole pixel and each font pixel is the same whole number of them, so every
    // stroke comes out equally wide. That holds only where the painter maps a
    // point to as many device pixels as the grid was made for, unturned.
    qreal unit = scale_;
    const QTransform device = p.deviceTransform();
    const qreal pixels = device.m11() * scale_;
    const bool onGrid = grid_ > 0 && device.type() <= QTransform::TxScale && device.m11() > 0 &&
                        std::abs(device.m22() - device.m11()) < 1e-6 && std::abs(pixels - std::round(pixels)) < 1e-6;
    if (onGrid) {
        const QPointF at = device.map(topLeft);
        const QPointF snapped(std::round(at.x()), std::round(at.y()));
        // The world transform that leaves only the move to the snapped corner.
        const QTransform toDevice = p.worldTransform().inverted() * device;
        p.setWorldTransform(QTransform::fromTranslate(snapped.x(), snapped.y()) * toDevice.inverted());
        unit = std::round(pixels);
        topLeft = QPointF(0, 0);
    }
    const qreal ratio = unit / scale_;
    const qreal seam = onGrid ? 0.0 : 0.3;
    if (PaintObserver* o = PaintObserver::installed(); o && l.size.width() > 0)
        o->text(displayedText(),
                p.transform().mapRect(QRectF(topLeft.x(), topLeft.y() - l.above * ratio, l.size.width() * ratio,
                                             (l.size.height() + l.above + l.below) * ratio)),
                p.transform().mapRect(QRectF(topLeft, l.size * ratio)));
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    qreal x = topLeft.x();
    bool first = true;
    for (const Item& item : l.items) {
        if (!first)
            x += unit;
        first = false;
        const qreal width = item.width * ratio;
        const QRectF cell(x, topLeft.y(), width, 7 * unit);
        switch (item.kind) {
        case Item::Space: break;
        case Item::Glyph:
            p.drawImage(cell, tintedGlyph(item.glyph, color_));
            if (item.mark) {
                // Centred over the letter's ink: the I's stem stands in the first
                // of its two columns.
                const auto [first, last] = inkColumns(item.glyph);
                const int left = first + (last - first + 1 - markWidth(*item.mark)) / 2;
                paintRows(p, item.mark->rows, QPointF(x + left * unit, topLeft.y() + item.mark->top * unit), unit, color_, seam);
            }
            break;
        case Item::Mini: {
            p.save();
            p.setRenderHint(QPainter::Antialiasing, false);
            paintRows(p, *item.mini, cell.topLeft(), unit, color_, seam);
            p.restore();
            break;
        }
        case Item::Fallback: drawFallbackText(p, cell, item.text, pixelFallbackFont(8 * unit, true), color_); break;
        }
        x += width;
    }
    p.restore();
}

} // namespace zovaz
