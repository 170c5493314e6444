#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace zovaz {

// The maker's logo drawn with vector shapes and system text: the wordmark V, a
// triangle, L, T and a triangle, and "C   O   D   E" under it.
struct VeltoLogo {
    qreal height = 20; // the size unit h
    QColor color;

    // One label for the whole logo, whatever its size and colour.
    static QString accessibleName() { return QStringLiteral("VELTO CODE"); }
    // The downward triangle of the logo, as wide as `rect`.
    static QPainterPath tri(const QRectF& rect);
    static qreal strokeWidth(qreal h) { return std::max<qreal>(0.06 * h, 1.2); }

    QSizeF size() const;
    void paint(QPainter& p, QPointF topLeft) const;
};

// The footer of the settings tab and the guide: the logo over "SEVGIYLE YAPILDI",
// as wide as it is given.
struct AboutFooter {
    qreal height() const;
    void paint(QPainter& p, const QRectF& area) const;
};

} // namespace zovaz
