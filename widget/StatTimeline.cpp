/*
 * Builds the dated entries the window shows and chooses the language and words that go with them.
 * Provider calls its reader once for each entry, holds the needs in range, ages them to the
 * entry's date and stores the result; entryAt() later picks from that finished list without
 * reading anything. The second half turns the locale variables into a two-letter code, and the
 * code into a column of one constant table whose keys are the Turkish texts. An entry that carries
 * the app's own language bypasses the environment.
 */
#include "widget/StatTimeline.h"

#include <algorithm>
#include <array>

namespace zovaz::widget {

// The reference points into `entries`, so it is good only until the timeline is changed or
// replaced; callers that keep the entry longer copy it.
const StatEntry& StatTimeline::entryAt(double now) const {
    // Static because an empty timeline still has to return a reference that outlives the call.
    static const StatEntry none;
    if (entries.isEmpty())
        return none;
    // Starting at the first entry covers a clock that stands before the timeline: with entries at
    // 1000, 1300 and 1600, 900 gives the one at 1000 and 1450 the one at 1300.
    const StatEntry* shown = &entries.front();
    // The last match wins, which is the latest one only because the entries are in date order.
    for (const StatEntry& e : entries)
        if (e.date <= now)
            shown = &e;
    return *shown;
}

// Both functions are called unchecked later on, and an empty std::function throws when called.
Provider::Provider(Clock clock, Reader reader) : clock_(std::move(clock)), reader_(std::move(reader)) {}

StatEntry Provider::placeholder() const { return {clock_(), defaultHunger, defaultHygiene, defaultEnergy, defaultHappiness, true, {}}; }

StatEntry Provider::snapshot() const { return entry(clock_()); }

namespace {
// A need is 0 to 100; a file edited by hand (or by another program) may say otherwise.
double need(double value) { return std::clamp(value, 0.0, 100.0); }
} // namespace

StatEntry Provider::entry(double date) const {
    // Read anew for each entry, so one timeline() calls the reader twelve times.
    const auto snapshot = reader_();
    // Without data the rings stand empty: nothing that could be read as the cat's needs.
    if (!snapshot)
        return {date, 0, 0, 0, 0, false, {}};
    StatSnapshot read = *snapshot;
    // Clamped before ageing: a hunger of 250 in the file ages from 100, not from 250.
    read.hunger = need(read.hunger);
    read.hygiene = need(read.hygiene);
    read.energy = need(read.energy);
    read.happiness = need(read.happiness);
    const StatSnapshot p = read.projected(date);
    // Clamped again, so the entry stays within 0 to 100 whatever the ageing yields.
    return {date, need(p.hunger), need(p.hygiene), need(p.energy), need(p.happiness), true, p.language};
}

StatTimeline Provider::timeline() const {
    // The clock is read once, so the entry dates and reloadAfter count from the same moment.
    const double now = clock_();
    StatTimeline t;
    // The dates run from now to now + 3300, well past the reload at now + 900, so a late reload
    // still finds entries that fit the time.
    for (int i = 0; i < entryCount; ++i)
        t.entries.append(entry(now + i * entrySpacing));
    t.reloadAfter = now + reloadDelay;
    return t;
}

// ------------------------------------------------------------------ texts

namespace {

QString languageTag(QString locale) {
    // "en_GB.UTF-8@euro" names the language tag "en-GB".
    locale = locale.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0).trimmed();
    locale.replace(QLatin1Char('_'), QLatin1Char('-'));
    // Compared after the encoding is cut off, so "C.UTF-8" is caught as well.
    if (locale == QLatin1String("C") || locale == QLatin1String("POSIX"))
        return {};
    return locale;
}

// Columns: en, es, fr, zh, hi. Turkish is the key.
constexpr std::array<const char*, 5> languages{"en", "es", "fr", "zh", "hi"};
// The texts stand in the order of `languages`; widgetText() uses one index for both arrays.
struct Row {
    const char* key;
    std::array<const char*, 5> texts;
};
// Keys must match the callers' strings exactly: a key changed on one side only shows up as
// untranslated Turkish, with no error. A %1 has to stay in each translation, as the value is
// filled in after the lookup.
const Row table[] = {
    {"Açlık", {"Hunger", "Hambre", "Faim", "饥饿", "भूख"}},
    {"Hijyen", {"Hygiene", "Higiene", "Hygiène", "清洁", "स्वच्छता"}},
    {"Enerji", {"Energy", "Energía", "Énergie", "精力", "ऊर्जा"}},
    {"Mutluluk", {"Happiness", "Felicidad", "Bonheur", "快乐", "खुशी"}},
    {"veri yok", {"no data", "sin datos", "aucune donnée", "暂无数据", "डेटा नहीं"}},
    // The window's menu.
    {"Küçük", {"Small", "Pequeño", "Petit", "小", "छोटा"}},
    {"Orta", {"Medium", "Mediano", "Moyen", "中", "मध्यम"}},
    {"Kaldır", {"Remove", "Quitar", "Supprimer", "移除", "हटाएँ"}},
    // What --help says.
    {"Kedinin açlık, hijyen, enerji ve mutluluk durumu.",
     {"The cat's hunger, hygiene, energy and happiness.", "El hambre, la higiene, la energía y la felicidad del gato.",
      "La faim, l'hygiène, l'énergie et le bonheur du chat.", "猫咪的饥饿、清洁、精力和快乐。", "बिल्ली की भूख, स्वच्छता, ऊर्जा और खुशी।"}},
    {"small ya da medium (sonraki açılışta da geçerli)",
     {"small or medium (kept for next time)", "small o medium (se guarda para la próxima vez)",
      "small ou medium (gardé pour la prochaine fois)", "small 或 medium（下次沿用）", "small या medium (अगली बार के लिए रखा जाता है)"}},
    // Qt's lines of --help and its errors (platform/core/CommandLine.h), and the
    // word when no X display opens.
    {"Kullanım: %1", {"Usage: %1", "Uso: %1", "Utilisation : %1", "用法：%1", "उपयोग: %1"}},
    {"Seçenekler:", {"Options:", "Opciones:", "Options :", "选项：", "विकल्प:"}},
    {"Argümanlar:", {"Arguments:", "Argumentos:", "Arguments :", "参数：", "तर्क:"}},
    {"Komut satırı seçeneklerinin yardımını gösterir.",
     {"Displays help on commandline options.", "Muestra la ayuda de las opciones de la línea de órdenes.",
      "Affiche l'aide des options de la ligne de commande.", "显示命令行选项的帮助。", "कमांड-लाइन विकल्पों की सहायता दिखाता है।"}},
    {"Qt'nin kendi seçenekleri de dahil yardımı gösterir.",
     {"Displays help including Qt specific options.", "Muestra la ayuda, incluidas las opciones propias de Qt.",
      "Affiche l'aide, options propres à Qt comprises.", "显示帮助，包括 Qt 专用选项。", "Qt के अपने विकल्पों सहित सहायता दिखाता है।"}},
    {"Sürüm bilgisini gösterir.",
     {"Displays version information.", "Muestra la versión.", "Affiche la version.", "显示版本信息。", "संस्करण की जानकारी दिखाता है।"}},
    {"Bilinmeyen seçenek: '%1'.",
     {"Unknown option '%1'.", "Opción desconocida: '%1'.", "Option inconnue : '%1'.", "未知选项：'%1'。", "अज्ञात विकल्प: '%1'।"}},
    {"Bilinmeyen seçenekler: %1.",
     {"Unknown options: %1.", "Opciones desconocidas: %1.", "Options inconnues : %1.", "未知选项：%1。", "अज्ञात विकल्प: %1।"}},
    {"'%1' seçeneğinin değeri eksik.",
     {"Missing value after '%1'.", "Falta el valor después de '%1'.", "Valeur manquante après '%1'.", "'%1' 后缺少值。",
      "'%1' के बाद मान नहीं है।"}},
    {"'%1' seçeneği değer almaz.",
     {"Unexpected value after '%1'.", "Valor inesperado después de '%1'.", "Valeur inattendue après '%1'.", "'%1' 后出现意外的值。",
      "'%1' के बाद अनपेक्षित मान।"}},
    {"beklenmeyen argüman: '%1'",
     {"unexpected argument '%1'", "argumento inesperado: '%1'", "argument inattendu : '%1'", "意外的参数：'%1'", "अनपेक्षित तर्क: '%1'"}},
    {"X ekranı açılamadı (%1); bir Wayland oturumu XWayland ister.",
     {"No X display could be opened (%1); a Wayland session needs XWayland.",
      "No se pudo abrir ninguna pantalla X (%1); una sesión Wayland necesita XWayland.",
      "Aucun écran X n'a pu être ouvert (%1) ; une session Wayland a besoin de XWayland.",
      "无法打开 X 显示（%1）；Wayland 会话需要 XWayland。", "कोई X डिस्प्ले नहीं खोला जा सका (%1); Wayland सत्र को XWayland चाहिए।"}},
};

} // namespace

