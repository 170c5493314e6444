#pragma once

#include <QLayout>
#include <QList>

namespace zovaz {

// The market's grid: as many equal columns as fit cards of at least `minWidth`,
// `spacing` apart; each row as tall as its tallest card. Cards keep their own
// width within their cell, at its top-left corner, and take the row's height.
class MarketGridLayout final : public QLayout {
public:
    MarketGridLayout(qreal minWidth, qreal spacing, QWidget* parent = nullptr);
    ~MarketGridLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

    // The height of the rows at width W (proposals without a width get three columns).
    qreal heightAt(qreal width) const;
    qreal minWidth() const { return minWidth_; }

private:
    QList<qreal> rowHeights(qreal width, int* cols, qreal* colW) const;
    qreal minWidth_;
    qreal spacing_;
    QList<QLayoutItem*> items_;
};

} // namespace zovaz
