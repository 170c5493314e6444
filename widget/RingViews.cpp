/*
 * Turns one StatEntry into the widget's picture. StatsWidgetView::paint takes the four needs from
 * ringStats, places them in a grid or a row by family, and passes each to RingView::paint, which
 * draws the track and the arc and leaves the centre to paintSymbol. The colours come from the
 * WidgetTheme handed down through these calls, apart from the green of a high value. The painter
 * is the only shared state: the outer paint functions save and restore it, while the small helpers
 * change its pen, brush or font and rely on their caller for that. Sizes are in points, and render
 * adds the pixel ratio for an off-screen image.
 */
#include "widget/RingViews.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace zovaz::widget {

QSize familySize(WidgetFamily family) { return family == WidgetFamily::systemSmall ? QSize(170, 170) : QSize(364, 170); }

QString familyName(WidgetFamily family) { return family == WidgetFamily::systemSmall ? QStringLiteral("small") : QStringLiteral("medium"); }

// The inverse of familyName. The match is exact and case-sensitive, so "Small" or an empty name
// gives nullopt and the caller has to pick a size.
std::optional<WidgetFamily> familyNamed(const QString& name) {
    if (name == QLatin1String("small"))
        return WidgetFamily::systemSmall;
    if (name == QLatin1String("medium"))
        return WidgetFamily::systemMedium;
    return std::nullopt;
}

WidgetTheme WidgetTheme::light() {
    // Alpha 153 of 255 makes the secondary colour 60 percent opaque, so it mixes with the
    // background under it.
    return {QColor(236, 236, 239), QColor(0, 0, 0), QColor(60, 60, 67, 153), QColor(255, 149, 0), QColor(255, 59, 48)};
}

WidgetTheme WidgetTheme::dark() {
    return {QColor(44, 44, 46), QColor(255, 255, 255), QColor(235, 235, 245, 153), QColor(255, 159, 10), QColor(255, 69, 58)};
}

// A lightness of exactly 0.5 counts as light.
WidgetTheme WidgetTheme::matching(const QColor& window) { return window.lightnessF() < 0.5 ? dark() : light(); }

QList<RingStat> ringStats(const StatEntry& e, const QString& language) {
    // The Turkish words are the lookup keys as well as labels, so changing one here also changes
    // what widgetText is asked for. They hold letters outside Latin-1, hence fromUtf8.
    auto name = [&language](const char* key) { return widgetText(QString::fromUtf8(key), language); };
    return {
        {QStringLiteral("hunger"), name("Açlık"), QStringLiteral("fork.knife"), e.hunger},
        {QStringLiteral("hygiene"), name("Hijyen"), QStringLiteral("sparkles"), e.hygiene},
        {QStringLiteral("energy"), name("Enerji"), QStringLiteral("bolt.fill"), e.energy},
        {QStringLiteral("happiness"), name("Mutluluk"), QStringLiteral("heart.fill"), e.happiness},
    };
}

QList<RingStat> ringStats(const StatEntry& entry) { return ringStats(entry, widgetLanguage()); }

QColor valueColour(double value, const WidgetTheme& theme) {
    // Both limits are strict: 50 is orange and 20 is red. A value that is not a number fails both
    // tests and ends up red.
    if (value > 50)
        return QColor::fromRgbF(0.40f, 0.82f, 0.43f);
    if (value > 20)
        return theme.orange;
    return theme.red;
}

QString percentText(double value, const QString& language) {
    const double rounded = std::round(value); // halves away from zero
    // The test comes before the cast because converting a non-finite or huge double to qint64 is
    // undefined. Going through an integer also turns -0.4, which rounds to -0, into a plain "0".
    const QString number = !std::isfinite(rounded) || std::fabs(rounded) > 1e15 ? QStringLiteral("–") : QString::number(qint64(rounded));
    // Turkish puts the sign first; Spanish and French set it apart with a
    // no-break space (every system font has one, unlike the narrow one).
    if (language == QLatin1String("tr"))
        return QLatin1Char('%') + number;
    if (language == QLatin1String("es") || language == QLatin1String("fr"))
        return number + QChar(0x00A0) + QLatin1Char('%');
    return number + QLatin1Char('%');
}

