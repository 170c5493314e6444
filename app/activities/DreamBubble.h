#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace zovaz {

// The thought bubble over a sleeping cat: what it dreams of (a pixel sprite
// when the item is an emoji that has one, else the item in the pixel font) on
// a card, with a big and a small dot trailing below it. Keeps its ideal size.
struct DreamBubble {
    QString item;

    QSizeF size() const;
    // `spriteSeconds`: the shared clock of the pixel sprites (spriteClockSeconds).
    void paint(QPainter& p, QPointF topLeft, double spriteSeconds) const;
    // The sprite frames paint() shows at `spriteSeconds`: the same text, the
    // same picture.
    QString frames(double spriteSeconds) const;
};

} // namespace zovaz
