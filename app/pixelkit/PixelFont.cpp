#include "app/pixelkit/PixelFont.h"

#include "app/localisation/L10n.h"
#include "app/model/BoundedCache.h"
#include "app/pixelkit/PixelPalette.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QTextBoundaryFinder>

#include <cmath>

namespace zovaz {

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
    {'Y', 167, 172}, {'Z', 175, 179}, {'X', 183, 189}, {'W', 192, 200},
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
};
// clang-format on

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

// The Turkish capitals that the font writes without their marks.
QChar turkishFold(const QString& nfc) {
    if (nfc.size() != 1)
        return {};
    switch (nfc[0].unicode()) {
    case 0x0130: // İ
    case u'I': return u'I';
    case 0x015E: return u'S'; // Ş
    case 0x011E: return u'G'; // Ğ
    case 0x00DC: return u'U'; // Ü
    case 0x00D6: return u'O'; // Ö
    case 0x00C7: return u'C'; // Ç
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

void drawFallbackText(QPainter& p, const QRectF& frame, const QString& text, const QFont& font, const QColor& color) {
    p.save();
    p.setFont(font);
    p.setPen(color);
    p.drawText(frame, Qt::AlignCenter | Qt::TextDontClip | Qt::TextSingleLine, text);
    p.restore();
}

} // namespace

const QString& glyphAlphabet() {
    static const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPRSTUVYZXW");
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
        if (const QChar folded = turkishFold(nfc); !folded.isNull()) {
            out += folded;
        } else if (nfc == QLatin1String("Q")) {
            out += u'O';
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

void MiniGlyph::paint(QPainter& p, QPointF topLeft) const {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int r = 0; r < 7; ++r) {
        const char* row = rows[r];
        if (!row)
            continue;
        for (int c = 0; c < 5 && row[c]; ++c) {
            if (row[c] == '#')
                p.fillRect(QRectF(topLeft.x() + c * scale, topLeft.y() + r * scale, scale + 0.3, scale + 0.3), color);
        }
    }
    p.restore();
}

PixelText::PixelText(QString text, qreal scale, QColor color) : text_(std::move(text)), scale_(scale), color_(std::move(color)) {}

PixelText PixelText::verbatim(QString text, qreal scale, QColor color) {
    PixelText t(std::move(text), scale, std::move(color));
    t.translate_ = false;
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
    if (hasNonLatinScript(t)) {
        l.systemFont = true;
        l.whole = t;
        const QFontMetricsF fm(pixelFallbackFont(8 * scale_, false));
        l.size = QSizeF(fm.horizontalAdvance(t), rowHeight);
        return l;
    }
    const QStringList chars = graphemes(pixelFontText(t));
    qreal x = 0;
    for (const QString& g : chars) {
        Item item{Item::Fallback, g, {}, nullptr, 0};
        if (g == QLatin1String(" ")) {
            item.kind = Item::Space;
            item.width = 3 * scale_;
        } else if (g.size() == 1 && !(item.glyph = glyphImage(g[0])).isNull()) {
            item.kind = Item::Glyph;
            item.width = item.glyph.width() * scale_;
        } else if (g.size() == 1 && (item.mini = miniGlyph(g[0]))) {
            item.kind = Item::Mini;
            item.width = 5 * scale_;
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

void PixelText::paint(QPainter& p, QPointF topLeft) const {
    const Layout l = layout();
    const qreal rowHeight = 7 * scale_;
    if (l.systemFont) {
        drawFallbackText(p, QRectF(topLeft, l.size), l.whole, pixelFallbackFont(8 * scale_, false), color_);
        return;
    }
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    qreal x = topLeft.x();
    bool first = true;
    for (const Item& item : l.items) {
        if (!first)
            x += scale_;
        first = false;
        const QRectF cell(x, topLeft.y(), item.width, rowHeight);
        switch (item.kind) {
        case Item::Space: break;
        case Item::Glyph: p.drawImage(cell, tintedGlyph(item.glyph, color_)); break;
        case Item::Mini: MiniGlyph{*item.mini, scale_, color_}.paint(p, cell.topLeft()); break;
        case Item::Fallback: drawFallbackText(p, cell, item.text, pixelFallbackFont(8 * scale_, true), color_); break;
        }
        x += item.width;
    }
    p.restore();
}

} // namespace zovaz
