#pragma once

#include "app/cat/CatRecords.h"
#include "app/pixelkit/PixelControls.h"

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

class QPainter;

namespace zovaz {

// The overlay's decorations above the cat and the Dock. Positions are "ground"
// coordinates: scene points from the scene's bottom-left corner, x to the
// right, y downward (the Dock line is y = 0, negative y is above it).

// The cat's speech bubble: the text in the pixel font on a light card, on one
// line as long as that fits the room it has. The card leaves room for the
// accents above the capitals and the cedillas under them that the text has,
// so that they stand as clear of its border as the rows do.
struct SpeechBubble {
    QString text; // Turkish base text; the pixel text translates it
    // The pixels it is drawn on, when known: its letters are then laid on whole
    // device pixels and the card fits them.
    ScreenPixels pixels{};
    // The widest the card may be (points); none (0): as wide as its text. A
    // text too wide for it goes on as many lines as it needs, cut at spaces
    // (a word longer than a line between its characters), each centred.
    qreal maxWidth = 0;

    // One line of the text and where it stands from the card's top-left corner.
    struct Line {
        PixelText text;
        QPointF at;
    };
    std::vector<Line> lines() const;
    QSizeF size() const;
    void paint(QPainter& p, QPointF topLeft) const;
};

// The countdown of a focus session, "MM:SS", on a light card.
struct FocusPill {
    double end = 0;
    ScreenPixels pixels{}; // as the speech bubble's

    QString text(double now) const;
    QSizeF size(double now) const;
    void paint(QPainter& p, QPointF topLeft, double now) const;
};

// Falling snow over a band `width` points wide and 190 high standing on the Dock line.
struct SnowLayer {
    double width = 0;

    // Everything a flake can cover: the band and a little beyond its edges.
    QRectF bounds() const;
    void paint(QPainter& p, double now) const;
};

// The banner shown while the furniture or the Dock decorations are edited:
// a hint and a "Bitti" button on a pixel card, its bottom-left corner at
// (20, -150).
struct EditBanner {
    QString text;          // Turkish base text
    ScreenPixels pixels{}; // as the speech bubble's

    QRectF bounds() const;
    // Where the button lies (ground coordinates): what a click must hit.
    QRectF buttonRect() const;
    void paint(QPainter& p, bool buttonDown = false) const;
};
// The hint of the banner for the two edit modes.
QString editBannerText(bool editMode, bool dockEditMode);

// A rising effect: a pixel sprite, pixel text, an emoji, a dream or a row of
// words, fading out near the end of its life.
struct EffectView {
    Effect effect;
    ScreenPixels pixels{}; // as the speech bubble's, for the words drawn in pixel text

    // The 40 x 40 box the glyph is centred in, at `now`.
    QRectF box(double now) const;
    // Everything the glyph covers at `now` (it may be larger than the box).
    QRectF bounds(double now) const;
    // The size of the glyph: a sprite, pixel text, an emoji, a dream or a row.
    QSizeF glyphSize() const;
    // Changes whenever the picture inside bounds(now) changes: the rise, the
    // fade and the glyph's sprite frames (a glyph held still draws the same).
    QString look(double now) const;
    void paint(QPainter& p, double now) const;
};

// The laser pointer's pulsing red dot at `x` on the Dock line.
struct LaserView {
    double x = 0;

    QRectF bounds() const;
    void paint(QPainter& p, double now) const;
};

// The label of one of the overlay's own controls in the pixel font: the base
// text translated, a leading emoji that has a pixel sprite drawn as that
// sprite, `scale` points per font pixel.
PixelItem chromeLabel(const QString& base, qreal scale, const QColor& color, ScreenPixels pixels = {});

// An emoji drawn in the system's colour-emoji font, `pointSize` points high,
// centred in `box`.
void paintEmoji(QPainter& p, const QString& emoji, double pointSize, const QRectF& box, bool heavy = false);
QSizeF emojiSize(const QString& emoji, double pointSize, bool heavy = false);
// The size of a text in a font, remembered: measuring colour emoji decodes
// their bitmaps, far too slow for every frame.
QSizeF textSize(const QFont& font, const QString& text);
// Draws a one-line text aligned in `box` from a picture made once per font,
// text, colour and device scale (colour emoji are slow to draw each time).
void paintText(QPainter& p, const QFont& font, const QString& text, const QColor& color, const QRectF& box,
               Qt::Alignment align = Qt::AlignCenter);

} // namespace zovaz
