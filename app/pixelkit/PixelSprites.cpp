/*
 * Turns text art into coloured rectangles. On first use the art resource is parsed into a table of
 * named sprites, each a list of frames made of character rows; a palette gives characters their
 * colours, and another table leads from emoji to sprite names. PXView looks its name up in the
 * sprite table, picks a frame from the time it is given and fills one rectangle per coloured
 * character. The tables are built once, on demand, and only read afterwards.
 */
#include "app/pixelkit/PixelSprites.h"

#include <QFile>
#include <QPainter>

#include <cmath>

namespace zovaz {

namespace {

// The text art of resources/art/sprites.txt, built into the app.
QHash<QString, PxSprite> parseArt(const QString& path) {
    // An @ line starts a sprite, a lone ~ ends a frame, blank lines and # lines are skipped, and
    // anything else is a row. Rows and frames pile up here until the next marker or the end of the
    // text hands them on.
    QHash<QString, PxSprite> sprites;
    QString name;
    PxSprite frames;
    PxFrame frame;
    const auto finishFrame = [&] {
        if (!frame.isEmpty())
            frames << frame;
        frame.clear();
    };
    const auto finishSprite = [&] {
        finishFrame();
        // Rows before the first @ have no name and are dropped. A name used twice keeps its later
        // frames.
        if (!name.isEmpty())
            sprites.insert(name, frames);
        frames.clear();
    };
    QFile file(path);
    // Not fatal: nothing is read from the unopened file, so the table stays empty and sprites draw
    // nothing.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        qWarning("cannot read %s", qPrintable(path));
    for (const QString& raw : QString::fromUtf8(file.readAll()).split(u'\n')) {
        // Leading spaces go too, so transparent pixels on the left must be written as a character
        // such as a dot.
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'@')) {
            finishSprite();
            name = line.mid(1).trimmed();
        } else if (line == QLatin1String("~")) {
            finishFrame();
        } else {
            frame << line;
        }
    }
    finishSprite();
    return sprites;
}

} // namespace

const PxPalette& pxPalette() {
    static const PxPalette palette = [] {
        const struct {
            char ch;
            float r, g, b;
        } entries[] = {
            {'K', 0.176f, 0.118f, 0.133f}, {'w', 1.0f, 0.988f, 0.957f},   {'a', 0.804f, 0.824f, 0.863f}, {'A', 0.502f, 0.525f, 0.588f},
            {'r', 0.886f, 0.259f, 0.282f}, {'R', 0.627f, 0.141f, 0.204f}, {'p', 1.0f, 0.588f, 0.722f},   {'P', 1.0f, 0.816f, 0.878f},
            {'y', 1.0f, 0.839f, 0.282f},   {'Y', 0.91f, 0.627f, 0.125f},  {'b', 0.329f, 0.58f, 0.925f},  {'B', 0.173f, 0.361f, 0.706f},
            {'c', 0.659f, 0.839f, 1.0f},   {'g', 0.361f, 0.745f, 0.376f}, {'G', 0.173f, 0.51f, 0.251f},  {'n', 0.588f, 0.376f, 0.235f},
            {'N', 0.839f, 0.643f, 0.439f}, {'m', 0.69f, 0.455f, 0.816f},  {'d', 0.235f, 0.157f, 0.173f}, {'o', 1.0f, 0.588f, 0.235f},
        };
        PxPalette p;
        for (const auto& e : entries)
            p.insert(QLatin1Char(e.ch), QColor::fromRgbF(e.r, e.g, e.b));
        return p;
    }();
    return palette;
}

const QHash<QString, PxSprite>& pxSprites() {
    static const QHash<QString, PxSprite> sprites = parseArt(QStringLiteral(":/art/sprites.txt"));
    return sprites;
}

