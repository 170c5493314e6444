/*
 * Turns base texts into the language in force with two tables, one of whole phrases and one of
 * single words. translate() takes a composed text apart first, then looks up the whole text, then
 * its words, and gives the text back unchanged when nothing matches. The language is resolved on
 * first use from the stored choice or the system's preferences, kept in an atomic and replaced by
 * setLanguage(). compose() and verbatim() only add separators to a string, which translate() later
 * splits at the same marks.
 */
#include "app/localisation/L10n.h"

#include "app/localisation/PreferredLanguages.h"
#include "platform/core/Defaults.h"

#include <QFile>
#include <QStringList>

#include <atomic>

namespace zovaz {
namespace L10n {

namespace {

// Pairs a language with its stored spelling. rawValue() and fromRawValue() search the same list,
// so the two directions cannot disagree.
struct RawName {
    Lang lang;
    QLatin1StringView raw;
};
constexpr RawName kRawNames[] = {
    {Lang::automatic, QLatin1StringView("auto")}, {Lang::tr, QLatin1StringView("tr")}, {Lang::en, QLatin1StringView("en")},
    {Lang::es, QLatin1StringView("es")},          {Lang::fr, QLatin1StringView("fr")}, {Lang::zh, QLatin1StringView("zh")},
    {Lang::hi, QLatin1StringView("hi")},
};

// Column of a language in the tables, or -1 for the base text.
int columnOf(Lang lang) {
    // These numbers must follow the column order of the table files: loadTable() puts field i + 1
    // into row[i], so Hindi, column 4, is the sixth field of a line.
    switch (lang) {
    case Lang::en: return 0;
    case Lang::es: return 1;
    case Lang::fr: return 2;
    case Lang::zh: return 3;
    case Lang::hi: return 4;
    case Lang::automatic:
    case Lang::tr: return -1;
    }
    return -1;
}

// The current language; resolved the first time it is read.
std::atomic<Lang>& cachedLanguage() {
    // The initialiser of a local static runs once, even when several threads arrive together, and
    // not before the first read, so the defaults are not touched at program start.
    static std::atomic<Lang> lang{resolveLanguage()};
    return lang;
}

// One table file: a line per row, key and five translations separated by tabs.
// Blank lines and lines starting with '#' are notes.
QHash<QString, Row> loadTable(const QString& path) {
    QHash<QString, Row> table;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("L10n: cannot read %s", qPrintable(path));
        return table;
    }
    const QString all = QString::fromUtf8(file.readAll());
    // A file that ends in a newline yields one empty last piece, which the blank-line test below
    // skips.
    const QStringList lines = all.split(QLatin1Char('\n'));
    table.reserve(lines.size());
    for (const QString& line : lines) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        // A row with untranslated columns still needs its tabs: "key", "a" and four empty fields
        // pass, whereas a line with fewer tabs is dropped with a warning.
        if (fields.size() != 6) {
            qWarning("L10n: malformed row in %s: %s", qPrintable(path), qPrintable(line));
            continue;
        }
        Row row;
        for (int i = 0; i < 5; ++i)
            row[i] = fields[i + 1];
        // When a key occurs twice, the later row replaces the earlier one.
        table.insert(fields[0], row);
    }
    return table;
}

// The separators of a composed text: it starts with the first, each value
// follows the second, and a value shown as written starts with the third.
constexpr QChar composedMark(u'\u001D');
// Every value gets this mark in front, even an empty one, so the number and order of the values
// survive the split in translateComposed().
constexpr QChar valueMark(u'\u001F');
constexpr QChar verbatimMark(u'\u001E');

// Cheap test before normalising: combining marks and the other characters that
// composition can change all lie at U+0300 or above.
bool mayBeDecomposed(const QString& text) {
    for (QChar c : text)
        if (c.unicode() >= 0x300)
            return true;
    return false;
}

} // namespace

QString rawValue(Lang lang) {
    for (const auto& n : kRawNames)
        if (n.lang == lang)
            return n.raw.toString();
    return QStringLiteral("auto");
}

std::optional<Lang> fromRawValue(const QString& raw) {
    for (const auto& n : kRawNames)
        if (raw == n.raw)
            return n.lang;
    return std::nullopt;
}

const QHash<QString, Row>& phraseTable() {
    static const QHash<QString, Row> table = loadTable(QStringLiteral(":/localisation/phrases.tsv"));
    return table;
}

const QHash<QString, Row>& wordTable() {
    static const QHash<QString, Row> table = loadTable(QStringLiteral(":/localisation/words.tsv"));
    return table;
}

// Relaxed order is enough because the language is a single value and no other data is published
// through it.
Lang currentLanguage() { return cachedLanguage().load(std::memory_order_relaxed); }

Lang storedLanguage() {
    const QString key = QLatin1String(kLanguageKey);
    return fromRawValue(Defaults::shared().text(key)).value_or(Lang::automatic);
}

Lang resolveLanguage() {
    const Lang stored = storedLanguage();
    if (stored != Lang::automatic)
        return stored;
    return preferredLanguage(PreferredLanguages::shared().preferredLanguages());
}

