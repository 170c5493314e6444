/*
 * Draws a vector wordmark with a spaced line of text below it, and a footer that stacks this logo
 * over one line of pixel text. Fonts, gaps and shapes scale from the single unit h, so size() and
 * paint() have to use the same factors. paint() asks size() for the common width in which it
 * centres both lines. AboutFooter builds its logo at unit 20 and repeats the same fixed gaps in
 * height() and paint().
 */
#include "app/home/MakerLogo.h"

#include "app/pixelkit/PixelFont.h"
#include "app/pixelkit/PixelPalette.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace zovaz {

namespace {

QFont letterFont(qreal h) {
    QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // A very small h would round to 0, and Qt needs a pixel size above 0, hence the floor of 1. At
    // h = 20 the size is 24.
    f.setPixelSize(std::max(1, int(std::lround(1.2 * h))));
    f.setWeight(QFont::DemiBold);
    return f;
}

QFont codeFont(qreal h) {
    QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    f.setPixelSize(std::max(1, int(std::lround(0.3 * h))));
    f.setWeight(QFont::Normal);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.12 * h);
    return f;
}

const QString& codeText() {
    static const QString t = QStringLiteral("C   O   D   E");
    return t;
}

// The five cells of the wordmark: a letter, or empty for a triangle.
const QString cells[5] = {QStringLiteral("V"), QString(), QStringLiteral("L"), QStringLiteral("T"), QString()};

// An empty cell is a triangle exactly h wide; a letter takes its advance in the letter font.
qreal cellWidth(int i, qreal h, const QFontMetricsF& fm) { return cells[i].isEmpty() ? h : fm.horizontalAdvance(cells[i]); }

} // namespace

QPainterPath VeltoLogo::tri(const QRectF& rect) {
    QPainterPath path;
    path.moveTo(rect.topLeft());
    path.lineTo(rect.topRight());
    path.lineTo(QPointF(rect.center().x(), rect.bottom()));
    // Closing draws the third side, from the bottom point back to the top left, and makes that
    // corner a join instead of two flat pen ends.
    path.closeSubpath();
    return path;
}

QSizeF VeltoLogo::size() const {
    const qreal h = height;
    const QFontMetricsF fm(letterFont(h));
    // Five cells have four gaps of 0.3 h, together 24 at h = 20.
    qreal row = 4 * 0.3 * h;
    for (int i = 0; i < 5; ++i)
        row += cellWidth(i, h, fm);
    const QFontMetricsF cm(codeFont(h));
    const qreal code = cm.horizontalAdvance(codeText());
    return {std::max(row, code), h + 0.32 * h + cm.height()};
}

void VeltoLogo::paint(QPainter& p, QPointF topLeft) const {
    const qreal h = height;
    const QSizeF whole = size();
    const QFont lf = letterFont(h);
    const QFontMetricsF fm(lf);
    qreal row = 4 * 0.3 * h;
    for (int i = 0; i < 5; ++i)
        row += cellWidth(i, h, fm);

    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // The lower line can be wider than the row of cells; the row is then indented by half the
    // difference.
    qreal x = topLeft.x() + (whole.width() - row) / 2;
    const qreal y = topLeft.y();
    for (int i = 0; i < 5; ++i) {
        const qreal w = cellWidth(i, h, fm);
        if (cells[i].isEmpty()) {
            // The triangle is 0.82 h tall and centred in its cell: at h = 20 it is 16.4 tall and
            // starts 1.8 below the top.
            const QRectF r(x, y + (h - 0.82 * h) / 2, h, 0.82 * h);
            QPen pen(color, strokeWidth(h), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
            pen.setMiterLimit(10);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawPath(tri(r));
        } else {
            p.setFont(lf);
            p.setPen(color);
            p.drawText(QRectF(x, y, w, h), Qt::AlignCenter | Qt::TextDontClip, cells[i]);
        }
        x += w + 0.3 * h;
    }
    const QFont cf = codeFont(h);
    const QFontMetricsF cm(cf);
    p.setFont(cf);
    p.setPen(color);
    // 1.32 h is the cell height plus the 0.32 h gap counted in size(), so this box ends at the
    // height size() reports.
    p.drawText(QRectF(topLeft.x(), y + 1.32 * h, whole.width(), cm.height()), Qt::AlignCenter | Qt::TextDontClip, codeText());
    p.restore();
}

namespace {
VeltoLogo footerLogo() {
    QColor c = PixelPalette::ink();
    c.setAlphaF(0.85);
    return {20, c};
}
PixelText footerText() { return PixelText(QStringLiteral("SEVGIYLE YAPILDI"), 1.4, PixelPalette::brown()); }
} // namespace

// These gaps must stay equal to those in paint(), or the text would not end 14 above the bottom.
qreal AboutFooter::height() const { return 14 + footerLogo().size().height() + 8 + footerText().size().height() + 14; }

void AboutFooter::paint(QPainter& p, const QRectF& area) const {
    const VeltoLogo logo = footerLogo();
    const QSizeF ls = logo.size();
    qreal y = area.top() + 14;
    logo.paint(p, QPointF(area.center().x() - ls.width() / 2, y));
    y += ls.height() + 8;
    const PixelText text = footerText();
    text.paint(p, QPointF(area.center().x() - text.size().width() / 2, y));
}

} // namespace zovaz