const QHash<QString, QString>& emojiSprites() {
    static const QHash<QString, QString> map = [] {
        // Stored as they are written; the selector U+FE0F is dropped from every key,
        // and a later pair with the same key replaces the earlier one.
        const char* const pairs[][2] = {
            {"🍂", "leaf"},
            {"💖", "heart"},
            {"💕", "heart"},
            {"❤️", "heart"},
            {"❗", "excl"},
            {"❓", "ques"},
            {"💨", "puff"},
            {"👀", "eyes"},
            {"🐾", "paw"},
            {"🐟", "fish"},
            {"📸", "camera"},
            {"🔔", "bell"},
            {"✨", "sparkle"},
            {"🫧", "bubble"},
            {"⭐", "star"},
            {"🎯", "star"},
            {"♪", "note"},
            {"🎵", "note"},
            {"🎶", "note"},
            {"🧶", "yarn"},
            {"📦", "box"},
            {"🎂", "cake"},
            {"🎉", "confetti"},
            {"🎊", "confetti"},
            {"📖", "book"},
            {"🎧", "headphones"},
            {"☂️", "umbrella"},
            {"🌧️", "raincloud"},
            {"🌧", "raincloud"},
            {"⛄", "snowman"},
            {"❄️", "snowflake"},
            {"💩", "poop"},
            {"🐭", "mouse"},
            {"🏆", "trophy"},
            {"📶", "wifi"},
            {"💬", "chat"},
            {"⚡️", "bolt"},
            {"⚡", "bolt"},
            {"☀️", "sun"},
            {"☁️", "cloud"},
            {"🌫️", "fogcloud"},
            {"⛈️", "storm"},
            {"😼", "cat_happy"},
            {"😿", "cat_sad"},
            {"🤢", "cat_sick"},
            {"🤧", "cat_sneeze"},
            {"🥵", "cat_hot"},
            {"🐦", "bird"},
            {"🦋", "butterfly"},
            {"🐞", "ladybug"},
            {"✋", "hand"},
            {"🗑️", "trash"},
        };
        QHash<QString, QString> m;
        for (const auto& pair : pairs) {
            QString key = QString::fromUtf8(pair[0]);
            key.remove(QChar(0xFE0F));
            m.insert(key, QString::fromUtf8(pair[1]));
        }
        return m;
    }();
    return map;
}

QString spriteForEmoji(const QString& emoji) {
    QString key = emoji;
    // The table's keys were stripped the same way, so an emoji matches with or without the
    // selector.
    key.remove(QChar(0xFE0F));
    return emojiSprites().value(key);
}

int PXView::frameIndex(double spriteSeconds) const {
    const auto it = pxSprites().constFind(name);
    if (it == pxSprites().constEnd() || it->isEmpty())
        return -1;
    const int count = int(it->size());
    // A fixed frame overrides the clock and is held in range: with 3 frames, 7 gives 2 and -1
    // gives 0.
    if (fixedFrame)
        return std::min(count - 1, std::max(0, *fixedFrame));
    if (count == 1)
        return 0;
    const double product = spriteSeconds * fps;
    if (!std::isfinite(product))
        return 0;
    // The remainder is taken in double because a large product would overflow an int. With 3
    // frames at 4 fps, 1.3 s gives 5.2, then 5, then frame 2.
    const double whole = std::trunc(product);
    int index = int(std::fmod(whole, double(count)));
    // fmod keeps the sign, so a time before the clock's zero gives a negative remainder: -5 gives
    // -2, and adding 3 makes it frame 1.
    if (index < 0)
        index += count;
    return index;
}

bool PXView::animated() const {
    const auto it = pxSprites().constFind(name);
    // The rate is not checked: several frames count as animated even at 0 fps.
    return !fixedFrame && it != pxSprites().constEnd() && it->size() > 1;
}

namespace {
QSizeF frameSize(const PxFrame& frame, qreal px) {
    qsizetype w = 0;
    for (const QString& row : frame)
        w = std::max(w, row.size());
    if (frame.isEmpty())
        w = 1;
    return QSizeF(w * px, frame.size() * px);
}
} // namespace

QSizeF PXView::size() const {
    const auto it = pxSprites().constFind(name);
    if (it == pxSprites().constEnd() || it->isEmpty())
        return QSizeF(0, 0);
    return frameSize(it->first(), px);
}

void PXView::paint(QPainter& p, QPointF topLeft, double spriteSeconds) const {
    const int index = frameIndex(spriteSeconds);
    if (index < 0)
        return;
    const PxFrame& frame = pxSprites().value(name).at(index);
    // A caller's palette replaces the default whole; characters it lacks are transparent.
    const PxPalette& colours = palette ? *palette : pxPalette();
    const QSizeF size = frameSize(frame, px);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.translate(topLeft);
    if (flip) {
        // Mirrors within the frame's own box, x becoming width - x: with 8 columns of 2 points,
        // column 0 covers 14 to 16.
        p.translate(size.width(), 0);
        p.scale(-1, 1);
    }
    for (int r = 0; r < frame.size(); ++r) {
        const QString& row = frame[r];
        for (int c = 0; c < row.size(); ++c) {
            const auto colour = colours.constFind(row[c]);
            if (colour == colours.constEnd())
                continue;
            // The extra 0.35 makes neighbouring pixels overlap, so no seams show at fractional
            // scales. frameSize() leaves it out.
            p.fillRect(QRectF(c * px, r * px, px + 0.35, px + 0.35), *colour);
        }
    }
    p.restore();
}

} // namespace zovaz
