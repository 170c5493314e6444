/*
 * Lays a page of pictures out once for a given width and then only paints it. The constructor
 * walks down the page with a running y and fills one flat list of items, each with its finished
 * rectangle: headings, captions, prop frames, a divider and the grid of cat strips. paint() goes
 * through that list and measures nothing again, so a new width needs a new object. The two font
 * functions serve both steps, and the rectangles fit the text because of that.
 */
#include "app/art/AnimBrowser.h"

#include "app/art/SpriteImages.h"
#include "app/model/StripLayout.h"
#include "app/pixelkit/NamedImages.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace zovaz {

// Sized in pixels, so the page's layout does not depend on the point size of the application's
// font.
QFont AnimBrowser::headlineFont() {
    QFont f = QGuiApplication::font();
    f.setPixelSize(17);
    f.setWeight(QFont::DemiBold);
    return f;
}

QFont AnimBrowser::captionFont() {
    QFont f = QGuiApplication::font();
    f.setPixelSize(12);
    return f;
}

QString AnimBrowser::propCaption(const PropArt& art) {
    const QImage image = cgImageNamed(art.name);
    if (image.isNull())
        return art.name + QStringLiteral(" • BULUNAMADI (Assets'te bu isimle yok)");
    return QStringLiteral("%1 • %2×%3 px • %4 parça").arg(art.name).arg(image.width()).arg(image.height()).arg(propFrameCount(art));
}

int AnimBrowser::propFrameCount(const PropArt& art) {
    const auto grid = propGrid(art);
    // The lower bound of 1 matters for a grid with a zero side: the prop still gets one frame and
    // the page one item for it.
    return grid ? std::max(1, grid->first * grid->second) : 1;
}

QString AnimBrowser::rowCaption(int row, int frames) { return QStringLiteral("Satır %1 • %2 kare").arg(row).arg(frames); }

int AnimBrowser::catRowCount() { return int(everydayStrips().size()); }

SpriteAnim AnimBrowser::catRow(int row) {
    const auto& strips = everydayStrips();
    // A row outside the table still gives a usable strip: it keeps its row number and plays as one
    // single frame.
    const int frames = row >= 0 && row < strips.size() ? strips[row].frames : 1;
    return SpriteAnim{kCurrentSkinSheet, row, frames, fps, 64, 64, -1};
}

