/*
 * Spells out pixel-art pieces as rows of letters, each with its own palette, and hands them out as
 * two fixed lists or by id. Both lists go through one helper that copies the literals into Qt
 * containers. Each list is built on first use and then stays unchanged until the program ends. The
 * id index relies on that, since it holds pointers into the lists rather than copies.
 */
#include "app/market/AccessoryCatalogue.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace zovaz {

// The longest row sets the width, so rows of 11, 12 and 13 characters make 13 columns. The result
// is at least 1 even when the rows are all empty strings, so it can serve as a divisor.
int AccessoryDef::cols() const {
    int n = 0;
    for (const QString& row : rows)
        n = std::max(n, int(row.size()));
    return rows.isEmpty() ? 1 : std::max(n, 1);
}

namespace {

using Slot = AccessoryDef::Slot;
using Pal = std::initializer_list<std::pair<char, Rgb>>;

// The colours shared by many pieces.
constexpr Rgb red{0.86, 0.22, 0.24};
constexpr Rgb cream{0.97, 0.95, 0.9};
constexpr Rgb black{0.12, 0.11, 0.13};
constexpr Rgb grey{0.55, 0.58, 0.62};
constexpr Rgb gold{0.98, 0.8, 0.22};
constexpr Rgb pink{0.96, 0.52, 0.7};
constexpr Rgb blue{0.3, 0.55, 0.92};
constexpr Rgb leafGreen{0.36, 0.74, 0.38};
constexpr Rgb darkGreen{0.17, 0.51, 0.25};
constexpr Rgb amber{0.91, 0.63, 0.13};
constexpr Rgb sky{0.33, 0.58, 0.92};
constexpr Rgb outline{0.18, 0.12, 0.13};

// Letters have no fixed meaning, since each piece brings its own palette: 'K' is black in the
// glasses and the outline colour in the envelope, and 'r' and 'R' are different keys. If a palette
// names a letter twice, the later colour replaces the earlier one.
AccessoryDef make(const char* id, const char* title, int price, Slot slot, double widthFrac, Pal pal,
                  std::initializer_list<const char*> rows) {
    AccessoryDef d;
    // Latin-1 turns each byte into one QChar. Rows are read the same way, one byte to a cell, so a
    // letter outside ASCII in a UTF-8 source would widen its row.
    d.id = QString::fromLatin1(id);
    d.title = QString::fromLatin1(title);
    d.price = price;
    d.slot = slot;
    d.widthFrac = widthFrac;
    for (const auto& [ch, colour] : pal)
        d.pal.insert(QChar::fromLatin1(ch), colour);
    for (const char* row : rows)
        d.rows.append(QString::fromLatin1(row));
    return d;
}

// The order here is the order callers see. A dot is in none of the palettes, so its cell stays
// transparent, yet it still counts in the art's size: the halo draws three rows and ends in two
// rows of dots, which makes it five rows high. An id must be unique across both lists, or the
// index finds only the first piece that has it.
QList<AccessoryDef> buildCatalogue() {
    return {
        make("party", "PARTI SAPKASI", 25, Slot::head, 0.62, {{'y', gold}, {'r', red}, {'w', cream}, {'b', blue}},
             {"...y...", "..rwr..", "..rbr..", ".rwrbr.", ".rbrwr.", "rrrrrrr"}),
        make("top", "SILINDIR SAPKA", 40, Slot::head, 0.85, {{'k', black}, {'r', red}},
             {"..kkkkk..", "..kkkkk..", "..krrrk..", "..kkkkk..", "kkkkkkkkk"}),
        make("crown", "TAC", 60, Slot::head, 0.7, {{'y', gold}, {'r', red}}, {"y.y.y.y", "yyyyyyy", "yryyyry", "yyyyyyy"}),
        make("bow", "FIYONK", 20, Slot::head, 0.4, {{'p', pink}, {'w', cream}}, {"pp.pp", "ppwpp", "pp.pp"}),
        make("shades", "GUNES GOZLUGU", 30, Slot::eyes, 0.92, {{'k', black}, {'g', grey}}, {"kkkkkkkk", "kggkkggk", ".kk..kk."}),
        // a knitted wrap, shaded where it turns under the chin, and one end
        // hanging down the chest with a stripe and a fringe
        make("scarf", "ATKI", 30, Slot::neck, 0.85, {{'r', red}, {'R', {0.63, 0.14, 0.2}}, {'w', cream}},
             {".rrrrrrrr.", "rrwrrrrwrr", "RRRRRRRRRR", "..rrr.....", "..www.....", "..rrr.....", "..RRR.....", "..w.w....."}),
        make("wizard", "BUYUCU SAPKASI", 45, Slot::head, 0.75, {{'m', {0.45, 0.3, 0.7}}, {'M', {0.3, 0.18, 0.5}}, {'y', gold}},
             {"....m....", "...mmm...", "...mym...", "..mmmmm..", "..mmmym..", ".mmmmmmm.", ".yyyyyyy.", "MMMMMMMMM"}),
        make("chef", "ASCI SAPKASI", 35, Slot::head, 0.85, {{'w', cream}, {'a', {0.7, 0.72, 0.78}}},
             {"..www.www..", ".wwwwwwwww.", "wwwwwwwwwww", "wwwwwwwwwww", ".wwwwwwwww.", ".aaaaaaaaa."}),
        make("cowboy", "KOVBOY SAPKASI", 40, Slot::head, 1.0, {{'n', {0.72, 0.48, 0.28}}, {'d', {0.36, 0.22, 0.14}}},
             {"...nnnnn...", "..nnnnnnn..", "..nddddddn..", "nnnnnnnnnnnnn", ".nn.......nn."}),
        make("santa", "NOEL SAPKASI", 30, Slot::head, 0.8, {{'r', red}, {'w', cream}},
             {"......ww.", "....rrrww", "..rrrrrr.", ".rrrrrrrr", "wwwwwwwww"}),
        make("flowers", "CICEK TACI", 35, Slot::head, 0.85,
             {{'r', red}, {'p', pink}, {'y', gold}, {'w', cream}, {'g', leafGreen}, {'G', darkGreen}},
             {".r..p..y..r.", "rwr.pwp.ywy.", ".r.gggGggg.g", "gGggggggGggg"}),
        make("propeller", "PERVANE SAPKA", 40, Slot::head, 0.75, {{'y', gold}, {'K', black}, {'b', sky}, {'r', red}},
             {"..y.K.y..", ".yyyKyyy.", "....K....", "..bbbbb..", ".bbrrrbb.", "bbbbbbbbb"}),
        make("halo", "HALE", 50, Slot::head, 0.7, {{'y', {1, 0.88, 0.35}}, {'Y', amber}},
             {".yyyyyy.", "yY....Yy", ".yyyyyy.", "........", "........"}),
        make("glasses", "GOZLUK", 25, Slot::eyes, 0.95, {{'K', black}, {'c', {0.66, 0.84, 1}}, {'w', cream}},
             {".KKKK..KKKK.", "KcccwKKcccwK", "KccccKKccccK", ".KKKK..KKKK."}),
        make("heartg", "KALP GOZLUK", 40, Slot::eyes, 0.9, {{'r', {0.96, 0.4, 0.58}}, {'w', cream}},
             {".r.r...r.r.", "rwrrr.rwrrr", "rrrrr.rrrrr", ".rrr...rrr.", "..r.....r.."}),
        make("glasses3d", "3D GOZLUK", 30, Slot::eyes, 0.92, {{'K', black}, {'r', red}, {'b', sky}},
             {"KKKKKKKKKKKK", "KrrrrKKbbbbK", "KrrrrKKbbbbK", "KKKKKKKKKKKK"}),
        make("bell", "ZILLI TASMA", 25, Slot::neck, 0.7, {{'r', red}, {'y', gold}, {'Y', amber}},
             {"rrrrrrrr", "rrrrrrrr", "...yy...", "..yYYy..", "...yy..."}),
        make("bowtie", "PAPYON", 20, Slot::neck, 0.55, {{'r', red}, {'K', black}}, {"rr...rr", "rrrKrrr", "rr...rr"}),
        make("tie", "KRAVAT", 25, Slot::neck, 0.4, {{'K', black}, {'b', {0.3, 0.45, 0.85}}},
             {"..KK..", "..bb..", ".bbbb.", ".bbbb.", "..bb..", "...b.."}),
        make("bandana", "BANDANA", 25, Slot::neck, 0.85, {{'r', red}, {'w', cream}},
             {"rrrrrrrrrr", ".rrwrrwrr.", "..rrrrrr..", "...rwrr...", "....rr...."}),
        make("rose", "GUL", 30, Slot::mouth, 0.45, {{'r', red}, {'R', {0.63, 0.14, 0.2}}, {'g', leafGreen}, {'G', darkGreen}},
             {"........rr.", "GgggggggrRr", "........rr."}),
        make("fishy", "BALIK", 20, Slot::mouth, 0.5, {{'b', {0.45, 0.7, 0.95}}, {'K', black}},
             {"..bb....b", ".bbbbbbbbb", "bbbKbbbbb.", ".bbbbbbbbb", "..bb....b"}),
    };
}

// Built like the market list, with a price of 0 throughout. The ears and beanie slots occur only
// here.
QList<AccessoryDef> buildHidden() {
    return {
        make("headphones", "KULAKLIK", 0, Slot::ears, 1.15, {{'K', black}, {'a', grey}, {'r', red}},
             {"...KKKKKKK...", "..KaaaaaaaK..", ".Ka.......aK.", "KrrK.....KrrK", "KrrK.....KrrK", ".KK.......KK."}),
        make("beanie", "BERE", 0, Slot::beanie, 1.05, {{'K', {0.12, 0.11, 0.14}}, {'d', {0.27, 0.3, 0.38}}, {'h', {0.41, 0.43, 0.53}}},
             {"...KKKKK...", ".KKddddddKK.", "KddddddddddK", "KddddddddddK", "KhhhhhhhhhhK", "KhhhhhhhhhhK"}),
        make("envelope", "ZARF", 0, Slot::mouth, 0.5, {{'K', outline}, {'w', cream}, {'r', red}},
             {"KKKKKKKKK", "KwwwwwwwK", "KKwwrwwKK", "KwKwwwKwK", "KwwKwKwwK", "KwwwKwwwK", "KKKKKKKKK"}),
        make("paper", "KAGIT", 0, Slot::mouth, 0.4, {{'K', outline}, {'w', cream}, {'a', {0.62, 0.66, 0.74}}},
             {"KKKKKK.", "KwwwwKK", "KwaaawK", "KwwwwwK", "KwaaaaK", "KwwwwwK", "KwaawwK", "KKKKKKK"}),
        make("photo", "FOTO", 0, Slot::mouth, 0.4, {{'K', outline}, {'b', sky}, {'y', gold}, {'g', leafGreen}, {'G', darkGreen}},
             {"KKKKKKKK", "KbbbbyyK", "KbbbbyyK", "KbbgbbbK", "KbggGgbK", "KgGGGGgK", "KKKKKKKK"}),
        make("leaf", "YAPRAK", 0, Slot::mouth, 0.4, {{'K', outline}, {'o', {1, 0.59, 0.24}}, {'Y', amber}, {'n', {0.59, 0.38, 0.24}}},
             {"...K...", "..KoK..", ".KoYoK.", "KoYoYoK", ".KKoKK.", "...n..."}),
    };
}

} // namespace

