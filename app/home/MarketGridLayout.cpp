/*
 * Places items in equal columns, filling the rows in the order the items were added. rowHeights()
 * does the shared work: it gets the column count and width for a total width and measures each
 * row. Both the height queries and setGeometry() go through it, so the height asked for and the
 * placement follow the same rows.
 */
#include "app/home/MarketGridLayout.h"

#include "app/home/HomeState.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace zovaz {

MarketGridLayout::MarketGridLayout(qreal minWidth, qreal spacing, QWidget* parent)
    : QLayout(parent), minWidth_(minWidth), spacing_(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

MarketGridLayout::~MarketGridLayout() {
    // takeAt() returns null once the list is empty, which ends the loop. The layout owns its
    // items, so an item taken out earlier is no longer deleted here.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void MarketGridLayout::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* MarketGridLayout::takeAt(int index) {
    if (index < 0 || index >= items_.size())
        return nullptr;
    return items_.takeAt(index);
}

QList<qreal> MarketGridLayout::rowHeights(qreal width, int* cols, qreal* colW) const {
    const MarketGridColumns c = marketGridColumns(width, minWidth_, spacing_);
    *cols = c.count;
    *colW = c.width;
    QList<qreal> rows;
    // The column count is the step, so it must be at least 1 or the loop would not advance.
    for (int i = 0; i < items_.size(); i += c.count) {
        qreal h = 0;
        for (int j = i; j < std::min<int>(i + c.count, items_.size()); ++j) {
            QLayoutItem* item = items_[j];
            // Rounding down keeps an item from being measured wider than its column; setGeometry()
            // rounds the same way.
            const int w = int(std::floor(c.width));
            h = std::max<qreal>(h, item->hasHeightForWidth() ? item->heightForWidth(w) : item->sizeHint().height());
        }
        rows << h;
    }
    return rows;
}

qreal MarketGridLayout::heightAt(qreal width) const {
    int cols = 1;
    qreal colW = 0;
    const QList<qreal> rows = rowHeights(width, &cols, &colW);
    qreal h = 0;
    for (qreal r : rows)
        h += r;
    // Gaps lie only between rows: heights 100 and 120 with spacing 12 give 232. Without rows the
    // result is 0, not minus one gap.
    return rows.size() > 1 ? h + (rows.size() - 1) * spacing_ : h;
}

int MarketGridLayout::heightForWidth(int width) const { return int(std::ceil(heightAt(width))); }

QSize MarketGridLayout::sizeHint() const {
    const qreal w = 3 * minWidth_ + 2 * spacing_;
    return {int(std::ceil(w)), int(std::ceil(heightAt(w)))};
}

QSize MarketGridLayout::minimumSize() const { return {int(std::ceil(minWidth_)), 0}; }

void MarketGridLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    int cols = 1;
    qreal colW = 0;
    const QList<qreal> rows = rowHeights(rect.width(), &cols, &colW);
    qreal y = rect.top();
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < cols && r * cols + c < items_.size(); ++c) {
            QLayoutItem* item = items_[r * cols + c];
            const QSize hint = item->sizeHint();
            // The card keeps its own width within the offered cell and takes
            // the row's height: the cards of a row stand as tall as each other.
            const QSize cell(int(std::floor(colW)), int(std::ceil(rows[r])));
            // The hint can only narrow the card. A hint without a valid width makes the size
            // invalid, and the item then gets the whole cell.
            const QSize s(std::min(hint.width(), cell.width()), cell.height());
            item->setGeometry(
                QRect(QPoint(int(std::lround(rect.left() + c * (colW + spacing_))), int(std::lround(y))), s.isValid() ? s : cell));
        }
        y += rows[r] + spacing_;
    }
}

} // namespace zovaz
