/*
 * Holds the catalogue of cat skins and answers which one is worn, when a season runs and how a
 * strip maps onto a small skin's sheet. The lists are built once, on first use, and handed out as
 * constant references, so entries can be referred to without copying. currentSkin takes an id from
 * the installed source, or from the profile when there is none, and resolves it through skinForId,
 * which always finds some skin. installSkinCatalogue passes the same lookups to the profile as
 * callbacks.
 */
#include "app/art/Skins.h"

#include "app/localisation/L10n.h"
#include "app/model/StripLayout.h"
#include "app/profile/Profile.h"

#include <QLocale>

namespace zovaz {

namespace {

SpecialMove move(int row, double fps, double duration, bool flies = false, int frames = 8, int w = 64, int h = 64, int y = -1) {
    // Without an explicit y the strip starts at row * 64, so row 19 starts at 1216. Sheets with
    // taller rows must pass y themselves: the halloween skin's first move is 88 high, which puts
    // the next one at 1304.
    return SpecialMove{SpriteAnim{kCurrentSkinSheet, row, frames, fps, w, h, y < 0 ? row * 64 : y}, duration, flies};
}

// The three extra moves shared by most costumed skins: rows 19, 20 and 22.
struct MoveTiming {
    double fps;
    double dur;
    bool flies = false;
};
QList<SpecialMove> setA(MoveTiming a, MoveTiming b, MoveTiming c) {
    return {move(19, a.fps, a.dur, a.flies), move(20, b.fps, b.dur, b.flies), move(22, c.fps, c.dur, c.flies)};
}

const CatSkin::Season kAutumn{10, 10, 11, 5, QStringLiteral("EKIM - KASIM")};
// The end comes earlier in the calendar than the start, which Season::contains reads as a range
// running over New Year.
const CatSkin::Season kHolidays{11, 25, 1, 6, QStringLiteral("KASIM - OCAK")};
const CatSkin::Season kWinter{12, 1, 2, 28, QStringLiteral("ARALIK - SUBAT")};

QList<CatSkin> buildAdults() {
    const auto plain = [](const char* id, const char* title, const char* sheet) {
        return CatSkin{QString::fromLatin1(id), QString::fromLatin1(title), QString::fromLatin1(sheet), {}, std::nullopt};
    };
    const auto costume = [](const char* id, const char* title, const char* sheet, QList<SpecialMove> specials,
                            std::optional<CatSkin::Season> season = std::nullopt) {
        return CatSkin{QString::fromLatin1(id), QString::fromLatin1(title), QString::fromLatin1(sheet), std::move(specials), season};
    };
    QList<CatSkin> s;
    // The first entry is also the fallback: skinForId answers an unknown id with index 0, so a
    // skin put in front of zovaz would become the default.
    s << plain("zovaz", "ZOVAZ", "zovaz") << plain("black", "SIYAH", "cat_black") << plain("grey", "GRI", "cat_grey")
      << plain("greywhite", "GRI BEYAZ", "cat_greywhite") << plain("orange", "TURUNCU", "cat_orange")
      << plain("white", "BEYAZ", "cat_white")
      << costume("halloween", "CADI", "cat_halloween",
                 {move(19, 10, 4.5, true, 6, 128, 88, 1216), move(20, 6, 5.0, false, 6, 96, 70, 1304),
                  move(22, 8, 3.6, false, 8, 64, 64, 1468)},
                 kAutumn)
      << costume("santa", "NOEL BABA", "cat_santa", {move(20, 5, 4.0)}, kHolidays)
      << costume("pumpkin", "BALKABAGI KEDI", "cat_pumpkin", setA({8, 3.4}, {8, 3.4}, {8, 3.6}), kAutumn)
      << costume("winter", "KIS KEDI", "cat_winter", setA({8, 3.6}, {8, 3.0}, {8, 3.6}), kWinter)
      << costume("reindeer", "REN GEYIGI KEDI", "cat_reindeer", setA({8, 3.4}, {8, 3.4}, {8, 3.2}), kHolidays)
      << costume("ginger", "KURABIYE KEDI", "cat_ginger", setA({8, 3.4}, {8, 3.2}, {8, 3.4}), kHolidays)
      << costume("robot", "ROBOT KEDI", "cat_robot", setA({8, 2.0}, {12, 1.5}, {8, 2.6}))
      << costume("astro", "ASTRONOT KEDI", "cat_astro", setA({6, 3.5, true}, {5, 2.6}, {8, 3.2}))
      << costume("maneki", "SANSLI KEDI", "cat_maneki", setA({8, 2.6}, {8, 2.0}, {8, 3.0}))
      << costume("police", "POLIS KEDI", "cat_police", setA({6, 2.6}, {6, 2.0}, {8, 3.0}))
      << costume("pirate", "KORSAN KEDI", "cat_pirate", setA({8, 2.0}, {8, 1.8}, {8, 3.0}))
      << costume("banana", "MUZ KEDI", "cat_banana", setA({7, 2.4}, {6, 2.0}, {8, 3.0}))
      << costume("gamer", "GAMER KEDI", "cat_gamer", setA({8, 3.0}, {8, 1.8}, {8, 2.4}))
      << costume("love", "ASK KEDI", "cat_love", setA({8, 2.6}, {8, 2.0}, {8, 3.0}))
      << costume("ninja", "NINJA KEDI", "cat_ninja", setA({8, 2.4}, {10, 1.8}, {8, 2.8}))
      << costume("wizard", "BUYUCU KEDI", "cat_wizard", setA({8, 3.0}, {7, 3.5}, {8, 2.4}))
      << costume("samurai", "SAMURAY KEDI", "cat_samurai", setA({8, 2.0}, {6, 4.0}, {8, 2.4}))
      << costume("dragon", "EJDERHA KEDI", "cat_dragon", setA({10, 4.0, true}, {9, 2.2}, {8, 2.6}))
      << costume("pizza", "PIZZA KEDI", "cat_pizza", setA({8, 3.0}, {8, 3.0}, {8, 3.0}))
      << costume("king", "KRAL KEDI", "cat_king", setA({6, 3.5}, {8, 3.0}, {8, 3.2}))
      << costume("ghost", "HAYALET KEDI", "cat_ghost", setA({8, 2.4}, {8, 1.8}, {8, 2.8}))
      << costume("galaxy", "GALAKSI KEDI", "cat_galaxy", setA({8, 3.0}, {7, 3.0}, {8, 3.0}))
      << costume("gold", "ALTIN KEDI", "cat_gold", setA({8, 2.6}, {8, 3.0}, {8, 2.4}))
      << costume("math", "MATEMATIK KEDI", "cat_math",
                 {move(19, 8, 3.2), move(20, 4, 4.0), move(23, 4, 4.0), move(24, 8, 3.4), move(25, 6, 3.0), move(22, 8, 3.4),
                  move(26, 8, 3.6), move(27, 8, 3.4), move(28, 8, 3.4), move(29, 4, 4.0), move(30, 3, 4.0), move(31, 3, 4.0),
                  move(32, 8, 3.0), move(33, 8, 3.6), move(34, 4, 3.6), move(35, 3, 3.6), move(36, 3, 4.0), move(37, 6, 3.4),
                  move(38, 8, 3.6)});
    return s;
}

QList<CatSkin> buildKittens() {
    const auto k = [](const char* id, const char* title, const char* sheet) {
        return CatSkin{QString::fromLatin1(id), QString::fromLatin1(title), QString::fromLatin1(sheet), {}, std::nullopt};
    };
    // Ids do not predict sheets: kit_grey uses kitten_white and pix_alien uses pixcat_corn, so
    // read the sheet from the entry. The pixcat_ prefix matters too, as remapAnimForSkin picks the
    // layout by it.
    return {
        k("kit_plain", "YAVRU SADE", "kitten_plain"),   k("kit_blue", "YAVRU MAVI", "kitten_blue"),
        k("kit_pink", "YAVRU PEMBE", "kitten_pink"),    k("kit_green", "YAVRU YESIL", "kitten_green"),
        k("kit_purple", "YAVRU MOR", "kitten_purple"),  k("kit_red", "YAVRU KIRMIZI", "kitten_red"),
        k("kit_yellow", "YAVRU SARI", "kitten_yellow"), k("kit_orange", "YAVRU TURUNCU", "kitten_orange"),
        k("kit_grey", "YAVRU BEYAZ", "kitten_white"),   k("pix_classic", "GECE KEDI", "pixcat_night"),
        k("pix_noel", "NOEL YAVRUSU", "pixcat_noel"),   k("pix_devil", "SEYTANI KEDI", "pixcat_devil"),
        k("pix_alien", "MISIR KEDI", "pixcat_corn"),
    };
}

std::function<QString()>& skinIdSource() {
    // An empty function means that no source is installed. It is returned by reference so that
    // setCurrentSkinIdSource can assign to it.
    static std::function<QString()> source;
    return source;
}

} // namespace

bool CatSkin::Season::contains(const QDate& date) const {
    // An invalid date counts as 1 January.
    const int m = date.isValid() ? date.month() : 1;
    const int d = date.isValid() ? date.day() : 1;
    // Month and day become one number that sorts like the calendar: 25 November is 1125 and 6
    // January is 106.
    const int k = m * 100 + d;
    const int s = sm * 100 + sd;
    const int e = em * 100 + ed;
    if (e >= s)
        return s <= k && k <= e;
    // The range wraps over New Year, so a date fits after the start or before the end. From 1125
    // to 106, 1 January (101) fits and 20 November (1120) does not.
    return k >= s || k <= e;
}

QString CatSkin::Season::displayLabel(const QString& languageCode) const {
    const QLocale locale(languageCode);
    const auto text = [&](int month, int day) {
        // The year is not printed and only completes the date. A day that 2025 lacks, such as 29
        // February, is replaced by today's date.
        QDate date(2025, month, day);
        if (!date.isValid())
            date = QDate::currentDate();
        // The locale's own toUpper is used because capitals can depend on the language, as with
        // the Turkish dotted i.
        return locale.toUpper(locale.toString(date, QStringLiteral("d MMM")));
    };
    return text(sm, sd) + QStringLiteral(" - ") + text(em, ed);
}

QString CatSkin::Season::displayLabel() const { return displayLabel(L10n::rawValue(L10n::currentLanguage())); }

const QList<CatSkin>& kittenSkins() {
    static const QList<CatSkin> list = buildKittens();
    return list;
}

const QList<CatSkin>& allSkins() {
    // Kittens follow the adults, so one list serves every lookup by id and index 0 remains an
    // adult skin.
    static const QList<CatSkin> list = buildAdults() + kittenSkins();
    return list;
}

const QList<CatSkin>& starterSkins() {
    static const QList<CatSkin> list = [] {
        QList<CatSkin> l;
        for (const CatSkin& s : allSkins())
            if (s.id == QLatin1String("zovaz") || s.id == QLatin1String("black"))
                l << s;
        return l;
    }();
    return list;
}

const QHash<QString, SpriteAnim>& specialAnims() {
    static const QHash<QString, SpriteAnim> table = [] {
        QHash<QString, SpriteAnim> t;
        for (const QString& id : skinsWithMove(QStringLiteral("eat")))
            t.insert(id, *skinMoveStrip(id, QStringLiteral("eat")));
        return t;
    }();
    return table;
}

const CatSkin& skinForId(const QString& id) {
    // Asked several times a frame: an index instead of a walk through the list.
    static const QHash<QString, qsizetype> index = [] {
        QHash<QString, qsizetype> h;
        const QList<CatSkin>& skins = allSkins();
        for (qsizetype i = skins.size() - 1; i >= 0; --i) // the first of equal ids wins
            h.insert(skins[i].id, i);
        return h;
    }();
    const QList<CatSkin>& skins = allSkins();
    // An empty or unknown id gives index 0, so the reference is valid for any input.
    return skins[index.value(id, 0)];
}

const CatSkin& currentSkin() {
    const auto& source = skinIdSource();
    // The id is asked for on each call and not kept, so a changed skin shows at the next call.
    return skinForId(source ? source() : Profile::shared().skinID());
}

void setCurrentSkinIdSource(std::function<QString()> source) { skinIdSource() = std::move(source); }

void installSkinCatalogue() {
    Profile::SkinFacts facts;
    // An id the catalogue lacks comes back as the id of the first skin.
    facts.resolve = [](const QString& id) { return skinForId(id).id; };
    facts.isKitten = [](const QString& id) {
        return std::any_of(kittenSkins().begin(), kittenSkins().end(), [&](const CatSkin& s) { return s.id == id; });
    };
    facts.isSpecial = [](const QString& id) {
        const CatSkin& s = skinForId(id);
        // skinForId falls back to the first skin, so without comparing ids an unknown one would be
        // judged by that skin's season.
        return s.id == id && (specialAnims().contains(id) || s.season.has_value());
    };
    Profile::setSkinFacts(std::move(facts));
}

// A small skin asked for at 128 is drawn at 83.2.
double skinScale(double size) { return currentSkin().isSmall() ? size * 0.65 : size; }

SpriteAnim remapAnimForSkin(const SpriteAnim& anim, const QString& sheet) {
    // An empty sheet name stands for the skin worn now, which is what the overload with one
    // argument passes.
    const QString& s = sheet.isEmpty() ? currentSkin().sheet : sheet;
    if (!isSmallSkinSheet(s))
        return anim;
    // Only strips that name the current skin's sheet, are addressed by row and are 64 wide get
    // remapped. The extra moves built by move carry a y of their own and so pass through
    // unchanged.
    if (anim.sheet != kCurrentSkinSheet || anim.y >= 0 || anim.w != 64)
        return anim;
    const QString kind = s.startsWith(QLatin1String("pixcat_")) ? QStringLiteral("pixcat") : QStringLiteral("kitten");
    // The row is turned into a strip name, which is looked up in the small layout at the same
    // speed. Where that layout has no such strip, the given animation is kept.
    return smallSheetStrip(kind, everydayStripName(anim.row), anim.fps).value_or(anim);
}

SpriteAnim remapAnimForSkin(const SpriteAnim& anim) { return remapAnimForSkin(anim, QString()); }

} // namespace zovaz
