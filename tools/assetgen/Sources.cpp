/*
 * Turns three text files into the data the sheets are drawn from: layout rows, skins with their
 * key=value settings, and the extra moves attached to each skin. Every file goes through the same
 * splitter, which cuts comments and yields lists of words. The order of reading matters, because a
 * move is attached to skins that must already be in the list. Errors travel in one shared string
 * that also decides the final result, so callers hand it in empty. A finished skin can then be
 * turned into a palette and drawing options, with unset colours taken from defaults or derived
 * from the fur.
 */
#include "Sources.h"

#include "Cat.h"
#include "Palette.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

namespace assetgen {

bool readSourceLines(const QString& path, QList<QStringList>& lines, QString& error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    const QRegularExpression space(QStringLiteral("\\s+"));
    QTextStream in(&f);
    while (!in.atEnd()) {
        QString line = in.readLine();
        // Everything from the first "#" is dropped, even in the middle of a word, so colours in
        // these files are written without it, as in E9A35F.
        if (const int hash = line.indexOf(u'#'); hash >= 0)
            line.truncate(hash);
        const QStringList words = line.split(space, Qt::SkipEmptyParts);
        if (!words.isEmpty())
            lines << words;
    }
    return true;
}

namespace {

// Drops the success flag: a file that cannot be opened gives an empty list, and only the text left
// in `error` tells it from an empty file.
QList<QStringList> readLines(const QString& path, QString& error) {
    QList<QStringList> lines;
    readSourceLines(path, lines, error);
    return lines;
}

// Words without "=" or with nothing before it are skipped. Only the first "=" splits, so "a=b=c"
// gives key "a" and value "b=c"; a repeated key keeps its last value.
QMap<QString, QString> keyValues(const QStringList& words, int from) {
    QMap<QString, QString> m;
    for (int i = from; i < words.size(); ++i) {
        const int eq = words[i].indexOf(u'=');
        if (eq > 0)
            m.insert(words[i].left(eq), words[i].mid(eq + 1));
    }
    return m;
}

} // namespace

bool readSources(const QString& dir, Sources& out, QString& error) {
    for (const QStringList& w : readLines(dir + QStringLiteral("/layout.txt"), error)) {
        // what the app plays from the rows; nothing to draw
        if (w[0] == QLatin1String("part") || w[0] == QLatin1String("plays"))
            continue;
        if (w.size() != 4) {
            error = QStringLiteral("layout.txt: bad line: %1").arg(w.join(u' '));
            return false;
        }
        RowSpec r{w[1].toInt(), w[2], w[3].toInt()};
        if (w[0] == QLatin1String("row"))
            out.rows << r;
        else if (w[0] == QLatin1String("kitten"))
            out.kittenRows << r;
        else if (w[0] == QLatin1String("pixcat"))
            out.pixcatRows << r;
    }
    for (const QStringList& w : readLines(dir + QStringLiteral("/skins.txt"), error)) {
        if (w.size() < 3) {
            error = QStringLiteral("skins.txt: bad line: %1").arg(w.join(u' '));
            return false;
        }
        SkinSpec s;
        s.id = w[1];
        s.sheet = w[2];
        s.keys = keyValues(w, 3);
        // A line starting with "skin" is an adult whatever its keys say; for other lines the
        // "kind" key decides, and without it the skin is a kitten.
        s.kind = w[0] == QLatin1String("skin") ? QStringLiteral("adult") : s.keys.value(QStringLiteral("kind"), QStringLiteral("kitten"));
        out.skins << s;
    }
    for (const QStringList& w : readLines(dir + QStringLiteral("/moves.txt"), error)) {
        // move <skin> <row> <pose> key=value ...
        if (w.size() < 4 || w[0] != QLatin1String("move")) {
            error = QStringLiteral("moves.txt: bad line: %1").arg(w.join(u' '));
            return false;
        }
        const auto kv = keyValues(w, 4);
        MoveSpec m;
        m.row = w[2].toInt();
        m.pose = w[3];
        // a pose the generator does not know would be drawn as plain sitting
        Pose known;
        // "broom" and "cauldron" are scenes, not poses, so they pass without asking poseFor. For
        // the rest only its answer counts; `known` is not used afterwards.
        if (m.pose != QLatin1String("broom") && m.pose != QLatin1String("cauldron") && !poseFor(m.pose, 0, 8, known)) {
            error = QStringLiteral("moves.txt: no pose %1").arg(w.join(u' '));
            return false;
        }
        m.frames = kv.value(QStringLiteral("frames"), QStringLiteral("8")).toInt();
        m.w = kv.value(QStringLiteral("w"), QStringLiteral("64")).toInt();
        m.h = kv.value(QStringLiteral("h"), QStringLiteral("64")).toInt();
        m.y = kv.value(QStringLiteral("y"), QStringLiteral("-1")).toInt();
        m.fx = kv.value(QStringLiteral("fx"));
        m.text = kv.value(QStringLiteral("text"));
        m.item = kv.value(QStringLiteral("item"));
        const QString color = kv.value(QStringLiteral("color"), QStringLiteral("x"));
        // "color=" with nothing after it stores an empty value, which the default above does not
        // replace, so the first letter is taken only after this check.
        m.color = color.isEmpty() ? 'x' : color[0].toLatin1();
        bool found = false;
        // There is no break, since "@A" gives the move to every skin with set=A, while a plain id
        // matches by name. A move that reaches no skin is an error.
        for (SkinSpec& s : out.skins)
            if (s.id == w[1] || (w[1] == QLatin1String("@A") && s.keys.value(QStringLiteral("set")) == QLatin1String("A"))) {
                s.moves << m;
                found = true;
            }
        if (!found) {
            error = QStringLiteral("moves.txt: no skin %1").arg(w[1]);
            return false;
        }
    }
    // Also catches a file that could not be opened, which the loops above see as having no lines.
    return error.isEmpty();
}

Look lookFor(const SkinSpec& skin) {
    Look look;
    look.id = skin.id;
    const auto& k = skin.keys;
    // Reads a hex colour from the skin's keys, or parses the fallback when the key is absent.
    const auto colour = [&](const char* key, const QString& fallback) { return parseHex(k.value(QString::fromLatin1(key), fallback)); };
    const QRgb fur = colour("fur", QStringLiteral("E9A35F"));
    const QRgb belly = colour("belly", QStringLiteral("FBF1E4"));
    // A see-through fur colour makes the whole coat see-through: its alpha is put back on the
    // shades derived from it, and on the stripes.
    const int alpha = qAlpha(fur);
    const auto withAlpha = [alpha](QRgb c) { return qRgba(qRed(c), qGreen(c), qBlue(c), alpha); };
    auto& p = look.palette;
    p['f'] = fur;
    p['h'] = withAlpha(mix(fur, qRgb(255, 250, 240), 0.3));
    p['s'] = withAlpha(scaleRgb(fur, 0.8));
    p['l'] = withAlpha(scaleRgb(fur, 0.6));
    p['z'] = withAlpha(k.contains(QStringLiteral("stripe")) ? colour("stripe", QString()) : scaleRgb(fur, 0.72));
    p['w'] = belly;
    p['v'] = scaleRgb(belly, 0.86);
    p['o'] = k.contains(QStringLiteral("outline")) ? colour("outline", QString()) : mix(scaleRgb(fur, 0.22), qRgb(38, 24, 32), 0.55);
    p['i'] = colour("ear", QStringLiteral("F2A2AE"));
    p['n'] = colour("nose", QStringLiteral("EC8698"));
    if (k.contains(QStringLiteral("blush")))
        p['k'] = colour("blush", QString());
    p['g'] = colour("eye", QStringLiteral("7BC24E"));
    // Letters 1 to 4 hold the skin's own colours and 5 to 8 their darker shades, so c2 fills '2'
    // and its shade '6'. An unset colour becomes a red.
    for (int i = 1; i <= 4; ++i) {
        const QString key = QStringLiteral("c%1").arg(i);
        const QRgb c = k.contains(key) ? parseHex(k.value(key)) : qRgb(200, 60, 60);
        p[char('0' + i)] = c;
        p[char('4' + i)] = scaleRgb(c, 0.72);
    }
    // the eyes' highlight and pupil, and things the cat shows with: sparkles,
    // hearts, a box, food
    const QHash<char, QRgb> shared = palette(QStringLiteral("cat"));
    // Copied last, so a letter in the shared palette replaces the same letter set from the skin.
    for (auto it = shared.begin(); it != shared.end(); ++it)
        p[it.key()] = it.value();
    look.pattern = k.value(QStringLiteral("pattern"));
    look.costume = k.value(QStringLiteral("costume"));
    // The chest is on unless the key says "0", while socks are off unless the key says "1".
    look.chest = k.value(QStringLiteral("chest"), QStringLiteral("1")) != QLatin1String("0");
    look.socks = k.value(QStringLiteral("socks")) == QLatin1String("1");
    look.detail = skin.kind == QLatin1String("adult") ? 2 : skin.kind == QLatin1String("kitten") ? 1 : 0;
    return look;
}

} // namespace assetgen