double ringFraction(double value) {
    if (!(value > 0))
        return 0;
    // The lower bound keeps a tiny positive value visible: 0.05 would give 0.0005 and is raised to
    // 0.001, an arc of 0.36 degrees. 150 is cut to a full ring.
    return std::max(0.001, std::min(1.0, value / 100));
}

// ------------------------------------------------------------------ symbols

namespace {

// The pictures are drawn on a 24 x 24 grid.
QPainterPath star(QPointF c, double r, double waist) {
    QPainterPath p;
    // Walks the four tips clockwise from the top. Each control point lies near the centre, `waist`
    // away on both axes, which pulls the sides inward; a smaller waist gives thinner points.
    p.moveTo(c.x(), c.y() - r);
    p.quadTo(c.x() + waist, c.y() - waist, c.x() + r, c.y());
    p.quadTo(c.x() + waist, c.y() + waist, c.x(), c.y() + r);
    p.quadTo(c.x() - waist, c.y() + waist, c.x() - r, c.y());
    p.quadTo(c.x() - waist, c.y() - waist, c.x(), c.y() - r);
    p.closeSubpath();
    return p;
}

// Leaves its pen and brush set on the painter; paintSymbol's save and restore undo that.
void paintForkKnife(QPainter& p, const QColor& colour) {
    QPen pen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // The fork: three tines, the bowl that joins them, the handle.
    for (double x : {4.5, 8.0, 11.5})
        p.drawLine(QPointF(x, 2), QPointF(x, 7.5));
    QPainterPath bowl;
    bowl.moveTo(4.5, 7);
    bowl.cubicTo(4.5, 10.5, 11.5, 10.5, 11.5, 7);
    p.drawPath(bowl);
    pen.setWidthF(2.6);
    // The painter holds a copy of the pen, so the new width counts only once the pen is set again.
    p.setPen(pen);
    p.drawLine(QPointF(8, 10), QPointF(8, 22));
    // The knife: a blade rounded at its back, then the handle.
    QPainterPath blade;
    blade.moveTo(15, 14);
    blade.lineTo(15, 7);
    blade.cubicTo(15, 3.5, 17, 2, 20, 2);
    blade.lineTo(20, 14);
    blade.closeSubpath();
    // The blade is filled without an outline, which would make it wider. The 2.6 pen comes back
    // afterwards for the handle.
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(blade);
    p.setPen(pen);
    p.drawLine(QPointF(17.6, 13), QPointF(17.6, 22));
}

} // namespace

// A name that matches no picture leaves the path empty, so nothing is drawn and no error is
// raised.
void paintSymbol(QPainter& p, const QString& symbol, const QRectF& box, const QColor& colour) {
    p.save();
    p.translate(box.topLeft());
    // Translating first keeps the box's corner in the caller's units; after the scale it would
    // shrink along with the drawing. Pen widths scale too: in a box 14 wide the 1.8 line becomes
    // about 1.05.
    p.scale(box.width() / 24, box.height() / 24);
    p.setRenderHint(QPainter::Antialiasing);
    if (symbol == QLatin1String("fork.knife")) {
        paintForkKnife(p, colour);
    } else {
        QPainterPath path;
        if (symbol == QLatin1String("sparkles")) {
            path.addPath(star({10, 13.5}, 9, 1.6));
            path.addPath(star({19.5, 4.5}, 4, 0.8));
            path.addPath(star({19.5, 19.5}, 3, 0.6));
        } else if (symbol == QLatin1String("bolt.fill")) {
            path.moveTo(14, 1);
            path.lineTo(4, 14);
            path.lineTo(11, 14);
            path.lineTo(9.5, 23);
            path.lineTo(20, 9.5);
            path.lineTo(13, 9.5);
            path.closeSubpath();
        } else if (symbol == QLatin1String("heart.fill")) {
            // Starts at the bottom point, climbs the left lobe to the notch at (12, 5.8) and comes
            // down the right one. The two halves mirror each other about x = 12, so a change to
            // one needs its counterpart in the other.
            path.moveTo(12, 21.5);
            path.cubicTo(5, 16, 1.5, 12.5, 1.5, 8.2);
            path.cubicTo(1.5, 5, 4, 2.8, 7, 2.8);
            path.cubicTo(9.2, 2.8, 11, 4, 12, 5.8);
            path.cubicTo(13, 4, 14.8, 2.8, 17, 2.8);
            path.cubicTo(20, 2.8, 22.5, 5, 22.5, 8.2);
            path.cubicTo(22.5, 12.5, 19, 16, 12, 21.5);
            path.closeSubpath();
        }
        p.fillPath(path, colour);
    }
    p.restore();
}