// Duplicates are kept: LANGUAGE=tr with LANG=tr_TR.UTF-8 gives "tr", "tr-TR".
QStringList preferredLanguages() {
    QStringList list;
    auto add = [&list](const QString& locale) {
        const QString tag = languageTag(locale);
        if (!tag.isEmpty())
            list.append(tag);
    };
    for (const QString& l : qEnvironmentVariable("LANGUAGE").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        add(l);
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        // The search ends at the first variable set even if it names no language: LC_ALL=C hides
        // LANG=tr_TR.UTF-8 and adds nothing.
        if (!value.isEmpty()) {
            add(value);
            break; // the first one set is the locale in force
        }
    }
    return list;
}

QString widgetLanguage(const QStringList& preferred) {
    if (preferred.isEmpty())
        return QStringLiteral("tr");
    return preferred.front().left(2).toLower();
}

QString widgetLanguage() { return widgetLanguage(preferredLanguages()); }

// An empty list is handled before widgetLanguage(), which would answer "tr" for it. Only the first
// preference counts: "de:fr" gives "en", not "fr".
QString commandLineLanguage(const QStringList& preferred) {
    const QString language = preferred.isEmpty() ? QString() : widgetLanguage(preferred);
    // Turkish is tested by itself because `languages` lists only the translated columns.
    if (language == QLatin1String("tr"))
        return language;
    for (const char* known : languages)
        if (language == QLatin1String(known))
            return language;
    return QStringLiteral("en");
}

QString entryLanguage(const StatEntry& entry) { return entry.language.isEmpty() ? widgetLanguage() : entry.language; }

QString widgetText(const QString& key, const QString& language) {
    int column = -1;
    for (size_t i = 0; i < languages.size(); ++i)
        if (language == QLatin1String(languages[i]))
            column = int(i);
    // Turkish leaves here too, since its texts are the keys; so does a language without a column,
    // such as "de".
    if (column < 0)
        return key;
    for (const Row& row : table)
        if (key == QString::fromUtf8(row.key))
            return QString::fromUtf8(row.texts[size_t(column)]);
    return key;
}

QString widgetText(const QString& key) { return widgetText(key, widgetLanguage()); }

} // namespace zovaz::widget
