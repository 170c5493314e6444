/*
 * Reads two text resources into one Layout and answers lookups of animation strips by name, row,
 * skin or pose. The public functions reach the data through layout(), which parses it on the first
 * call and keeps it unchanged afterwards. Strips of the adult sheets use 64 x 64 cells and those
 * of the small sheets 32 x 32; a skin's extra moves carry their own cell size.
 */
#include "app/model/StripLayout.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

namespace zovaz {

namespace {

struct Row {
    int row = 0;
    int frames = 1;
};

struct SmallPlay {
    QString strip;
    int frames = 0; // 0: all of the strip's frames
};

struct Move {
    QString skin;
    QString pose;
    SpriteAnim anim;
};

struct Layout {
    QList<QString> order;                            // everyday strips, top row first
    QHash<QString, Row> adult;                       // everyday strips by name
    QHash<QString, Row> parts;                       // named first frames of an everyday strip
    QHash<QString, QHash<QString, Row>> small;       // kind -> own strips by name
    QHash<QString, QHash<QString, SmallPlay>> plays; // kind -> everyday name -> own strip
    QList<Move> moves;
};

// Returns the words of each line. A # cuts off the rest of its line, even inside a word, and lines
// left without words are dropped, so each list returned has at least one word. An unreadable file
// logs a warning and gives no lines.
QList<QStringList> readLines(const QString& path) {
    QList<QStringList> lines;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qWarning("cannot read %s", qPrintable(path));
        return lines;
    }
    static const QRegularExpression space(QStringLiteral("\\s+"));
    for (QString line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        const int hash = line.indexOf(u'#');
        if (hash >= 0)
            line.truncate(hash);
        const QStringList words = line.split(space, Qt::SkipEmptyParts);
        if (!words.isEmpty())
            lines << words;
    }
    return lines;
}

// The forms are "row <row> <name> <frames>", the same with kitten or pixcat as first word, "part
// <name> <strip> <frames>" and "plays <kind> <name> <strip> [frames]". Lines of fewer than four
// words are skipped, which keeps the indexing below within bounds.
Layout readLayout() {
    Layout l;
    QList<std::pair<QString, QStringList>> parts;
    for (const QStringList& w : readLines(QStringLiteral(":/art/layout.txt"))) {
        if (w.size() < 4)
            continue;
        if (w[0] == QLatin1String("row")) {
            l.adult.insert(w[2], Row{w[1].toInt(), w[3].toInt()});
            l.order << w[2];
        } else if (w[0] == QLatin1String("kitten") || w[0] == QLatin1String("pixcat")) {
            l.small[w[0]].insert(w[2], Row{w[1].toInt(), w[3].toInt()});
        } else if (w[0] == QLatin1String("part")) {
            parts << std::pair{w[1], w.mid(2)};
        } else if (w[0] == QLatin1String("plays")) {
            l.plays[w[1]].insert(w[2], SmallPlay{w[3], w.size() > 4 ? w[4].toInt() : 0});
        }
    }
    // Parts are resolved only after the whole file is read, so a part may stand above the row it
    // refers to. It takes that strip's row with its own frame count; a part of an unknown strip is
    // dropped.
    for (const auto& [name, words] : parts)
        if (const auto it = l.adult.constFind(words[0]); it != l.adult.constEnd())
            l.parts.insert(name, Row{it->row, words[1].toInt()});
    for (const QStringList& w : readLines(QStringLiteral(":/art/moves.txt"))) {
        // move <skin> <row> <pose> key=value ...
        if (w.size() < 4 || w[0] != QLatin1String("move"))
            continue;
        QHash<QString, QString> kv;
        for (int i = 4; i < w.size(); ++i)
            if (const int eq = w[i].indexOf(u'='); eq > 0)
                kv.insert(w[i].left(eq), w[i].mid(eq + 1));
        const int row = w[2].toInt();
        const int y = kv.value(QStringLiteral("y"), QStringLiteral("-1")).toInt();
        // Without a y of 0 or more the strip's top comes from its row in 64-pixel steps, so row 10
        // starts at 640.
        const SpriteAnim anim{kCurrentSkinSheet,
                              row,
                              kv.value(QStringLiteral("frames"), QStringLiteral("8")).toInt(),
                              kv.value(QStringLiteral("fps"), QStringLiteral("8")).toDouble(),
                              kv.value(QStringLiteral("w"), QStringLiteral("64")).toInt(),
                              kv.value(QStringLiteral("h"), QStringLiteral("64")).toInt(),
                              y >= 0 ? y : row * 64};
        l.moves << Move{w[1], w[3], anim};
    }
    return l;
}

const Layout& layout() {
    static const Layout l = readLayout();
    return l;
}

} // namespace

SpriteAnim catStrip(const QString& name, double fps) {
    const Layout& l = layout();
    auto it = l.adult.constFind(name);
    if (it == l.adult.constEnd()) {
        it = l.parts.constFind(name);
        // An unknown name falls back to "sit". If that is missing too, as when the layout could
        // not be read, the result is a single frame of row 0.
        if (it == l.parts.constEnd())
            it = l.adult.constFind(QStringLiteral("sit"));
        if (it == l.adult.constEnd())
            return SpriteAnim{kCurrentSkinSheet, 0, 1, fps, 64, 64, -1};
    }
    return SpriteAnim{kCurrentSkinSheet, it->row, it->frames, fps, 64, 64, -1};
}

const QList<SpriteAnim>& everydayStrips() {
    static const QList<SpriteAnim> list = [] {
        QList<SpriteAnim> out;
        for (const QString& name : layout().order)
            out << catStrip(name, 8);
        return out;
    }();
    return list;
}

QString everydayStripName(int row) {
    const Layout& l = layout();
    for (const QString& name : l.order)
        if (l.adult.value(name).row == row)
            return name;
    return {};
}

// The lookup takes two steps: the kind's plays entry names one of its own strips, and that strip
// gives the row. A positive frame count in the plays entry overrides the strip's own count.
std::optional<SpriteAnim> smallSheetStrip(const QString& kind, const QString& name, double fps) {
    const Layout& l = layout();
    const auto plays = l.plays.constFind(kind);
    const auto rows = l.small.constFind(kind);
    if (plays == l.plays.constEnd() || rows == l.small.constEnd())
        return std::nullopt;
    const auto play = plays->constFind(name);
    if (play == plays->constEnd())
        return std::nullopt;
    const auto own = rows->constFind(play->strip);
    if (own == rows->constEnd())
        return std::nullopt;
    const int frames = play->frames > 0 ? play->frames : own->frames;
    // The top edge is given outright because SpriteAnim::top() would otherwise count rows of 64
    // pixels: row 3 lies at 96 here, not at 192.
    return SpriteAnim{kCurrentSkinSheet, own->row, frames, fps, 32, 32, own->row * 32};
}

// If a skin lists the same pose twice, the first entry in the file wins.
std::optional<SpriteAnim> skinMoveStrip(const QString& skinId, const QString& pose) {
    for (const Move& m : layout().moves)
        if (m.skin == skinId && m.pose == pose)
            return m.anim;
    return std::nullopt;
}

QStringList skinsWithMove(const QString& pose) {
    QStringList ids;
    for (const Move& m : layout().moves)
        if (m.pose == pose && !ids.contains(m.skin))
            ids << m.skin;
    return ids;
}

} // namespace zovaz
