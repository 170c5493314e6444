#pragma once

#include "app/pixelkit/PixelControls.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace zovaz {

// The painters of the home window's cards. Buttons are not painted here: the window
// puts its button widgets where these painters say they lie.

// The system font at a pixel size and weight (monospaced digits on request).
QFont homeSystemFont(qreal pixelSize, QFont::Weight weight, bool monospaced = false);

// Text in the system font, wrapped into lines at the width it is given, with
// `lineGap` points of extra space between two lines.
struct SystemTextBlock {
    QString text; // already translated
    QFont font;
    QColor color;
    Qt::Alignment align = Qt::AlignHCenter;
    qreal lineGap = 0;

    qreal heightForWidth(qreal width) const;
    void paint(QPainter& p, const QRectF& rect) const;
};

// The width the home and settings tabs give their cards.
inline constexpr qreal homeCardWidth = 536;

// The header of every card and settings section: the title in the pixel font and a
// faint rule filling the rest of the row.
struct SectionHeader {
    QString title;

    PixelText text() const { return PixelText(title, 1.6, PixelPalette::brown()); }
    qreal height() const { return text().size().height(); }
    void paint(QPainter& p, const QRectF& row) const;
};

// The frame of the cards: the card slice at scale 3, content padded 16 x 14.
struct HomeCardFrame {
    static constexpr qreal padX = 16;
    static constexpr qreal padY = 14;
    static constexpr qreal spacing = 12;
    static SlicedBackground frame() { return Frames::card(3); }
};

// One need: its label, its bar and its number.
struct StatRow {
    QString label;
    double value = 0;
    QColor color;

    static constexpr qreal labelWidth = 120;
    static constexpr qreal numberWidth = 34;
    qreal height() const;
    // How far the label's accents or marks reach beyond the row, above and below.
    qreal inkReach() const;
    void paint(QPainter& p, const QRectF& row) const;
};

// The status card's four needs, in display order.
struct NeedRow {
    QString label;
    QColor color;
};
const QVector<NeedRow>& statusNeeds(); // HIJYEN, MUTLULUK, ACLIK, ENERJI
QString statusCardTitle();

// The care buttons, in order: labels MAMA, SEV, TOP, YIKA, UYKU.
const QStringList& careLabels();

// The bone and an amount, as price tags show it.
PixelItem bonePriceLabel(qint64 amount);

// The toast at the bottom of the window: its text, translated, on as many
// lines as it needs to stay inside the window.
struct ToastView {
    QString text;
    qreal windowWidth = 0; // 0: one line, however long

    static constexpr qreal margin = 12; // from the window's sides
    // Between two lines, and from the card's edge to the text; the room the
    // text's accents and cedillas take (markRoom) comes beside them.
    static constexpr qreal lineGap = 6;
    static constexpr qreal padX = 18, padY = 12;

    PixelText label() const { return PixelText(text, 2, PixelPalette::ink()); }
    QList<PixelText> lines() const;
    QSizeF size() const;
    // Where it lies in a window of `window` size: bottom centre, 26 above the edge.
    QRectF rectIn(QSizeF window) const;
    void paint(QPainter& p, const QRectF& rect) const;
};

// The card asking to confirm a bones purchase (the dimming is the window's).
struct PurchaseCardView {
    QString title;
    qint64 price = 0;

    static constexpr qreal buttonWidth = 120;
    static constexpr qreal buttonHeight = 45;
    QSizeF size() const;
    // Relative to the card's top-left corner.
    QRectF yesRect() const;
    QRectF noRect() const;
    void paint(QPainter& p, QPointF topLeft) const;
};

// The card shown while the Dock stands on a side: it asks to move the Dock to the
// bottom; `note` is the stored failure note (empty: none).
struct DockOrientationCardView {
    QString note;
    qreal width = homeCardWidth;

    static constexpr qreal buttonWidth = 280;
    static constexpr qreal buttonHeight = 45;
    static QString explanation();
    static QString failureNote(); // translated
    qreal height() const;
    QRectF buttonRect() const; // relative to the card's corner
    void paint(QPainter& p, QPointF topLeft) const;
};

// The line under the home tab on how bones are earned.
SystemTextBlock bonesHint();

} // namespace zovaz
