/*
 * Computes the picker's geometry and paints from it. hitAt() and paint() both take their
 * rectangles from headerButtonRect() and optionRects(), so a click lands on what is drawn. The
 * rectangles are relative to the picker's corner, and paint() shifts them by topLeft. Options are
 * tied to languages by index alone: rectangle i belongs to L10n::allCases[i].
 */
#include "app/pixelkit/LanguagePickerView.h"

#include <QPainter>

#include <cmath>

namespace zovaz {

namespace {

constexpr qreal stackSpacing = 8;
constexpr qreal minHeight = 38;
constexpr qreal headerButtonWidth = 190;
constexpr qreal buttonHeight = 45;
constexpr qreal optionWidth = 236;
constexpr qreal gridSpacing = 8;
constexpr qreal gridPadding = 10;
constexpr int columns = 2;

PixelText labelText() { return PixelText(QStringLiteral("LANGUAGE"), 2, PixelPalette::ink()); }

qreal headerHeight() { return std::max(labelText().size().height(), buttonHeight); }

// Rounds up, so that an odd last language gets a row of its own: 7 languages in 2 columns give (7
// + 1) / 2 = 4 rows.
int rowCount() { return int((L10n::allCases.size() + columns - 1) / columns); }

// Four rows give 2 * 10 + 4 * 45 + 3 * 8 = 224.
qreal gridHeight() { return 2 * gridPadding + rowCount() * buttonHeight + (rowCount() - 1) * gridSpacing; }

SlicedBackground gridFrame() { return {QRectF(1, 273, 14, 14), {5, 5, 5, 5}, 3}; }

// The header is one button whatever language it shows, so its option is ignored; a grid button
// must match by language.
bool sameHit(const std::optional<LanguagePickerView::Hit>& a, bool header, L10n::Lang option) {
    return a && a->header == header && (header || a->option == option);
}

} // namespace

L10n::Lang LanguagePickerView::current() const { return L10n::fromRawValue(language).value_or(L10n::Lang::automatic); }

QString LanguagePickerView::displayName(L10n::Lang lang) {
    switch (lang) {
    case L10n::Lang::automatic: return QStringLiteral("AUTO");
    case L10n::Lang::tr: return QStringLiteral("TURKCE");
    case L10n::Lang::en: return QStringLiteral("ENGLISH");
    case L10n::Lang::es: return QStringLiteral("ESPAÑOL");
    case L10n::Lang::fr: return QStringLiteral("FRANÇAIS");
    case L10n::Lang::zh: return QStringLiteral("中文");
    case L10n::Lang::hi: return QStringLiteral("हिन्दी");
    }
    // Reached only by a value outside the enumeration; with no default case, a compiler can warn
    // when a new language lacks a name.
    return {};
}

qreal LanguagePickerView::naturalWidth() {
    const qreal header = labelText().size().width() + stackSpacing + headerButtonWidth;
    // This comes to 2 * 10 + 2 * 236 + 8 = 500, the same as the default `width`.
    const qreal grid = 2 * gridPadding + columns * optionWidth + (columns - 1) * gridSpacing;
    return std::max(header, grid);
}

QSizeF LanguagePickerView::size() const {
    qreal h = headerHeight();
    if (open)
        h += stackSpacing + gridHeight();
    return {width, std::max(minHeight, h)};
}

QRectF LanguagePickerView::headerButtonRect() const {
    // Centred in the minimum height when the picker is closed and shorter than it.
    const qreal top = open ? 0 : (size().height() - headerHeight()) / 2;
    return QRectF(width - headerButtonWidth, top + (headerHeight() - buttonHeight) / 2, headerButtonWidth, buttonHeight);
}

QVector<QRectF> LanguagePickerView::optionRects() const {
    QVector<QRectF> rects;
    if (!open)
        return rects;
    // paint() puts the top of the grid's frame one gridPadding above this line, so the two sums
    // must change together.
    const qreal top = headerHeight() + stackSpacing + gridPadding;
    const qreal inner = width - 2 * gridPadding;
    // At width 500 a column is (480 - 8) / 2 = 236, exactly one button. At 600 it is 286, and the
    // buttons keep their 236 and are centred in it, starting at x = 35 and x = 329. The lower
    // bound keeps the column positive at very small widths.
    const qreal column = std::max<qreal>(10, (inner - (columns - 1) * gridSpacing) / columns);
    for (int i = 0; i < int(L10n::allCases.size()); ++i) {
        const int row = i / columns;
        const int col = i % columns;
        const qreal centreX = gridPadding + col * (column + gridSpacing) + column / 2;
        rects << QRectF(centreX - optionWidth / 2, top + row * (buttonHeight + gridSpacing), optionWidth, buttonHeight);
    }
    return rects;
}

std::optional<LanguagePickerView::Hit> LanguagePickerView::hitAt(QPointF point) const {
    // A closed picker has no option rectangles, so the header is then the only button that can be
    // hit.
    if (headerButtonRect().contains(point))
        return Hit{true, current()};
    const QVector<QRectF> rects = optionRects();
    for (int i = 0; i < rects.size(); ++i)
        if (rects[i].contains(point))
            return Hit{false, L10n::allCases[i]};
    return std::nullopt;
}

void LanguagePickerView::paint(QPainter& p, QPointF topLeft, std::optional<Hit> pressed) const {
    const L10n::Lang chosen = current();
    const QRectF header = headerButtonRect().translated(topLeft);

    const PixelText label = labelText();
    label.paint(p, QPointF(topLeft.x(), header.center().y() - label.size().height() / 2));

    const PixelItem headerLabel =
        PixelItem::row({PixelItem::of(PixelText(displayName(chosen), 2, PixelPalette::ink())),
                        PixelItem::of(PixelText(open ? QStringLiteral("^") : QStringLiteral("v"), 2, PixelPalette::brown()))},
                       8);
    PixelButton{false, headerButtonWidth, buttonHeight, headerLabel}.paint(p, header.topLeft(), sameHit(pressed, true, chosen));
    if (!open)
        return;

    const QRectF grid(topLeft.x(), topLeft.y() + headerHeight() + stackSpacing, width, gridHeight());
    gridFrame().paint(p, grid);
    const QVector<QRectF> rects = optionRects();
    for (int i = 0; i < rects.size(); ++i) {
        const L10n::Lang lang = L10n::allCases[i];
        const bool isCurrent = lang == chosen;
        const PixelText name(displayName(lang), 2, isCurrent ? PixelPalette::cream() : PixelPalette::ink());
        PixelButton{isCurrent, optionWidth, buttonHeight, PixelItem::of(name)}.paint(p, rects[i].translated(topLeft).topLeft(),
                                                                                     sameHit(pressed, false, lang));
    }
}

} // namespace zovaz
