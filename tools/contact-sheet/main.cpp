// Draws every strip of every skin, and every prop sheet, into one picture per
// skin, so that the art can be looked over at a glance:
//   zovaz-contact-sheet <output dir> [skin id ...]
// Writes <dir>/<skin id>.png and <dir>/props.png.
#include "app/art/Skins.h"
#include "app/art/SpriteImages.h"
#include "app/art/SpriteViews.h"
#include "app/model/StripLayout.h"
#include "app/pixelkit/PixelSprites.h"
#include "platform/core/CommandLine.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>

using namespace zovaz;

namespace {

constexpr int kScale = 3;

// One strip per line: the frames side by side on a checked backdrop.
QImage stripsPicture(const QList<QList<QImage>>& strips, double scale) {
    int w = 0, h = 8;
    for (const auto& frames : strips) {
        int lw = 8, lh = 0;
        for (const QImage& f : frames) {
            lw += int(f.width() * scale) + 4;
            lh = std::max(lh, int(f.height() * scale));
        }
        w = std::max(w, lw);
        h += lh + 8;
    }
    QImage out(std::max(w, 16), h, QImage::Format_ARGB32_Premultiplied);
    out.fill(QColor(0x4c, 0x5a, 0x70));
    QPainter p(&out);
    int y = 8;
    for (const auto& frames : strips) {
        int x = 8, lh = 0;
        for (const QImage& f : frames) {
            const QRect r(x, y, int(f.width() * scale), int(f.height() * scale));
            p.fillRect(r, QColor(0x62, 0x72, 0x8a));
            p.drawImage(r, f);
            x += r.width() + 4;
            lh = std::max(lh, r.height());
        }
        y += lh + 8;
    }
    return out;
}

// Every frame of a pixel-kit sprite, one sprite pixel per image pixel.
QList<QImage> pixelSpriteFrames(const QString& sprite) {
    const int n = int(pxSprites().value(sprite).size());
    QList<QImage> frames;
    for (int i = 0; i < n; ++i) {
        const PXView view{sprite, 1, false, 0, std::nullopt, i};
        QImage img(view.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter painter(&img);
        view.paint(painter, QPointF(0, 0), 0);
        frames << img;
    }
    return frames;
}

// The frames of a strip with `worn` accessories on, each in a cell a quarter
// larger on every side so that what sticks out of the frame shows; a 32-pixel
// strip drawn at 64.
QList<QImage> wornFrames(const SpriteAnim& a, const QStringList& worn) {
    const SpriteAnim cut = remapAnimForSkin(a);
    const QList<QImage> frames = spriteFrames(cut);
    const double size = cut.w == 32 ? 128 : 64;
    const SpriteView view{a, size, QString(), worn, 0};
    const QSizeF box = view.boxSize();
    const QSize cell = (box * 1.5).toSize();
    QList<QImage> out;
    for (qsizetype i = 0; i < frames.size(); ++i) {
        QImage img(cell, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter painter(&img);
        const double now = (double(i) + 0.5) / cut.fps;
        view.paint(painter, QRectF(QPointF(box.width() / 4, box.height() / 4), box), now);
        out << img;
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Draws every strip of every skin, and every prop sheet, into one picture per skin: "
                                                     "<folder>/<skin id>.png, props.png and ui_sheet.png."));
    options.addPositionalArgument(QStringLiteral("folder"), QStringLiteral("Where the pictures go."));
    options.addPositionalArgument(QStringLiteral("what"),
                                  QStringLiteral("Skin ids, \"props\" or \"specials\" to draw only those; rows=A-B for some rows of "
                                                 "the strips; scale=N for the skins' pictures' scale; wear=ID,ID to draw "
                                                 "the strips with those accessories on."),
                                  QStringLiteral("[what ...]"));
    if (const auto answered = answerCommandLine(options, argc, argv, QtOptions::gui, anyNumber))
        return *answered;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = options.positionalArguments();
    if (args.isEmpty())
        return usageError(options, QStringLiteral("give the folder to draw into"));
    const QString dir = args[0];
    QDir().mkpath(dir);
    // optional: rows=A-B (standard rows to show), scale=N
    QStringList only;
    int rowFrom = 0, rowTo = 18;
    double scale = kScale;
    QStringList worn;
    for (const QString& a : args.mid(1)) {
        if (a.startsWith(QLatin1String("rows="))) {
            const QStringList r = a.mid(5).split(u'-');
            rowFrom = r.value(0).toInt();
            rowTo = r.value(1, r.value(0)).toInt();
        } else if (a.startsWith(QLatin1String("scale="))) {
            scale = a.mid(6).toDouble();
        } else if (a.startsWith(QLatin1String("wear="))) {
            worn = a.mid(5).split(u',', Qt::SkipEmptyParts);
        } else {
            only << a;
        }
    }
    // "specials": the skins' extra strips even when only some rows are asked for
    const bool extras = (rowFrom == 0 && rowTo == 18) || only.removeAll(QStringLiteral("specials")) > 0;
    QString wearing;
    setCurrentSkinIdSource([&] { return wearing; });
    for (const CatSkin& skin : allSkins()) {
        if (!only.isEmpty() && !only.contains(skin.id))
            continue;
        wearing = skin.id;
        QList<QList<QImage>> strips;
        for (int row = rowFrom; row <= rowTo; ++row) {
            const SpriteAnim a = remapAnimForSkin(everydayStrips().value(row));
            if (!worn.isEmpty()) {
                strips << wornFrames(everydayStrips().value(row), worn);
                continue;
            }
            QList<QImage> frames = spriteFrames(a);
            if (a.w == 32)
                for (QImage& f : frames)
                    f = f.scaled(64, 64);
            strips << frames;
        }
        if (extras && specialAnims().contains(skin.id))
            strips << (worn.isEmpty() ? spriteFrames(specialAnims().value(skin.id)) : wornFrames(specialAnims().value(skin.id), worn));
        if (extras)
            for (const SpecialMove& m : skin.specials)
                strips << (worn.isEmpty() ? spriteFrames(m.anim) : wornFrames(m.anim, worn));
        stripsPicture(strips, scale).save(dir + u'/' + skin.id + QStringLiteral(".png"));
    }
    if (only.isEmpty() || only.contains(QStringLiteral("props"))) {
        QList<QList<QImage>> strips;
        for (const PropArt& art : PropSheets::all()) {
            QList<QImage> frames;
            const auto grid = propGrid(art);
            const int n = grid ? grid->first * grid->second : 1;
            for (int i = 0; i < n; ++i)
                frames << propFrame(art, i);
            strips << frames;
        }
        for (const char* name : {"cat_bunnyhome"}) {
            QList<QImage> frames;
            const PropArt home{QString::fromLatin1(name), 4, 2, 0.9, QString()};
            for (int i = 0; i < 8; ++i)
                frames << propFrame(home, i);
            strips << frames;
        }
        for (int row = 0; row < 3; ++row)
            strips << spriteFrames(SpriteAnim{QStringLiteral("cat_bunny"), row, 12, 8, 32, 32, row * 32});
        strips << QList<QImage>{cgImageNamed(QStringLiteral("cat_bunnyfood"))};
        for (int row = 0; row < 6; ++row)
            strips << spriteFrames(SpriteAnim{QStringLiteral("cat_bath"), row, 7, 6, 64, 64, row * 64});
        // The activities' props, text art of the pixel kit: the turntable, its
        // record swap, the cuckoo clock and the cat's head that pops out of it;
        // the guests and the tail tip of the cat hiding behind an icon.
        for (const char* name : {"turntable", "turntable_swap", "cuckoo", "cathead", "butterfly", "bird", "ladybug", "tail"}) {
            const QString sprite = QString::fromLatin1(name);
            const int n = int(pxSprites().value(sprite).size());
            QList<QImage> frames;
            for (int i = 0; i < n; ++i) {
                const PXView view{sprite, 1, false, 0, std::nullopt, i};
                QImage img(view.size().toSize(), QImage::Format_ARGB32_Premultiplied);
                img.fill(Qt::transparent);
                QPainter painter(&img);
                view.paint(painter, QPointF(0, 0), 0);
                frames << img;
            }
            strips << frames;
        }
        // The hobbies' props and the leaf pile's and seasonal scenes' ground props.
        for (const char* name : {"book", "box", "snowman", "leaf", "pile1", "pile2", "pile3", "snow1", "snow2", "snow3", "snowball",
                                 "icecream1", "icecream2", "icecream3", "beachumb", "flower1", "flower2", "flower3", "butterfly"}) {
            strips << pixelSpriteFrames(QString::fromLatin1(name));
        }
        stripsPicture(strips, kScale).save(dir + QStringLiteral("/props.png"));
        stripsPicture({{cgImageNamed(QStringLiteral("ui_sheet"))}}, 2).save(dir + QStringLiteral("/ui_sheet.png"));
    }
    return 0;
}
