#include "Rooms.h"

#include "Grid.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <cmath>

namespace assetgen {

namespace {

// The room's floor grid: grid point (i, j) lies at
// (originX + (i - j) * halfW, originY + (i + j) * halfH); 16 cells a side.
constexpr double originX = 257.5, originY = 198.5, halfW = 14.5, halfH = 7.6875;
constexpr int cells = 16;
constexpr double wallHeight = 184; // the walls rise this far above the floor's back edges
constexpr double skirting = 6;     // height of the skirting board

struct RoomColours {
    QRgb wall = 0, floor = 0, trim = 0;
};

QRgb roomPixel(double x, double y, const RoomColours& c) {
    const double X = (x - originX) / halfW, Y = (y - originY) / halfH;
    const double i = (X + Y) / 2, j = (Y - X) / 2;
    if (i >= 0 && j >= 0 && i < cells && j < cells) {
        // boards running along the first axis, a darker seam between them and
        // staggered joints; the back of the room a little darker
        const int row = int(std::floor(j * 2));
        const double along = i + (row % 3) * 5.3;
        QRgb col = (row % 2) ? scaleRgb(c.floor, 0.94) : c.floor;
        if (j * 2 - row < 0.12 || std::fmod(along, 8) < 0.09)
            col = scaleRgb(c.floor, 0.78);
        return scaleRgb(col, 0.86 + 0.14 * std::min(1.0, (i + j) / 16));
    }
    // the walls: side 1 along the first axis (right), side 0 along the second (left)
    const bool right = x >= originX;
    const double along = std::abs(x - originX) / halfW; // cells from the back corner
    if (along < cells) {
        const double base = originY + along * halfH;
        const double above = base - y;
        if (above > 0 && above <= wallHeight) {
            if (above <= skirting)
                return above <= 1 ? scaleRgb(c.trim, 0.8) : c.trim;
            if (above > wallHeight - 4)
                return scaleRgb(c.trim, 1.1);
            // the lit right wall, the shaded left one, soft vertical stripes
            QRgb col = right ? c.wall : scaleRgb(c.wall, 0.84);
            if (int(std::floor(along * 2)) % 2)
                col = scaleRgb(col, 0.95);
            if (std::abs(x - originX) < 1.5)
                col = scaleRgb(col, 0.8); // the corner
            return col;
        }
    }
    return qRgb(43, 34, 51);
}

} // namespace

bool roomSheet(const QString& artDir, QImage& out, QString& error) {
    const QString path = artDir + QStringLiteral("/rooms.txt");
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    QList<RoomColours> colours;
    QTextStream in(&f);
    while (!in.atEnd()) {
        QString line = in.readLine();
        if (const int h = line.indexOf(u'#'); h >= 0)
            line.truncate(h);
        const QStringList w = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (w.isEmpty())
            continue;
        if (w.size() != 4 || w[0].toInt() != colours.size()) {
            error = QStringLiteral("rooms.txt: bad line: %1").arg(w.join(u' '));
            return false;
        }
        colours.append({parseHex(w[1]), parseHex(w[2]), parseHex(w[3])});
    }
    if (colours.size() != 15) {
        error = QStringLiteral("rooms.txt: fifteen rooms expected, %1 found").arg(colours.size());
        return false;
    }
    out = QImage(5 * roomFrame, 3 * roomFrame, QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    for (int n = 0; n < colours.size(); ++n) {
        const int ox = (n % 5) * roomFrame, oy = (n / 5) * roomFrame;
        for (int y = 0; y < roomFrame; ++y) {
            auto* line = reinterpret_cast<QRgb*>(out.scanLine(oy + y)) + ox;
            for (int x = 0; x < roomFrame; ++x)
                line[x] = roomPixel(x + 0.5, y + 0.5, colours[n]);
        }
    }
    return true;
}

} // namespace assetgen
