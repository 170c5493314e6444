#include "Homes.h"
#include "Sources.h"

#include "Grid.h"
#include "Palette.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <cmath>

namespace assetgen {

namespace {

struct HouseColours {
    QRgb walls = 0, roof = 0, frame = 0;
};

// One house, 63 x 63 letters. The doorway spans x 20 to 43: the house view
// shows the cat inside it, between x 19 and 45.
Grid house() {
    Grid g(houseFrame, houseFrame);
    // the chimney behind the roof
    g.rect(45, 5, 7, 14, 'S');
    g.rect(44, 4, 9, 3, 'R');
    // the walls
    g.rect(6, 25, 51, 36, 'A');
    g.rect(52, 25, 5, 36, 'B');
    g.rect(6, 57, 51, 4, 'B');
    for (int y = 30; y < 57; y += 6)
        g.rect(6, y, 46, 1, 'B'); // boards
    // the roof, its eaves over the walls, and shingles
    g.triangle(P{-0.5, 28}, P{63.5, 28}, P{31.5, 1}, Paint::flat('R'));
    for (int y = 8; y < 28; y += 5)
        for (int x = 0; x < houseFrame; ++x)
            if (g.at(x, y) == 'R' && (x + y / 5) % 4 != 0)
                g.set(x, y, 'S');
    for (int x = 0; x < houseFrame; ++x)
        for (int y = 0; y < 28; ++y)
            if (g.at(x, y) == 'R' && g.at(x, y - 1) == '.' && x < 32)
                g.set(x, y, 'T'); // the lit left slope
    g.rect(0, 26, 63, 2, 'S');
    // a round window in the gable
    g.ellipse(P{31.5, 15}, 4.6, 4.6, Paint::flat('F'));
    g.ellipse(P{31.5, 15}, 3.2, 3.2, Paint::flat('W'));
    g.rect(31, 12, 1, 7, 'F');
    // two side windows with shutters
    for (int wx : {9, 45}) {
        g.rect(wx, 35, 9, 9, 'F');
        g.rect(wx + 1, 36, 7, 7, 'W');
        g.rect(wx + 4, 36, 1, 7, 'F');
        g.rect(wx + 1, 39, 7, 1, 'F');
        g.rect(wx, 44, 9, 2, 'S'); // flower box
        g.set(wx + 2, 43, 'p');
        g.set(wx + 6, 43, 'y');
    }
    // the doorway: an arch, dark inside
    g.ellipse(P{31.5, 38}, 12.5, 12.5, Paint::flat('F'));
    g.rect(19, 38, 25, 23, 'F');
    g.ellipse(P{31.5, 38.5}, 10.6, 10.6, Paint::flat('K'));
    g.rect(21, 38, 22, 23, 'K');
    g.rect(21, 59, 22, 2, 'k');
    // a name plate over the door
    g.rect(27, 24, 9, 3, 'u');
    g.outline('o');
    return g;
}

} // namespace

bool houseSheet(const QString& artDir, QImage& out, QString& error) {
    QList<QStringList> lines;
    if (!readSourceLines(artDir + QStringLiteral("/homes.txt"), lines, error))
        return false;
    QList<HouseColours> colours;
    for (const QStringList& w : std::as_const(lines)) {
        if (w.size() != 4 || w[0].toInt() != colours.size()) {
            error = QStringLiteral("homes.txt: bad line: %1").arg(w.join(u' '));
            return false;
        }
        colours.append({parseHex(w[1]), parseHex(w[2]), parseHex(w[3])});
    }
    if (colours.size() != 4) {
        error = QStringLiteral("homes.txt: four houses expected, %1 found").arg(colours.size());
        return false;
    }
    out = QImage(2 * houseFrame, 2 * houseFrame, QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    const Grid g = house();
    for (int i = 0; i < 4; ++i) {
        QHash<char, QRgb> p = palette(QStringLiteral("props"));
        const HouseColours& c = colours[i];
        p['A'] = c.walls;
        p['B'] = scaleRgb(c.walls, 0.82);
        p['R'] = c.roof;
        p['S'] = scaleRgb(c.roof, 0.78);
        p['T'] = mix(c.roof, qRgb(255, 255, 255), 0.25);
        p['F'] = c.frame;
        p['K'] = qRgb(46, 34, 40);
        p['k'] = qRgb(70, 52, 58);
        p['W'] = qRgb(170, 214, 240);
        p['p'] = qRgb(240, 110, 140);
        const QImage img = g.toImage(p);
        const int ox = (i % 2) * houseFrame, oy = (i / 2) * houseFrame;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qAlpha(img.pixel(x, y)))
                    out.setPixel(ox + x, oy + y, img.pixel(x, y));
    }
    return true;
}

} // namespace assetgen
