#pragma once

#include "app/art/SpriteViews.h"

#include <QFont>
#include <QRectF>
#include <QString>

#include <vector>

class QPainter;

namespace zovaz {

// The animation browser's picture: every prop sheet cut into its frames, then
// every everyday strip of the cat (in the current skin), all playing. Laid out
// for a width, top to bottom, as one tall page that a scroll area shows.
// Headings and captions are shown as written (a tool for looking at the art,
// not translated).
class AnimBrowser {
public:
    static constexpr double margin = 16;
    static constexpr double spacing = 16;       // between the page's items, between grid rows
    static constexpr double frameSpacing = 10;  // between a prop's frames
    static constexpr double cellMinWidth = 130; // the cat grid's columns are at least this wide
    static constexpr double columnSpacing = 8;
    static constexpr double catSize = 96;
    static constexpr double fps = 8;

    // The caption of a prop sheet: "<name> • <w>×<h> px • <n> parça", or its
    // name and " • BULUNAMADI (Assets'te bu isimle yok)" when the image is missing.
    static QString propCaption(const PropArt& art);
    // The frames a prop sheet is cut into: cols x rows of its grid, 1 when the image is missing.
    static int propFrameCount(const PropArt& art);
    // "Satır <row> • <frames> kare".
    static QString rowCaption(int row, int frames);
    // The cat strip of row `row` of the standard sheet layout.
    static SpriteAnim catRow(int row);
    static int catRowCount();

    struct Item {
        enum class Kind { heading, caption, prop, divider, cat, rowCaption } kind;
        QRectF rect;
        QString text{};
        PropView prop{};
        SpriteView cat{};
    };

    explicit AnimBrowser(double width);
    double width() const { return width_; }
    double height() const { return height_; }
    const std::vector<Item>& items() const { return items_; }
    // Where the cat strips are (they are the only items that move).
    QRectF catArea() const { return catArea_; }

    // Paints the items meeting `clip` (all when it is empty) at `now` (seconds).
    void paint(QPainter& p, double now, const QRectF& clip = QRectF()) const;

    static QFont headlineFont();
    static QFont captionFont();

private:
    double width_;
    double height_ = 0;
    QRectF catArea_;
    std::vector<Item> items_;
};

} // namespace zovaz