// The list is made on the first call, and C++ lets only one thread run that initialisation. Being
// static and const, it keeps its elements at the same addresses, which the pointers from
// findAccessory depend on.
const QList<AccessoryDef>& accessoryCatalog() {
    static const QList<AccessoryDef> list = buildCatalogue();
    return list;
}

const QList<AccessoryDef>& hiddenAccessories() {
    static const QList<AccessoryDef> list = buildHidden();
    return list;
}

// The pointer leads into one of the static lists, so the caller must not delete it and may keep it
// for the rest of the run.
const AccessoryDef* findAccessory(const QString& id) {
    if (id.isEmpty())
        return nullptr;
    // Asked for every frame the cat wears something: indexed once, the
    // market's pieces before the hidden ones.
    static const QHash<QString, const AccessoryDef*> byId = [] {
        QHash<QString, const AccessoryDef*> index;
        // Looping over pointers avoids copying the lists, and d refers to the stored element, so
        // its address stays valid. With the check below, a repeated id keeps its first entry: a
        // hidden piece cannot replace a market piece of the same id.
        for (const QList<AccessoryDef>* list : {&accessoryCatalog(), &hiddenAccessories()})
            for (const AccessoryDef& d : *list)
                if (!index.contains(d.id))
                    index.insert(d.id, &d);
        return index;
    }();
    return byId.value(id, nullptr);
}

// The caller gets its own copy, which it can change without touching the catalogue.
std::optional<AccessoryDef> accessoryDef(const QString& id) {
    if (const AccessoryDef* d = findAccessory(id))
        return *d;
    return std::nullopt;
}

} // namespace zovaz