Lang preferredLanguage(const QStringList& preferred) {
    // The first preferred language that is supported wins.
    static constexpr struct {
        QLatin1StringView prefix;
        Lang lang;
    } kPrefixes[] = {
        {QLatin1StringView("tr"), Lang::tr}, {QLatin1StringView("zh"), Lang::zh}, {QLatin1StringView("hi"), Lang::hi},
        {QLatin1StringView("es"), Lang::es}, {QLatin1StringView("fr"), Lang::fr}, {QLatin1StringView("en"), Lang::en},
    };
    // The user's order outranks the order of the prefixes: for "de-DE", "fr-CA", "en" the first
    // matches nothing and the second gives French before English is looked at.
    for (const QString& identifier : preferred) {
        const QString id = identifier.toLower();
        for (const auto& p : kPrefixes)
            if (id.startsWith(p.prefix))
                return p.lang;
    }
    return Lang::en;
}

void setLanguage(Lang lang) {
    // Must come before resolveLanguage(), which reads the choice back from the defaults. For
    // `automatic` the cache then receives the language it resolves to, not `automatic` itself.
    Defaults::shared().setText(QLatin1String(kLanguageKey), rawValue(lang));
    cachedLanguage().store(resolveLanguage(), std::memory_order_relaxed);
}

// With the template "A %@ %@" and the values "B" and verbatim("7"), the result is U+001D, "A %@
// %@", U+001F, "B", U+001F, U+001E, "7".
QString compose(const QString& templateText, const QStringList& values) {
    QString out = composedMark + templateText;
    for (const QString& v : values)
        out += valueMark + v;
    return out;
}

QString verbatim(const QString& value) { return verbatimMark + value; }

bool isComposed(const QString& text) { return text.startsWith(composedMark); }

QString fill(const QString& translatedTemplate, const QStringList& values) {
    static const QString placeholder = QStringLiteral("%@");
    QString out = translatedTemplate;
    qsizetype from = 0;
    for (const QString& v : values) {
        const qsizetype at = out.indexOf(placeholder, from);
        // Surplus values are dropped, and surplus placeholders stay in the text as they are.
        if (at < 0)
            break;
        out.replace(at, placeholder.size(), v);
        // Searching resumes behind the inserted value. Filling "%@/%@" with "%@" and "5" puts the
        // first value at 0, continues from 2, finds the next placeholder at 3 and gives "%@/5".
        from = at + v.size();
    }
    return out;
}

namespace {

QString translateComposed(const QString& text, Lang lang) {
    // The leading mark is cut off first. The split keeps empty parts and yields at least one, so
    // parts.first() is the template even when there are no values.
    const QStringList parts = text.mid(1).split(valueMark);
    QStringList values;
    values.reserve(parts.size() - 1);
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString& v = parts[i];
        values << (v.startsWith(verbatimMark) ? v.mid(1) : translate(v, lang));
    }
    return fill(translate(parts.first(), lang), values);
}

} // namespace

QString translate(const QString& text) { return translate(text, currentLanguage()); }

QString translate(const QString& text, Lang lang) {
    // Tested before the language, because a composed text needs its marks removed and its values
    // filled in even when it is shown in Turkish.
    if (isComposed(text))
        return translateComposed(text, lang);
    const int column = columnOf(lang);
    if (column < 0 || text.isEmpty())
        return text;

    const auto& phrases = phraseTable();
    auto phrase = phrases.constFind(text);
    // The keys are precomposed: a text written with combining marks matches the
    // key it is canonically equal to.
    if (phrase == phrases.cend() && mayBeDecomposed(text))
        phrase = phrases.constFind(text.normalized(QString::NormalizationForm_C));
    // An empty cell counts as no translation, so the text goes on to the word lookup.
    if (phrase != phrases.cend() && !phrase->at(column).isEmpty())
        return phrase->at(column);

    const QStringList pieces = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A single word has only the phrase table to match; the word table serves longer texts.
    if (pieces.size() < 2)
        return text;

    const auto& words = wordTable();
    QStringList out;
    out.reserve(pieces.size());
    bool found = false;
    for (const QString& piece : pieces) {
        const auto word = words.constFind(piece);
        if (word != words.cend() && !word->at(column).isEmpty()) {
            out.append(word->at(column));
            found = true;
        } else {
            // A word without a translation stays in place, so the result may mix languages.
            out.append(piece);
        }
    }
    // Returning the original keeps its spacing, whereas joining the pieces would reduce runs of
    // spaces to one.
    if (!found)
        return text;
    // Chinese is written without spaces between words, so its pieces are joined directly.
    return out.join(column == columnOf(Lang::zh) ? QString() : QStringLiteral(" "));
}

} // namespace L10n

bool hasNonLatinScript(const QString& text) {
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = text.at(i).unicode();
        // Surrogate halves lie inside the range tested below, so a pair must be joined first:
        // U+1F600 is then above the range and does not count, while its halves would.
        if (QChar::isHighSurrogate(c) && i + 1 < n && text.at(i + 1).isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), text.at(++i).unicode());
        // Clearing the low seven bits leaves 0x900 for exactly U+0900 to U+097F. The second range
        // runs from U+2E80 to U+FFEF, since 0x2E80 + 0xD170 is 0xFFF0, the first value outside.
        if ((c & ~char32_t(0x7F)) == 0x900 || (c >= 0x2E80 && c - 0x2E80 < 0xD170))
            return true;
    }
    return false;
}

} // namespace zovaz
