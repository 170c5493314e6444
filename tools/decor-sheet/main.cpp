// Draws every decoration of the "cat_decor" atlas as the room and the Dock get
// it (cut, cleaned), with its id, title and what the room measures of it: the
// foot point (a red cross), the footprint in cells, or the wall it was drawn for.
//   zovaz-decor-sheet <out.png>
#include "app/art/DecorSprites.h"
#include "platform/core/CommandLine.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <cstdio>

using namespace zovaz;

int main(int argc, char** argv) {
    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Draws every decoration of the \"cat_decor\" atlas as the room and the Dock get it, "
                                                     "with its id, title and what the room measures of it."));
    options.addPositionalArgument(QStringLiteral("out.png"), QStringLiteral("The picture to write."));
    if (const auto answered = answerCommandLine(options, argc, argv, QtOptions::gui, 1))
        return *answered;
    // Has to come before QGuiApplication, which picks its platform plugin while it is constructed.
    // A platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = options.positionalArguments();
    if (args.size() != 1)
        return usageError(options, QStringLiteral("give the picture to write"));
    constexpr int cols = 10, cellW = 150, cellH = 230, scale = 1;
    const auto& catalog = decorCatalog();
    // Rounds up so that a partly filled last row gets its space: 23 decorations give (23 + 9) / 10
    // = 3 rows.
    const int rows = int((catalog.size() + cols - 1) / cols);
    QImage out(cols * cellW, rows * cellH, QImage::Format_ARGB32_Premultiplied);
    out.fill(QColor(0x4c, 0x5a, 0x70));
    QPainter p(&out);
    QFont font;
    font.setPixelSize(11);
    p.setFont(font);
    for (qsizetype i = 0; i < catalog.size(); ++i) {
        const Decor& d = catalog[i];
        const QRect cell(int(i % cols) * cellW, int(i / cols) * cellH, cellW, cellH);
        p.fillRect(cell.adjusted(3, 3, -3, -3), QColor(0x62, 0x72, 0x8a));
        // The largest scale that fits 134 x 180 pixels, but at most 2. A 100 x 60 decoration gets
        // min(2, 1.34, 3) = 1.34 and is drawn about 134 x 80.
        const double k = std::min({2.0, (cellW - 16) / d.rect.width(), (cellH - 50) / d.rect.height()}) * scale;
        const QSizeF s(d.rect.width() * k, d.rect.height() * k);
        const QRectF box(cell.x() + (cellW - s.width()) / 2, cell.bottom() - 44 - s.height(), s.width(), s.height());
        DecorImage{d, k}.paint(p, box);
        const DecorMetrics m = decorMetrics(d);
        QString measure;
        if (d.wall) {
            measure = QStringLiteral("wall");
        } else {
            // The metrics are in the decoration's own units, measured from its top-left corner, so
            // they take the same scale and offset as the picture to land on it.
            const QPointF foot(box.x() + m.fx * k, box.y() + m.bottom * k);
            p.setPen(QPen(QColor(255, 60, 60), 1));
            p.drawLine(foot - QPointF(4, 0), foot + QPointF(4, 0));
            p.drawLine(foot - QPointF(0, 4), foot + QPointF(0, 4));
            measure = QStringLiteral("%1 x %2").arg(m.a).arg(m.b);
        }
        p.setPen(Qt::white);
        p.drawText(QRectF(cell.x() + 4, cell.bottom() - 40, cellW - 8, 14), Qt::AlignCenter, d.title);
        p.setPen(QColor(210, 220, 235));
        // Both values go into one arg call, so a "%1" inside an id would not be replaced by the
        // measure.
        p.drawText(QRectF(cell.x() + 4, cell.bottom() - 26, cellW - 8, 14), Qt::AlignCenter, QStringLiteral("%1  %2").arg(d.id, measure));
    }
    // Painting has to be finished before the image is saved.
    p.end();
    // The result is not checked here: without the folder the save below fails and reports it.
    QDir().mkpath(QFileInfo(args[0]).absolutePath());
    if (!out.save(args[0])) {
        std::fprintf(stderr, "zovaz-decor-sheet: cannot write %s\n", qPrintable(args[0]));
        return 1;
    }
    return 0;
}