// ------------------------------------------------------------------ rings

namespace {

QColor withOpacity(QColor c, double opacity) {
    // Multiplies the alpha the colour already has, so a translucent colour becomes fainter still
    // instead of being reset.
    c.setAlphaF(float(c.alphaF() * opacity));
    return c;
}

QFont systemFont(double pixels, QFont::Weight weight) {
    QFont f = QGuiApplication::font();
    // A size in pixels does not depend on the screen's dots per inch, so the text keeps its
    // proportion to the rings.
    f.setPixelSize(int(std::lround(pixels)));
    f.setWeight(weight);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

// Draws `text` centred on x with its top at `top`; gives its height.
double drawCentred(QPainter& p, const QString& text, const QFont& font, const QColor& colour, double x, double top) {
    const QFontMetricsF m(font);
    p.setFont(font);
    p.setPen(colour);
    const double width = m.horizontalAdvance(text);
    // drawText places the baseline, so the ascent is added to get from the top to it. Rounding
    // puts the text on whole units; the height returned is unrounded, like the one callers use for
    // their layout.
    p.drawText(QPointF(std::round(x - width / 2), std::round(top + m.ascent())), text);
    return m.height();
}

} // namespace

void RingView::paint(QPainter& p, QPointF centre, const WidgetTheme& theme) const {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The stroke stays inside the frame, so the ring is `diameter` across.
    const double r = (diameter - line) / 2;
    const QRectF frame(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
    // The track.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withOpacity(theme.primary, 0.15), line, Qt::SolidLine, Qt::FlatCap));
    p.drawEllipse(frame);
    // The value, from the top clockwise.
    if (const double t = ringFraction(stat.value); t > 0) {
        QPainterPath arc;
        // Qt measures angles counter-clockwise from three o'clock, so 90 is the top and a negative
        // sweep runs clockwise: 25 percent sweeps -90 and ends at three o'clock. Without arcMoveTo
        // the path would begin with a line from the origin.
        arc.arcMoveTo(frame, 90);
        arc.arcTo(frame, 90, -360 * t);
        // The round caps reach half a line width past both ends, so even the smallest arc shows as
        // a dot.
        p.setPen(QPen(valueColour(stat.value, theme), line, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(arc);
    }
    // The picture.
    const double side = std::round(0.36 * diameter);
    const QRectF box(std::round(centre.x() - side / 2), std::round(centre.y() - side / 2), side, side);
    paintSymbol(p, stat.symbol, box, withOpacity(theme.primary, 0.85));
    p.restore();
}

void StatsWidgetView::paint(QPainter& p, bool background) const {
    p.save();
    const QSizeF s = size();
    if (background) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(theme.background);
        p.drawRoundedRect(QRectF(QPointF(0, 0), s), ZovozerStatsWidget::cornerRadius, ZovozerStatsWidget::cornerRadius);
    }
    const QList<RingStat> rings = ringStats(entry, language);
    // Without data there is no number to show.
    auto shownPercent = [this](double value) { return entry.hasData ? percentText(value, language) : QStringLiteral("–"); };
    const double margin = 16;
    // Leaves 138 x 138 for the small family and 332 x 138 for the medium one.
    const QRectF content(margin, margin, s.width() - 2 * margin, s.height() - 2 * margin);

    if (family == WidgetFamily::systemSmall) {
        const double diameter = 40, line = 5, gap = 2, rowGap = 8, columnGap = 8;
        const QFont percentFont = systemFont(11, QFont::Medium);
        const double textHeight = QFontMetricsF(percentFont).height();
        const double cell = diameter + gap + textHeight;
        // Centres both rows as one block. With a text height of 14, a cell is 56 and the block
        // 120, so it starts at 85 - 60 = 25.
        const double top = std::round(content.center().y() - (2 * cell + rowGap) / 2);
        const double column = (content.width() - columnGap) / 2;
        for (int i = 0; i < rings.size(); ++i) {
            // The remainder picks the column and the whole division the row, so the first two
            // needs are on top. Columns are 65 wide, which puts the centres at 48.5 and 121.5,
            // rounded to 49 and 122.
            const double x = std::round(content.left() + (i % 2) * (column + columnGap) + column / 2);
            const double y = top + (i / 2) * (cell + rowGap);
            RingView{rings[i], diameter, line}.paint(p, QPointF(x, y + diameter / 2), theme);
            drawCentred(p, shownPercent(rings[i].value), percentFont, theme.primary, x, y + diameter + gap);
        }
    } else {
        const double diameter = 62, line = 7, gap = 6, columnGap = 10;
        const QFont percentFont = systemFont(16, QFont::Medium);
        const QFont nameFont = systemFont(11, QFont::Normal);
        const double percentHeight = QFontMetricsF(percentFont).height();
        const double nameHeight = QFontMetricsF(nameFont).height();
        const double stack = diameter + gap + percentHeight + gap + nameHeight;
        const double top = std::round(content.center().y() - stack / 2);
        // (332 - 30) / 4 gives columns of 75.5, enough for a ring of 62.
        const double column = (content.width() - 3 * columnGap) / 4;
        for (int i = 0; i < rings.size(); ++i) {
            const double x = std::round(content.left() + i * (column + columnGap) + column / 2);
            RingView{rings[i], diameter, line}.paint(p, QPointF(x, top + diameter / 2), theme);
            double y = top + diameter + gap;
            // drawCentred returns the height of the percentage, so the name starts one gap below
            // it, in step with the sum in `stack`.
            y += drawCentred(p, shownPercent(rings[i].value), percentFont, theme.primary, x, y) + gap;
            drawCentred(p, rings[i].name, nameFont, theme.secondary, x, y);
        }
    }

    if (!entry.hasData) {
        const QFont font = systemFont(9, QFont::Normal);
        const QFontMetricsF m(font);
        const QString text = widgetText(QStringLiteral("veri yok"), language);
        p.setFont(font);
        p.setPen(theme.secondary);
        // The text is measured first because its width changes with the language; its right edge
        // stays 12 from the widget's side.
        p.drawText(QPointF(std::round(s.width() - 12 - m.horizontalAdvance(text)), std::round(8 + m.ascent())), text);
    }
    p.restore();
}

QImage StatsWidgetView::render(qreal devicePixelRatio) const {
    // The image is sized in device pixels, while setDevicePixelRatio lets paint keep working in
    // points: the small family at ratio 2 is 340 x 340 pixels but still 170 x 170 to the painter.
    QImage image(size() * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    // A new QImage has undefined contents, and the corners outside the rounded container are not
    // painted.
    image.fill(Qt::transparent);
    QPainter p(&image);
    paint(p);
    return image;
}

} // namespace zovaz::widget
