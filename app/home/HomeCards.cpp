/*
 * Measures and paints the cards of the home window: text blocks, need rows, price labels, the
 * toast, the purchase card and the Dock card. Each card computes its size from the same texts,
 * paddings and gaps that its paint method steps through, so a change to one must be made in the
 * other. Where a card has buttons, a rect method tells where they go and paint leaves that space
 * empty. The painters keep no state between calls and lay their text out again each time.
 */
#include "app/home/HomeCards.h"

#include "app/localisation/L10n.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace zovaz {

QFont homeSystemFont(qreal pixelSize, QFont::Weight weight, bool monospaced) {
    QFont f = QFontDatabase::systemFont(monospaced ? QFontDatabase::FixedFont : QFontDatabase::GeneralFont);
    if (monospaced)
        f.setStyleHint(QFont::Monospace);
    // QFont takes only pixel sizes above zero, so a size that rounds to 0, such as 0.4, becomes 1.
    f.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    f.setWeight(weight);
    return f;
}

// ---- SystemTextBlock

namespace {
// Lays `text` out in lines of `width`, `gap` apart; answers the height.
qreal layOutLines(QTextLayout& layout, const SystemTextBlock& b, qreal width) {
    // The option has to be in place before beginLayout(), since the line breaks depend on it.
    QTextOption option(b.align);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    for (int n = 0;; ++n) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width decides how much text the line takes, so it is set before the height is read
        // and before the next line is created.
        line.setLineWidth(width);
        // The gap goes before every line but the first: three lines of 15 with a gap of 4 give 45
        // + 8 = 53.
        if (n > 0)
            y += b.lineGap;
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

// QTextLayout does not break lines at a newline character, only at the Unicode line separator, so
// hard breaks are converted in a copy of the text.
QString layoutText(const QString& text) {
    QString t = text;
    return t.replace(QLatin1Char('\n'), QChar::LineSeparator);
}
} // namespace

qreal SystemTextBlock::heightForWidth(qreal width) const {
    // The choice between the two layout methods must match the one in paint(), or the measured
    // height would not fit the drawn lines. QTextLayout is needed only for a gap, which drawText
    // cannot add.
    if (lineGap != 0) {
        QTextLayout layout(layoutText(text), font);
        return std::ceil(layOutLines(layout, *this, std::max<qreal>(1, width)));
    }
    const QFontMetricsF fm(font);
    // The very tall rectangle leaves the width as the only limit on wrapping. Rounding the height
    // up keeps the last line from losing a fraction of a point.
    const QRectF r = fm.boundingRect(QRectF(0, 0, std::max<qreal>(1, width), 1e6), int(align) | Qt::TextWordWrap, text);
    return std::ceil(r.height());
}

void SystemTextBlock::paint(QPainter& p, const QRectF& rect) const {
    p.save();
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setFont(font);
    p.setPen(color);
    if (lineGap != 0) {
        QTextLayout layout(layoutText(text), font);
        layOutLines(layout, *this, std::max<qreal>(1, rect.width()));
        layout.draw(&p, rect.topLeft());
    } else
        p.drawText(rect, int(align) | Qt::TextWordWrap | Qt::AlignTop, text);
    p.restore();
}

// ---- SectionHeader

void SectionHeader::paint(QPainter& p, const QRectF& row) const {
    const PixelText t = text();
    const QSizeF s = t.size();
    t.paint(p, QPointF(row.left(), row.center().y() - s.height() / 2));
    const qreal x = row.left() + s.width() + 8;
    // A title that reaches the end of the row leaves no room for the rule, which is then skipped
    // rather than given a negative width.
    if (x < row.right()) {
        QColor rule = PixelPalette::ink();
        rule.setAlphaF(0.15);
        p.fillRect(QRectF(x, row.center().y() - 1, row.right() - x, 2), rule);
    }
}

// ---- StatRow

namespace {
QFont numberFont() { return homeSystemFont(12, QFont::Black, true); }
} // namespace

qreal StatRow::height() const {
    const qreal text = PixelText(label, 2, PixelPalette::ink()).size().height();
    // The row is as tall as its tallest part: the label, the bar of 5 pixels at scale 3, or the
    // number.
    return std::max({text, 5.0 * 3, QFontMetricsF(numberFont()).height()});
}

qreal StatRow::inkReach() const {
    const PixelText t(label, 2, PixelPalette::ink());
    const QRectF ink = t.inkBounds();
    // The label is centred, so the larger overhang counts on both sides. With a text height of 14
    // and ink from -6 to 16, the overhangs are 6 and 2, giving 14 + 12 = 26; a row of 16 is then
    // exceeded by 5 above and below.
    const qreal centred = t.size().height() + 2 * std::max(-ink.top(), ink.bottom() - t.size().height());
    return std::max<qreal>(0, (centred - height()) / 2);
}

void StatRow::paint(QPainter& p, const QRectF& row) const {
    const PixelText t(label, 2, PixelPalette::ink());
    const qreal cy = row.center().y();
    t.paint(p, QPointF(row.left(), cy - t.size().height() / 2));
    // The bar takes what the fixed label and number columns leave: in a row 400 wide it runs from
    // 132 to 354. In a row too narrow for both columns its width is held at zero.
    const qreal barLeft = row.left() + labelWidth + 12;
    const qreal barRight = row.right() - numberWidth - 12;
    PixelBar{value, color, 3}.paint(p, QRectF(barLeft, cy - 7.5, std::max<qreal>(0, barRight - barLeft), 15));
    p.save();
    p.setFont(numberFont());
    p.setPen(PixelPalette::brown());
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // The number is cut, not rounded: 79.9 shows as 79.
    p.drawText(QRectF(row.right() - numberWidth, row.top(), numberWidth, row.height()),
               Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip, QString::number(qint64(value)));
    p.restore();
}

const QVector<NeedRow>& statusNeeds() {
    // Built once on the first call, so the returned reference stays valid for callers that keep
    // it.
    static const QVector<NeedRow> rows = {
        {QStringLiteral("HIJYEN"), QColor::fromRgbF(0.43f, 0.70f, 0.73f)},
        {QStringLiteral("MUTLULUK"), QColor::fromRgbF(0.93f, 0.55f, 0.62f)},
        {QStringLiteral("ACLIK"), QColor::fromRgbF(0.61f, 0.26f, 0.20f)},
        {QStringLiteral("ENERJI"), QColor::fromRgbF(0.43f, 0.58f, 0.61f)},
    };
    return rows;
}

QString statusCardTitle() { return QStringLiteral("DURUM"); }

const QStringList& careLabels() {
    static const QStringList labels = {QStringLiteral("MAMA"), QStringLiteral("SEV"), QStringLiteral("TOP"), QStringLiteral("YIKA"),
                                       QStringLiteral("UYKU")};
    return labels;
}

// ---- bonePriceLabel

PixelItem bonePriceLabel(qint64 amount) {
    const PixelImage bone{uiSheetImage(QStringLiteral("bone"), UiSheet::bone), 1.5, QStringLiteral("\U0001F41F")};
    const QFont font = homeSystemFont(14, QFont::Black, true);
    const QString text = QString::number(amount);
    const QFontMetricsF fm(font);
    // The painter function runs after this one has returned, so it holds its own copies of the
    // font and the text.
    const PixelItem number{QSizeF(fm.horizontalAdvance(text), fm.height()), [font, text](QPainter& p, QPointF at) {
                               p.save();
                               p.setFont(font);
                               p.setPen(PixelPalette::ink());
                               p.setRenderHint(QPainter::TextAntialiasing, true);
                               const QFontMetricsF m(font);
                               // Drawing at a point places the baseline there; adding the ascent
                               // makes `at` the top-left corner.
                               p.drawText(at + QPointF(0, m.ascent()), text);
                               p.restore();
                           }};
    return PixelItem::row({bone.item(), number}, 6);
}

// ---- ToastView

QList<PixelText> ToastView::lines() const {
    const PixelText whole = label();
    if (windowWidth <= 0)
        return {whole};
    QList<PixelText> out;
    // Both side margins and paddings come off: a window 400 wide leaves 400 - 24 - 36 = 340 for
    // the text.
    const qreal room = std::max<qreal>(1, windowWidth - 2 * margin - 2 * padX);
    // The displayed text is wrapped, so widths are judged on what will be seen; its pieces are
    // then taken verbatim.
    for (const QString& line : wrapPixelText(whole.displayedText(), whole.scale(), room))
        out << PixelText::verbatim(line, whole.scale(), whole.color());
    return out;
}

QSizeF ToastView::size() const {
    const QList<PixelText> rows = lines();
    const MarkRoom marks = markRoom(rows);
    qreal w = 0, h = 0;
    for (const PixelText& line : rows) {
        w = std::max(w, line.size().width());
        h += line.size().height();
    }
    // Marks above the first row, below the last, and both between two rows.
    const auto n = qreal(rows.size());
    // Two rows of 14 with marks reaching 3 above and 2 below take 28 + 10 + 6 = 44, and 68 with
    // the padding.
    h += n * marks.height() + std::max<qreal>(0, n - 1) * lineGap;
    return {w + 2 * padX, h + 2 * padY};
}

QRectF ToastView::rectIn(QSizeF window) const {
    // The copy takes the width of the window asked about, whatever this toast holds. paint() wraps
    // by its own windowWidth, so that must be the same width for the lines to fit this rectangle.
    ToastView fitted = *this;
    fitted.windowWidth = window.width();
    const QSizeF s = fitted.size();
    return QRectF(QPointF((window.width() - s.width()) / 2, window.height() - 26 - s.height()), s);
}

void ToastView::paint(QPainter& p, const QRectF& rect) const {
    Frames::card(3).paint(p, rect);
    const QList<PixelText> rows = lines();
    const MarkRoom marks = markRoom(rows);
    qreal y = rect.top() + padY + marks.above;
    for (const PixelText& line : rows) {
        line.paint(p, QPointF(rect.left() + (rect.width() - line.size().width()) / 2, y));
        // The step holds the marks below this row and those above the next, as size() counts them.
        y += line.size().height() + lineGap + marks.height();
    }
}

// ---- PurchaseCardView

namespace {
constexpr qreal purchasePad = 24;
constexpr qreal purchaseSpacing = 14;
PixelText purchaseHeading() { return PixelText(QStringLiteral("SATIN AL"), 3, PixelPalette::ink()); }
} // namespace

QSizeF PurchaseCardView::size() const {
    const QSizeF a = purchaseHeading().size();
    const QSizeF b = PixelText(title, 2, PixelPalette::brown()).size();
    const QSizeF c = bonePriceLabel(price).size;
    const QSizeF d(2 * buttonWidth + 12, buttonHeight);
    // The button row, 2 x 120 + 12 = 252, sets the least content width, so the card is never
    // narrower than 300.
    const qreal w = std::max({a.width(), b.width(), c.width(), d.width()});
    const qreal h = a.height() + b.height() + c.height() + d.height() + 3 * purchaseSpacing;
    return {w + 2 * purchasePad, h + 2 * purchasePad};
}

QRectF PurchaseCardView::yesRect() const {
    const QSizeF s = size();
    // Measured up from the bottom edge. In a card 300 wide the buttons start at x = 24 and x =
    // 156.
    const qreal y = s.height() - purchasePad - buttonHeight;
    const qreal x = (s.width() - (2 * buttonWidth + 12)) / 2;
    return {x, y, buttonWidth, buttonHeight};
}

QRectF PurchaseCardView::noRect() const { return yesRect().translated(buttonWidth + 12, 0); }

void PurchaseCardView::paint(QPainter& p, QPointF topLeft) const {
    const QSizeF s = size();
    Frames::card(4).paint(p, QRectF(topLeft, s));
    qreal y = topLeft.y() + purchasePad;
    const auto centred = [&](const PixelItem& item) {
        item.paint(p, QPointF(topLeft.x() + (s.width() - item.size.width()) / 2, y));
        // Moves on by the item and one gap, so after the price `y` stands at the top of the button
        // row that yesRect() gives.
        y += item.size.height() + purchaseSpacing;
    };
    centred(PixelItem::of(purchaseHeading()));
    centred(PixelItem::of(PixelText(title, 2, PixelPalette::brown())));
    centred(bonePriceLabel(price));
}

// ---- DockOrientationCardView

namespace {
constexpr qreal dockPad = 14;
constexpr qreal dockSpacing = 8;
PixelText dockTitle() { return PixelText(QStringLiteral("DOCK YATAY OLMALI"), 2, PixelPalette::ink()); }
SystemTextBlock dockExplanation() {
    // explanation() gives the untranslated text and it is translated here, whereas the note
    // arrives already translated and is used as it is.
    return {L10n::translate(DockOrientationCardView::explanation()), homeSystemFont(12, QFont::Medium), PixelPalette::ink()};
}
SystemTextBlock dockNote(const QString& note) {
    QColor c = PixelPalette::ink();
    c.setAlphaF(0.75);
    return {note, homeSystemFont(11, QFont::Normal), c};
}
} // namespace

QString DockOrientationCardView::explanation() {
    return QStringLiteral("Zovaz, Dock'un üstünde yaşar. Dock şu an ekranın yanında; tek tıkla alta alabilirim.");
}

QString DockOrientationCardView::failureNote() {
    // The Dock is Plank: where its own preferences keep the position.
    return L10n::translate(QStringLiteral("Otomatik olmadı. Plank ayarları açıldı: Görünüm › Konum › Alt."));
}

qreal DockOrientationCardView::height() const {
    const qreal inner = width - 2 * dockPad;
    qreal h = dockTitle().size().height() + dockSpacing + dockExplanation().heightForWidth(inner) + dockSpacing + buttonHeight;
    // The note lies under the button, so it lengthens the card without moving buttonRect().
    if (!note.isEmpty())
        h += dockSpacing + dockNote(note).heightForWidth(inner);
    return h + 2 * dockPad;
}

QRectF DockOrientationCardView::buttonRect() const {
    const qreal inner = width - 2 * dockPad;
    // Must add up the same parts as paint() does before its gap for the button. At the default
    // width of 536, x is (536 - 280) / 2 = 128.
    const qreal y = dockPad + dockTitle().size().height() + dockSpacing + dockExplanation().heightForWidth(inner) + dockSpacing;
    return {(width - buttonWidth) / 2, y, buttonWidth, buttonHeight};
}

void DockOrientationCardView::paint(QPainter& p, QPointF topLeft) const {
    const qreal inner = width - 2 * dockPad;
    Frames::card(3).paint(p, QRectF(topLeft, QSizeF(width, height())));
    const PixelText title = dockTitle();
    qreal y = topLeft.y() + dockPad;
    title.paint(p, QPointF(topLeft.x() + (width - title.size().width()) / 2, y));
    y += title.size().height() + dockSpacing;
    const SystemTextBlock text = dockExplanation();
    const qreal th = text.heightForWidth(inner);
    text.paint(p, QRectF(topLeft.x() + dockPad, y, inner, th));
    // Steps over the button's space, which the window fills with its widget.
    y += th + dockSpacing + buttonHeight;
    if (!note.isEmpty()) {
        y += dockSpacing;
        const SystemTextBlock n = dockNote(note);
        n.paint(p, QRectF(topLeft.x() + dockPad, y, inner, n.heightForWidth(inner)));
    }
}

// With no line gap set, the block is measured and drawn by the plain drawText way, centred by
// default.
SystemTextBlock bonesHint() {
    QColor c = PixelPalette::cream();
    c.setAlphaF(0.75);
    return {L10n::translate(QStringLiteral("Fare yakaladıkça kılçık kazanırsın. Kılçıkla Market'ten yuva, küvet, oda "
                                           "süsü ve daha fazlasını alabilirsin.")),
            homeSystemFont(11, QFont::Medium), c};
}

} // namespace zovaz
