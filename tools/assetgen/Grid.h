#pragma once

// A picture held as palette letters ('.' is transparent), drawn with a few
// pixel-art primitives and turned into colours by a palette at the end.

#include <QColor>
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace assetgen {

inline constexpr double kPi = 3.14159265358979323846;

struct P {
    double x = 0, y = 0;
};

// How a filled shape is coloured: its base letter, the letter of its lit
// top-left rim and of its shaded bottom; `part` tells shapes apart so that a
// shape drawn over another one can get a dividing line of letter `line`.
struct Paint {
    char base = 'f';
    char hi = 'h';
    char sh = 's';
    int part = 0;
    char line = 0; // 0: no dividing line

    static Paint flat(char c, int part = 0) { return Paint{c, c, c, part, 0}; }
};

class Grid {
public:
    Grid(int w, int h) : w_(w), h_(h), px_(size_t(w) * h, '.'), part_(size_t(w) * h, -1) {}

    int width() const { return w_; }
    int height() const { return h_; }
    char at(int x, int y) const { return inside(x, y) ? px_[size_t(y) * w_ + x] : '.'; }
    int partAt(int x, int y) const { return inside(x, y) ? part_[size_t(y) * w_ + x] : -1; }
    void set(int x, int y, char c, int part = -2);
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
    bool opaque(int x, int y) const { return at(x, y) != '.'; }

    // Shapes in real coordinates; a pixel is inside when its centre is.
    void ellipse(P c, double rx, double ry, const Paint& paint, double angleDeg = 0);
    void capsule(P a, P b, double r, const Paint& paint);
    void capsule(P a, P b, double ra, double rb, const Paint& paint);
    void triangle(P a, P b, P c, const Paint& paint);
    void rect(int x, int y, int w, int h, char c, int part = -2);
    void line(P a, P b, char c);
    // A text-art stamp: each row a string, '.' or ' ' leaves the pixel alone.
    void stamp(int x, int y, const QStringList& rows, bool mirror = false);

    // Every transparent pixel next to (4-neighbourhood) a pixel that is not
    // one of `skip` becomes `c`.
    void outline(char c, const QString& skip = QString());
    // Copies another grid onto this one at (x, y), skipping its transparent pixels.
    void blit(const Grid& g, int x, int y);
    Grid scaledDown(int factor) const; // keeps the letter at each block's centre-ish
    Grid scaledUp(int factor) const;
    Grid mirrored() const;

    QImage toImage(const QHash<char, QRgb>& palette) const;

private:
    void fill(double x0, double y0, double x1, double y1, const std::function<bool(double, double)>& in,
              const std::function<char(double, double)>& letter, const Paint& paint);

    int w_, h_;
    std::vector<char> px_;
    std::vector<int> part_;
};

// Colour helpers.
QRgb mix(QRgb a, QRgb b, double t);
QRgb scaleRgb(QRgb c, double f);
QRgb parseHex(const QString& hex);

} // namespace assetgen