AnimBrowser::AnimBrowser(double width) : width_(width) {
    const QFontMetricsF headline(headlineFont());
    const QFontMetricsF caption(captionFont());
    // Kept at 1 or more, so that a page narrower than its two margins does not give rectangles of
    // negative width.
    const double inner = std::max(1.0, width - 2 * margin);
    double y = margin;
    // Hands out the top of a block and moves y past it. Each call moves y, so an item may call it
    // only once.
    auto next = [&](double h) {
        const double top = y;
        y += h + spacing;
        return top;
    };

    items_.push_back({Item::Kind::heading, QRectF(margin, next(headline.height()), inner, headline.height()), QStringLiteral("Eşyalar")});

    // One block per prop sheet: its caption, and under it its frames in a row
    // (going on to a new line where the page is too narrow).
    for (const PropArt& art : PropSheets::all()) {
        // The block is placed by hand, without next(), because its height is known only after its
        // frames have been wrapped.
        const double top = y;
        items_.push_back({Item::Kind::caption, QRectF(margin, top, inner, caption.height()), propCaption(art)});
        double x = margin;
        double lineTop = top + caption.height() + 4;
        double lineHeight = 0;
        const int n = propFrameCount(art);
        for (int i = 0; i < n; ++i) {
            const PropView v{art, i};
            const QSizeF s = v.size();
            // The first test lets a frame wider than the page stand alone on its line. Without it
            // such a frame would wrap from an empty line and leave a gap above itself.
            if (x > margin && x + s.width() > margin + inner) {
                x = margin;
                lineTop += lineHeight + frameSpacing;
                lineHeight = 0;
            }
            Item item{Item::Kind::prop, QRectF(QPointF(x, lineTop), s)};
            item.prop = v;
            items_.push_back(item);
            x += s.width() + frameSpacing;
            lineHeight = std::max(lineHeight, s.height());
        }
        // The last line's height is added here, since the loop adds a line's height only when it
        // wraps.
        y = lineTop + lineHeight + spacing;
    }

    items_.push_back({Item::Kind::divider, QRectF(margin, next(1), inner, 1)});
    items_.push_back(
        {Item::Kind::heading, QRectF(margin, next(headline.height()), inner, headline.height()), QStringLiteral("Kedi animasyonları")});

    // The cat's rows in a centred grid of columns at least 130 points wide.
    const int columns = std::max(1, int(std::floor((inner + columnSpacing) / (cellMinWidth + columnSpacing))));
    // The columns share what the gaps leave. At a width of 520 the inner width is 488, which gives
    // floor(496 / 138) = 3 columns of (488 - 16) / 3 = 157.3 points.
    const double cellW = (inner - (columns - 1) * columnSpacing) / columns;
    const int rows = catRowCount();
    const double gridTop = y;
    double rowTop = y;
    for (int r = 0; r < rows; r += columns) {
        double rowHeight = 0;
        for (int c = 0; c < columns && r + c < rows; ++c) {
            const int row = r + c;
            // The start time 0 is the same for each strip, so they run on one common clock.
            const SpriteView v{catRow(row), catSize, QString(), {}, 0};
            const QSizeF box = v.boxSize();
            const double left = margin + c * (cellW + columnSpacing);
            Item cat{Item::Kind::cat, QRectF(left + (cellW - box.width()) / 2, rowTop, box.width(), box.height())};
            cat.cat = v;
            items_.push_back(cat);
            const QString text = rowCaption(row, v.anim.frames);
            // Two points of slack over the measured text, but never wider than the cell, so
            // neighbouring captions cannot overlap.
            const double cw = std::min(cellW, caption.horizontalAdvance(text) + 2);
            items_.push_back(
                {Item::Kind::rowCaption, QRectF(left + (cellW - cw) / 2, rowTop + box.height() + 4, cw, caption.height()), text});
            rowHeight = std::max(rowHeight, box.height() + 4 + caption.height());
        }
        rowTop += rowHeight + spacing;
    }
    // rowTop already stands one spacing below the last row, so that spacing is taken off again,
    // here and in the height.
    catArea_ = QRectF(margin, gridTop, inner, std::max(0.0, rowTop - spacing - gridTop));
    height_ = rowTop - spacing + margin;
}

void AnimBrowser::paint(QPainter& p, double now, const QRectF& clip) const {
    const QPalette palette = QGuiApplication::palette();
    p.save();
    // Without smoothing the art's pixels keep hard edges when they are scaled up.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (const Item& item : items_) {
        // Items are widened by a point before the test, so one that just touches the clip's edge
        // is still painted.
        if (!clip.isEmpty() && !clip.intersects(item.rect.adjusted(-1, -1, 1, 1)))
            continue;
        switch (item.kind) {
        case Item::Kind::heading:
            p.setFont(headlineFont());
            p.setPen(palette.color(QPalette::WindowText));
            p.drawText(item.rect, Qt::AlignLeft | Qt::AlignVCenter, item.text);
            break;
        case Item::Kind::caption:
        case Item::Kind::rowCaption:
            p.setFont(captionFont());
            p.setPen(palette.color(QPalette::WindowText));
            p.drawText(item.rect, (item.kind == Item::Kind::caption ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter, item.text);
            break;
        case Item::Kind::prop: item.prop.paint(p, item.rect); break;
        case Item::Kind::divider: p.fillRect(item.rect, palette.color(QPalette::Mid)); break;
        case Item::Kind::cat: item.cat.paint(p, item.rect, now); break;
        }
    }
    p.restore();
}

} // namespace zovaz
