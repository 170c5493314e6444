#pragma once

#include <QColor>
#include <QHash>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

class QPainter;

namespace zovaz {

// Small pictures drawn as text art: each character of a row names a colour.
using PxPalette = QHash<QChar, QColor>;
using PxFrame = QStringList;       // rows of equal length
using PxSprite = QVector<PxFrame>; // frames of equal size

// The default 20-colour palette; every other character (".") is transparent.
const PxPalette& pxPalette();
// The sprite table, by name.
const QHash<QString, PxSprite>& pxSprites();
// Emoji (without U+FE0F) to sprite name.
const QHash<QString, QString>& emojiSprites();
// The sprite drawn for an emoji: U+FE0F is removed before the lookup; empty when none.
QString spriteForEmoji(const QString& emoji);

// Seconds since 2001-01-01 UTC for a time in seconds since 1970: the clock of the
// sprite animations, so that sprites with the same rate change frames together.
inline double spriteClockSeconds(double unixSeconds) { return unixSeconds - 978307200.0; }

// Draws one sprite by name, `px` points per sprite pixel, animated at `fps` when it
// has several frames, optionally mirrored, in its own palette or a caller's.
struct PXView {
    QString name;
    qreal px = 1;
    bool flip = false;
    double fps = 0;
    std::optional<PxPalette> palette = std::nullopt;
    std::optional<int> fixedFrame = std::nullopt;

    // The frame shown at `spriteSeconds` (see spriteClockSeconds); -1 when none.
    int frameIndex(double spriteSeconds) const;
    // Zero for a name the table lacks.
    QSizeF size() const;
    bool animated() const;
    void paint(QPainter& p, QPointF topLeft, double spriteSeconds) const;
};

} // namespace zovaz
