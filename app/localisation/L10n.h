#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace zovaz {

// Every visible text is written as its Turkish base text and turned into the
// chosen language at the moment it is shown: L10n::translate(text).
namespace L10n {

// The language choices, in the order the picker lists them. `automatic`
// follows the system's preferred languages; its stored raw value is "auto".
enum class Lang { automatic, tr, en, es, fr, zh, hi };

inline constexpr std::array<Lang, 7> allCases = {Lang::automatic, Lang::tr, Lang::en, Lang::es, Lang::fr, Lang::zh, Lang::hi};

// "auto", "tr", "en", "es", "fr", "zh", "hi".
QString rawValue(Lang lang);
// Languages hash by their raw value, so they can key hashed containers.
inline size_t qHash(Lang lang, size_t seed = 0) { return ::qHash(rawValue(lang), seed); }
// Exact, case-sensitive match against the seven raw values; anything else
// (an upper-case code, a code with a region) gives no value.
std::optional<Lang> fromRawValue(const QString& raw);

// The user-defaults key that stores the choice as its raw value.
inline constexpr char kLanguageKey[] = "profile.lang";

// The base text in the current language; the text itself when the language is
// Turkish or nothing in the tables matches. Texts holding "%@" are translated
// before the value is filled in.
QString translate(const QString& text);
// The same in the given language (`automatic`: the text itself).
QString translate(const QString& text, Lang lang);

// A text put together from pieces, kept whole until it is shown. `compose`
// joins a template holding one "%@" per value with its values; translate()
// then turns the template and every value into the language of the moment and
// fills them in where that language's template puts them, so the pieces never
// meet as a half-translated sentence. A value is a base text of its own, or
// `verbatim` for the user's own data, numbers and names, which are never
// translated. The composed form is a plain string (it can travel wherever a
// base text goes: a speech bubble, an effect, a label); the separators it uses
// are control characters that no base text holds. Composed texts do not nest.
QString compose(const QString& templateText, const QStringList& values);
QString verbatim(const QString& value);
bool isComposed(const QString& text);
// Fills the "%@" of an already translated template with the values in order;
// a "%@" inside a value is never taken for the next placeholder.
QString fill(const QString& translatedTemplate, const QStringList& values);

// The concrete language in force: never `automatic`. Resolved on first use,
// afterwards changed only by setLanguage().
Lang currentLanguage();
// The stored choice; `automatic` when absent or not a raw value.
Lang storedLanguage();
// The concrete language for the stored choice: a stored concrete language, else
// the first of the system's preferred languages that is supported, else English.
Lang resolveLanguage();
// The first of `preferred` (language identifiers, "fr-FR") that the tables
// have, else English.
Lang preferredLanguage(const QStringList& preferred);
// Stores the choice (also "auto") and switches the current language to it.
void setLanguage(Lang lang);

// The translations of one row: English, Spanish, French, Chinese, Hindi.
using Row = std::array<QString, 5>;
// Whole texts, and single upper-case words used inside longer texts. Built on
// first use from the tables compiled into the program; never change after.
const QHash<QString, Row>& phraseTable();
const QHash<QString, Row>& wordTable();

} // namespace L10n

// True when the text holds a Devanagari letter or a character of the CJK blocks
// up to the half-width and full-width forms: such a text cannot be drawn with the
// pixel font and is drawn with a system font instead.
bool hasNonLatinScript(const QString& text);

} // namespace zovaz
