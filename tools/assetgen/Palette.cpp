/*
 * Parses the colour file into one store shared by the whole program, from which palette() and
 * tubColours() hand out copies. readPalettes() has to succeed first; until then both return empty
 * results.
 */
#include "Palette.h"
#include "Sources.h"

#include "Grid.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

namespace assetgen {

namespace {

struct Palettes {
    QHash<QString, QHash<char, QRgb>> sections;
    QList<QRgb> tubs;
};

Palettes& palettes() {
    static Palettes p;
    return p;
}

// parseHex() does not report bad digits, so colours are checked here before they reach it.
bool isHex(const QString& s) {
    static const QRegularExpression re(QStringLiteral("^[0-9A-Fa-f]{6}$"));
    return re.match(s).hasMatch();
}

} // namespace

bool readPalettes(const QString& dir, QString& error) {
    QList<QStringList> lines;
    if (!readSourceLines(dir + QStringLiteral("/palette.txt"), lines, error))
        return false;
    // Lines are collected in a local object and stored only at the end, so a malformed file leaves
    // the earlier palettes untouched.
    Palettes read;
    for (const QStringList& w : std::as_const(lines)) {
        if (w[0] == QLatin1String("tub")) {
            for (int i = 1; i < w.size(); ++i) {
                if (!isHex(w[i])) {
                    error = QStringLiteral("palette.txt: bad colour: %1").arg(w.join(u' '));
                    return false;
                }
                read.tubs << parseHex(w[i]);
            }
            continue;
        }
        if (w.size() != 3 || w[1].size() != 1 || !isHex(w[2])) {
            error = QStringLiteral("palette.txt: bad line: %1").arg(w.join(u' '));
            return false;
        }
        // A letter given twice in one section keeps its last colour.
        read.sections[w[0]].insert(w[1][0].toLatin1(), parseHex(w[2]));
    }
    palettes() = read;
    return true;
}

QHash<char, QRgb> palette(const QString& section) { return palettes().sections.value(section); }

QList<QRgb> tubColours() { return palettes().tubs; }

} // namespace assetgen
