#include "Palette.h"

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

bool isHex(const QString& s) {
    static const QRegularExpression re(QStringLiteral("^[0-9A-Fa-f]{6}$"));
    return re.match(s).hasMatch();
}

} // namespace

bool readPalettes(const QString& dir, QString& error) {
    const QString path = dir + QStringLiteral("/palette.txt");
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    Palettes read;
    QTextStream in(&f);
    while (!in.atEnd()) {
        QString line = in.readLine();
        if (const int hash = line.indexOf(u'#'); hash >= 0)
            line.truncate(hash);
        const QStringList w = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (w.isEmpty())
            continue;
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
        read.sections[w[0]].insert(w[1][0].toLatin1(), parseHex(w[2]));
    }
    palettes() = read;
    return true;
}

QHash<char, QRgb> palette(const QString& section) { return palettes().sections.value(section); }

QList<QRgb> tubColours() { return palettes().tubs; }

} // namespace assetgen
