/*
 * Reads a small square drawing and its colours from one text file and enlarges it to each icon
 * size by whole factors, so its pixels stay square and sharp. Colour lines come first, drawing
 * rows after them; each row is checked against the colours read so far, and the finished block is
 * centred in a transparent icon.
 */
#include "Icons.h"

#include "Grid.h"

#include <QFile>
#include <QRegularExpression>

namespace assetgen {

const QList<int>& iconSizes() {
    // The smallest size must stay first: appIcons() takes it as the largest drawing allowed, which
    // keeps the scale at 1 or more.
    static const QList<int> sizes{16, 22, 24, 32, 48, 64, 128, 256};
    return sizes;
}

QList<std::pair<int, QImage>> appIcons(const QString& artDir, QString& error) {
    QFile file(artDir + QStringLiteral("/icon.txt"));
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1").arg(file.fileName());
        return {};
    }
    static const QRegularExpression colour(QStringLiteral("^(\\S) ([0-9A-Fa-f]{6})$"));
    QHash<char, QRgb> palette;
    QStringList rows;
    int lineNo = 0;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        ++lineNo;
        QString line = QString::fromUtf8(raw);
        if (const qsizetype hash = line.indexOf(QStringLiteral(" #")); hash >= 0)
            line.truncate(hash);
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // Once a row has been read, a colour line is taken for drawing and rejected at its space,
        // which has no colour.
        if (const auto m = colour.match(line); m.hasMatch() && rows.isEmpty()) {
            palette.insert(m.captured(1).at(0).toLatin1(), parseHex(m.captured(2)));
            continue;
        }
        for (QChar c : line)
            if (c != u'.' && !palette.contains(c.toLatin1())) {
                error = QStringLiteral("icon.txt:%1: no colour for '%2'").arg(lineNo).arg(c);
                return {};
            }
        rows << line;
    }
    const int side = int(rows.size());
    for (const QString& row : rows)
        if (row.size() != side) {
            error = QStringLiteral("icon.txt: the drawing is not square (%1 rows, a row of %2)").arg(side).arg(row.size());
            return {};
        }
    if (side == 0 || side > iconSizes().constFirst()) {
        error = QStringLiteral("icon.txt: the drawing must have 1 to %1 rows").arg(iconSizes().constFirst());
        return {};
    }
    Grid grid(side, side);
    grid.stamp(0, 0, rows);
    const QImage drawing = grid.toImage(palette);

    QList<std::pair<int, QImage>> icons;
    for (int size : iconSizes()) {
        // The whole-number scale leaves a rest that becomes the margin: a 16-pixel drawing at size
        // 22 has scale 1 and margin 3, at 48 scale 3 and none.
        const int scale = size / side;
        const int margin = (size - side * scale) / 2;
        QImage icon(size, size, QImage::Format_ARGB32);
        icon.fill(Qt::transparent);
        const QImage block = drawing.scaled(side * scale, side * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        for (int y = 0; y < block.height(); ++y)
            for (int x = 0; x < block.width(); ++x)
                icon.setPixel(margin + x, margin + y, block.pixel(x, y));
        icons.emplace_back(size, icon);
    }
    return icons;
}

} // namespace assetgen
