#include "UiSheet.h"

#include "Grid.h"
#include "Palette.h"

#include <QFile>
#include <QHash>

#include <cmath>

namespace assetgen {

namespace {

QHash<char, QRgb> uiPalette() { return palette(QStringLiteral("ui")); }

// A framed box: outline, fill, a light top-left rim and a darker bottom edge.
void box(Grid& g, int x, int y, int w, int h, char line, char fill, char light, char shade, int bottom = 1) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            const bool corner = (i == 0 || i == w - 1) && (j == 0 || j == h - 1);
            if (corner)
                continue;
            char c = fill;
            if (i == 0 || j == 0 || i == w - 1 || j == h - 1)
                c = line;
            else if (j >= h - 1 - bottom)
                c = shade;
            else if (j == 1 || i == 1)
                c = light;
            g.set(x + i, y + j, c);
        }
}

struct Letter {
    char ch;
    int first, last;
    QStringList rows;
};

// The text art of the sheet, from ui.txt: the letters of the pixel font at
// their fixed columns of the strip, and the 16 x 16 icons in palette letters.
struct UiArt {
    QList<Letter> letters;
    QList<QStringList> icons;
};

bool readUiArt(const QString& path, UiArt& art, QString& error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    QStringList* rows = nullptr;
    for (const QString& raw : QString::fromUtf8(f.readAll()).split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("# ")) || line == QLatin1String("#"))
            continue;
        const QStringList w = line.split(u' ', Qt::SkipEmptyParts);
        if (w[0] == QLatin1String("letter") && w.size() == 4 && w[1].size() == 1) {
            art.letters << Letter{w[1][0].toLatin1(), w[2].toInt(), w[3].toInt(), {}};
            rows = &art.letters.last().rows;
        } else if (w[0] == QLatin1String("icon") && w.size() >= 2) {
            art.icons << QStringList{};
            rows = &art.icons.last();
        } else if (rows && w.size() == 1) {
            *rows << line;
        } else {
            error = QStringLiteral("ui.txt: bad line: %1").arg(line);
            return false;
        }
    }
    for (const Letter& l : art.letters)
        if (l.rows.size() != 7) {
            error = QStringLiteral("ui.txt: the letter %1 needs 7 rows").arg(QLatin1Char(l.ch));
            return false;
        }
    if (art.icons.size() != 12) {
        error = QStringLiteral("ui.txt: 12 icons expected");
        return false;
    }
    return true;
}
} // namespace

QImage uiSheet(const QString& artDir, QString& error) {
    UiArt art;
    if (!readUiArt(artDir + QStringLiteral("/ui.txt"), art, error))
        return {};
    Grid g(490, 668);

    // header plate: a portrait window on the left, two bar grooves, a bones box
    box(g, 2, 2, 76, 28, 'i', 'c', 'l', 'C', 2);
    box(g, 2 + 3, 2 + 6, 19, 20, 'i', 'd', 'd', 'D', 0);
    for (int i = 0; i < 4; ++i)
        g.set(2 + 20 + i % 2, 2 + 3 + i / 2, 'C');
    g.stamp(2 + 5, 2 + 2, {"r.r", "rrr", ".r."});
    g.stamp(2 + 9, 2 + 2, {"y.y", ".y.", "y.y"});

    // name tag: a tag with a paw on its left and a string hole
    box(g, 230, 198, 66, 19, 'i', 'c', 'l', 'C', 2);
    g.stamp(230 + 5, 198 + 4, {".s.s.", "s...s", "..s..", ".sss.", ".sss."});
    g.stamp(230 + 58, 198 + 7, {".i.", "i.i", ".i."});
    for (int y = 198 + 3; y < 198 + 15; ++y)
        g.set(230 + 17, y, 'C');

    // paw print for the backdrop pattern
    {
        const int x0 = 327, y0 = 153;
        Grid paw(35, 30);
        paw.ellipse(P{17.5, 20}, 9, 7.5, Paint{'s', 's', 'S', 0, 0});
        paw.ellipse(P{6, 11}, 3.6, 4.4, Paint{'s', 's', 'S', 0, 0}, -20);
        paw.ellipse(P{13, 5.5}, 3.6, 4.6, Paint{'s', 's', 'S', 0, 0}, -8);
        paw.ellipse(P{22, 5.5}, 3.6, 4.6, Paint{'s', 's', 'S', 0, 0}, 8);
        paw.ellipse(P{29, 11}, 3.6, 4.4, Paint{'s', 's', 'S', 0, 0}, 20);
        g.blit(paw, x0, y0);
    }

    // bone
    {
        Grid bone(20, 11);
        bone.ellipse(P{3.5, 3.5}, 3, 3, Paint{'w', 'w', 'c', 0, 0});
        bone.ellipse(P{3.5, 7.5}, 3, 3, Paint{'w', 'w', 'c', 0, 0});
        bone.ellipse(P{16.5, 3.5}, 3, 3, Paint{'w', 'w', 'c', 0, 0});
        bone.ellipse(P{16.5, 7.5}, 3, 3, Paint{'w', 'w', 'c', 0, 0});
        bone.rect(4, 3, 12, 5, 'w');
        bone.rect(4, 6, 12, 2, 'c');
        bone.outline('i');
        g.blit(bone, 470, 195);
    }

    // slider frames, levels 0 to 3 (0 and 3 double as the switch's off and on)
    for (int level = 0; level < 4; ++level) {
        const int x0 = 449, y0 = 450 + 16 * level;
        box(g, x0, y0, 30, 14, 'i', 'C', 'C', 'b', 1);
        for (int s = 0; s < 3; ++s) {
            const bool on = s < level;
            box(g, x0 + 3 + s * 8, y0 + 3, 8, 8, 'i', on ? 'g' : 'c', on ? 'g' : 'l', on ? 'G' : 'C', 1);
        }
    }

    // icons: columns 4 to 7, rows 28 to 30 of the 16-pixel grid
    for (int n = 0; n < 12; ++n)
        g.stamp(64 + 16 * (n % 4), 448 + 16 * (n / 4), art.icons[n]);

    // buttons: light and dark, each with a darker lip at the bottom
    box(g, 6, 177, 52, 15, 'i', 'c', 'l', 'C', 3);
    box(g, 6, 241, 52, 15, 'i', 'b', 'b', 'B', 3);
    for (int x = 8; x < 56; ++x)
        g.set(x, 241 + 1, 'c');

    // card, highlighted card and the window panel
    box(g, 1, 257, 14, 14, 'i', 'c', 'l', 'C', 1);
    box(g, 1, 273, 14, 14, 'Y', 'l', 'y', 'c', 1);
    box(g, 129, 257, 14, 14, 'D', 'd', 'd', 'D', 1);
    for (int x = 130; x < 142; ++x)
        g.set(x, 258, 'b');

    // the letters of the pixel font
    for (const Letter& l : art.letters)
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < l.rows[r].size(); ++c)
                if (l.rows[r][c] == u'#')
                    g.set(l.first + c, 661 + r, 'w');

    return g.toImage(uiPalette());
}

} // namespace assetgen
