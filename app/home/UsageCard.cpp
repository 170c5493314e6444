/*
 * Turns usage statistics into a framed card that is measured and painted by hand. UsageCard::of
 * picks the rows worth showing, height adds up the room they take, and paint sets them out from
 * top to bottom inside a frame of that height. The two share the same padding, spacing and font
 * helpers, so a change of layout must be made in both or the content no longer fits its frame.
 */
#include "app/home/UsageCard.h"

#include "app/home/HomeCards.h"
#include "app/localisation/L10n.h"
#include "app/pixelkit/PixelControls.h"

#include <QFontMetricsF>
#include <QPainter>

namespace zovaz {

namespace {
constexpr qreal pad = 12;
constexpr qreal spacing = 6;

PixelText heading() { return PixelText(QStringLiteral("KEDININ FAVORI IKONLARI"), 2, PixelPalette::ink()); }

SystemTextBlock emptyText() {
    QColor c = PixelPalette::ink();
    c.setAlphaF(0.7);
    return {L10n::translate(QStringLiteral("Bugün henüz veri yok. Kedi en çok kullandığın uygulamaya daha sık bakar.")),
            homeSystemFont(11, QFont::Medium), c, Qt::AlignLeft};
}

QFont timeFont() { return homeSystemFont(12, QFont::Black, true); }

// An application's name is the user's own: drawn as it is, cut to 16 characters.
PixelText nameText(const QString& name) { return PixelText::verbatim(name.left(16), 2, PixelPalette::brown()); }

// The taller of name and time, as both are centred vertically in the row.
qreal rowHeight(const UsageStats::TopApp& row) { return std::max(nameText(row.name).size().height(), QFontMetricsF(timeFont()).height()); }
} // namespace

// Keeps the order of topApps. With no row left, height and paint switch to the single line of
// text.
UsageCard UsageCard::of(const UsageStats& stats, qreal width) {
    UsageCard card;
    card.width = width;
    for (const auto& row : stats.topApps())
        if (row.minutes > 0)
            card.rows.push_back(row);
    return card;
}

// Whole hours keep their minutes: 125 gives 2 and 5, 60 gives 1 and 0.
QString UsageCard::timeText(int minutes) {
    const QString dk = L10n::translate(QStringLiteral("dk"));
    if (minutes >= 60)
        return QStringLiteral("%1 %2 %3 %4").arg(minutes / 60).arg(L10n::translate(QStringLiteral("sa"))).arg(minutes % 60).arg(dk);
    return QStringLiteral("%1 %2").arg(minutes).arg(dk);
}

qreal UsageCard::height() const {
    // Each row brings the gap above it, so the heading needs none of its own. The empty text wraps
    // inside both paddings: a width of 536 leaves 512.
    qreal h = 2 * pad + heading().size().height();
    if (rows.empty())
        return h + spacing + emptyText().heightForWidth(width - 2 * pad);
    for (const auto& row : rows)
        h += spacing + rowHeight(row);
    return h;
}

void UsageCard::paint(QPainter& p, QPointF topLeft) const {
    const qreal inner = width - 2 * pad;
    Frames::highlightedCard(3).paint(p, QRectF(topLeft, QSizeF(width, height())));
    qreal y = topLeft.y() + pad;
    const qreal x = topLeft.x() + pad;
    const PixelText h = heading();
    h.paint(p, QPointF(x, y));
    y += h.size().height() + spacing;
    if (rows.empty()) {
        const SystemTextBlock t = emptyText();
        t.paint(p, QRectF(x, y, inner, t.heightForWidth(inner)));
        return;
    }
    for (const auto& row : rows) {
        const qreal rh = rowHeight(row);
        const PixelText name = nameText(row.name);
        name.paint(p, QPointF(x, y + (rh - name.size().height()) / 2));
        p.save();
        p.setFont(timeFont());
        p.setPen(PixelPalette::ink());
        p.setRenderHint(QPainter::TextAntialiasing, true);
        p.drawText(QRectF(x, y, inner, rh), Qt::AlignRight | Qt::AlignVCenter, timeText(row.minutes));
        p.restore();
        y += rh + spacing;
    }
}

} // namespace zovaz
