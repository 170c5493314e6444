#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>

// Small synthetic sprite frames for the head and eye searches.
namespace frames {

inline const QColor fur{214, 140, 70};
inline const QColor pupil{20, 20, 20};
inline const QColor shine{255, 255, 255};

inline QImage blank(int w = 64, int h = 64) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

inline void fill(QImage& img, const QRect& r, const QColor& c) {
    QPainter p(&img);
    p.fillRect(r, c);
}

// A sitting cat: a 20-pixel head (columns 20-39, rows 10-29) on a wide body.
inline QImage sittingCat() {
    QImage img = blank();
    fill(img, QRect(10, 30, 41, 31), fur);
    fill(img, QRect(20, 10, 20, 20), fur);
    return img;
}

// Two 2 x 2 pupils with the top-left pixel at (x, y), each with a 2 x 2 highlight on its left.
inline void eyes(QImage& img, int xLeft, int yLeft, int xRight, int yRight) {
    fill(img, QRect(xLeft, yLeft, 2, 2), pupil);
    fill(img, QRect(xLeft - 2, yLeft, 2, 2), shine);
    fill(img, QRect(xRight, yRight, 2, 2), pupil);
    fill(img, QRect(xRight - 2, yRight, 2, 2), shine);
}

// A hat on the sitting cat's head: a 6-pixel crown right of the middle (rows
// 0-7, columns 30-35) on a band wider than the head (rows 8-9, columns 18-41).
inline void hat(QImage& img) {
    const QColor felt{60, 50, 120};
    fill(img, QRect(30, 0, 6, 8), felt);
    fill(img, QRect(18, 8, 24, 2), felt);
}

} // namespace frames
