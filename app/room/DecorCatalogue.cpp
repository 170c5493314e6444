/*
 * Holds the fixed table of room decorations and the lookups built over it. The plain rows are
 * turned into a list of Decor values on first use; the id hash and the Dock list are built from
 * that list in turn, so whichever accessor is called first pulls in what it needs. The accessors
 * hand out references to function-local statics that are not changed once built, so callers may
 * keep those references while the program runs. Category names have a mapping of their own, whose
 * reverse direction searches the forward one.
 */
#include "app/room/DecorCatalogue.h"

namespace zovaz {

namespace {

// Plain-data form of a Decor, so that the whole table can be a compile-time constant; buildCatalog
// makes the Qt types from it. The rows are filled by position, so the field order here must match
// the table's columns: swapping two doubles such as w and h would still compile and would silently
// cut the wrong sprite.
struct Row {
    // Must be unique, since decorByID keeps one entry per id, and must be Latin-1, since
    // buildCatalog decodes it as such.
    const char* id;
    // Decoded as Latin-1 too, so a letter outside that set would need another conversion in
    // buildCatalog.
    const char* title;
    // Does more than group the items: catRoomSpot looks for a bed to put the cat on, and
    // cleanDecorSprite gives plants and small toys and bowls a single centred cell.
    DecorCat cat;
    // Left, top, width and height in atlas pixels: bed0 covers x from 202 to 312 and y from 138 to
    // 220.
    double x, y, w, h;
    // Decides in roomPlacement whether gx, gy and side are read as a place on a wall; a wall item
    // also cannot act as host for another item.
    bool wall;
    int price;
    // Also a switch: 0 keeps the row out of dockDecorCatalog, so a new item that belongs on the
    // Dock needs a value above 0.
    double dockScale;
};

using C = DecorCat;
constexpr bool W = true;  // hangs on a wall
constexpr bool F = false; // stands on the floor

// The catalogue. Ids are stored by profiles: never rename one.
// Cornice ids begin with "curt" and picture frames with "frame"; the room's
// wall placement recognises both groups by these prefixes.
constexpr Row kRows[] = {
    // id          title              cat          x    y    w    h  wall price dock
    {"bed0", "YATAK GRI", C::bed, 202, 138, 110, 82, F, 35, 0},
    {"bed1", "YATAK KIRMIZI", C::bed, 202, 236, 110, 82, F, 35, 0},
    {"bed2", "YATAK MAVI", C::bed, 202, 326, 110, 82, F, 35, 0},
    {"bed3", "YATAK MOR", C::bed, 329, 138, 110, 82, F, 35, 0},
    {"bed4", "YATAK TURKUAZ", C::bed, 329, 236, 110, 82, F, 35, 0},
    {"bed5", "YATAK ZEYTIN", C::bed, 329, 326, 110, 82, F, 35, 0},

    {"post0", "DIREK HAKI", C::climb, 191, 17, 64, 110, F, 25, 0.8},
    {"post1", "DIREK KREM", C::climb, 287, 16, 64, 110, F, 25, 0.8},
    {"post2", "DIREK MAVI", C::climb, 383, 16, 64, 110, F, 25, 0.8},
    {"tower0", "AGAC BEYAZ", C::climb, 582, 16, 85, 175, F, 60, 0.7},
    {"tower1", "AGAC LILA", C::climb, 681, 16, 85, 175, F, 60, 0.7},
    {"tower2", "AGAC NANE", C::climb, 771, 15, 85, 175, F, 60, 0.7},
    {"climb0", "KULE BEYAZ", C::climb, 559, 225, 111, 158, F, 70, 0.7},
    {"climb1", "KULE KREM", C::climb, 559, 385, 111, 158, F, 70, 0.7},
    {"condo0", "KONAK GRI", C::climb, 679, 484, 55, 92, F, 45, 0.9},
    {"condo1", "KONAK SEFTALI", C::climb, 741, 484, 55, 92, F, 45, 0.9},
    {"condo2", "KONAK MAVI", C::climb, 805, 484, 55, 92, F, 45, 0.9},
    {"condo3", "KONAK YESIL", C::climb, 869, 484, 55, 92, F, 45, 0.9},
    {"condo4", "KONAK PEMBE", C::climb, 933, 484, 55, 92, F, 45, 0.9},
    {"stool0", "SUTUN KREM", C::climb, 655, 676, 33, 90, F, 30, 0.9},
    {"stool1", "SUTUN LILA", C::climb, 720, 676, 33, 90, F, 30, 0.9},
    {"stool2", "SUTUN NANE", C::climb, 783, 677, 33, 90, F, 30, 0.9},
    {"stool3", "SUTUN MAVI", C::climb, 848, 676, 33, 90, F, 30, 0.9},
    {"stool4", "SUTUN SARI", C::climb, 912, 676, 33, 90, F, 30, 0.9},
    {"stool5", "SUTUN SEFTALI", C::climb, 976, 677, 33, 90, F, 30, 0.9},

    {"table0", "MASA KREM", C::furniture, 674, 610, 61, 61, F, 30, 0},
    {"table1", "MASA GRI", C::furniture, 738, 610, 61, 61, F, 30, 0},
    {"table2", "MASA LILA", C::furniture, 802, 610, 61, 61, F, 30, 0},
    {"table3", "MASA PEMBE", C::furniture, 866, 610, 61, 61, F, 30, 0},
    {"table4", "MASA TURKUAZ", C::furniture, 930, 610, 61, 61, F, 30, 0},
    {"shelf0", "RAF KAHVE", C::furniture, 14, 289, 100, 128, F, 55, 0},
    {"shelf1", "RAF MAVI", C::furniture, 12, 416, 100, 129, F, 55, 0},
    {"shelf2", "RAF YESIL", C::furniture, 9, 544, 100, 128, F, 55, 0},
    {"shelf3", "RAF MOR", C::furniture, 7, 673, 100, 127, F, 55, 0},
    {"shelf4", "RAF SEFTALI", C::furniture, 7, 801, 100, 127, F, 55, 0},

    {"plantL0", "BITKI GRI", C::plant, 140, 299, 45, 108, F, 25, 0.85},
    {"plantL1", "BITKI LACIVERT", C::plant, 140, 421, 45, 108, F, 25, 0.85},
    {"plantL2", "BITKI MOR", C::plant, 138, 552, 45, 108, F, 25, 0.85},
    {"plantL3", "BITKI MAVI", C::plant, 138, 685, 45, 108, F, 25, 0.85},
    {"plantS0", "SAKSI GRI", C::plant, 132, 193, 23, 29, F, 10, 1.6},
    {"plantS1", "SAKSI MAVI", C::plant, 132, 226, 23, 29, F, 10, 1.6},
    {"plantS2", "SAKSI SARI", C::plant, 132, 258, 23, 29, F, 10, 1.6},
    {"plantS3", "SAKSI PEMBE", C::plant, 164, 193, 23, 29, F, 10, 1.6},
    {"plantS4", "SAKSI YESIL", C::plant, 164, 226, 23, 29, F, 10, 1.6},
    {"plantS5", "SAKSI KREM", C::plant, 164, 258, 23, 29, F, 10, 1.6},

    {"bowlf0", "MAMA MAVI", C::bowl, 267, 438, 43, 37, F, 8, 0},
    {"bowlf1", "MAMA KUM", C::bowl, 332, 438, 43, 37, F, 8, 0},
    {"bowlf2", "MAMA MOR", C::bowl, 266, 503, 43, 37, F, 8, 0},
    {"bowlf3", "MAMA BEYAZ", C::bowl, 331, 503, 43, 37, F, 8, 0},
    {"bowlf4", "MAMA KIRMIZI", C::bowl, 267, 566, 43, 37, F, 8, 0},
    {"bowlf5", "MAMA YESIL", C::bowl, 332, 566, 43, 37, F, 8, 0},
    {"bowlw0", "SU MAVI", C::bowl, 396, 438, 43, 37, F, 8, 0},
    {"bowlw1", "SU KUM", C::bowl, 461, 438, 43, 37, F, 8, 0},
    {"bowlw2", "SU MOR", C::bowl, 395, 503, 43, 37, F, 8, 0},
    {"bowlw3", "SU BEYAZ", C::bowl, 460, 503, 43, 37, F, 8, 0},
    {"bowlw4", "SU KIRMIZI", C::bowl, 396, 566, 43, 37, F, 8, 0},
    {"bowlw5", "SU YESIL", C::bowl, 461, 566, 43, 37, F, 8, 0},
    {"bowlk0", "DOLU MAVI", C::bowl, 268, 621, 43, 37, F, 10, 0},
    {"bowlk1", "DOLU KUM", C::bowl, 333, 621, 43, 37, F, 10, 0},
    {"bowlk2", "DOLU MOR", C::bowl, 267, 686, 43, 37, F, 10, 0},
    {"bowlk3", "DOLU BEYAZ", C::bowl, 332, 686, 43, 37, F, 10, 0},
    {"bowlk4", "DOLU KIRMIZI", C::bowl, 268, 749, 43, 37, F, 10, 0},
    {"bowlk5", "DOLU YESIL", C::bowl, 333, 749, 43, 37, F, 10, 0},

    {"fish0", "BALIK 1", C::toy, 204, 687, 43, 34, F, 10, 0},
    {"fish1", "BALIK 2", C::toy, 204, 749, 43, 34, F, 10, 0},
    {"fish2", "BALIK 3", C::toy, 203, 817, 43, 34, F, 10, 0},
    {"fish3", "BALIK 4", C::toy, 203, 879, 43, 34, F, 10, 0},
    {"fish4", "BALIK 5", C::toy, 138, 815, 43, 34, F, 10, 0},
    {"fish5", "BALIK 6", C::toy, 138, 877, 43, 34, F, 10, 0},
    {"yarn0", "YUMAK YESIL", C::toy, 454, 6, 22, 20, F, 6, 1.8},
    {"yarn1", "YUMAK MAVI", C::toy, 454, 39, 22, 20, F, 6, 1.8},
    {"yarn2", "YUMAK KIRMIZI", C::toy, 454, 72, 22, 20, F, 6, 1.8},
    {"yarn3", "YUMAK TURKUAZ", C::toy, 454, 105, 22, 20, F, 6, 1.8},
    {"yarn4", "YUMAK MOR", C::toy, 453, 134, 22, 20, F, 6, 1.8},
    {"yarn5", "YUMAK TURUNCU", C::toy, 453, 167, 22, 20, F, 6, 1.8},
    {"mouse", "FARE", C::toy, 454, 623, 52, 33, F, 12, 0},
    {"dice0", "KUTU 1", C::toy, 198, 616, 19, 18, F, 6, 0},
    {"dice1", "KUTU 2", C::toy, 198, 646, 19, 18, F, 6, 0},
    {"dice2", "KUTU 3", C::toy, 230, 616, 19, 18, F, 6, 0},
    {"dice3", "KUTU 4", C::toy, 230, 647, 19, 18, F, 6, 0},
    {"can0", "KONSERVE 1", C::toy, 551, 614, 18, 18, F, 5, 0},
    {"can1", "KONSERVE 2", C::toy, 582, 614, 18, 18, F, 5, 0},
    {"can2", "KONSERVE 3", C::toy, 551, 647, 18, 18, F, 5, 0},
    {"can3", "KONSERVE 4", C::toy, 582, 647, 18, 18, F, 5, 0},
    {"bagS", "MAMA TORBASI", C::toy, 528, 554, 33, 43, F, 15, 1.2},
    {"bagL", "BUYUK TORBA", C::toy, 594, 545, 33, 63, F, 20, 1},
    {"sleepcat", "UYUYAN KEDI", C::toy, 970, 785, 43, 32, F, 40, 1.3},

    {"win0", "PENCERE GRI", C::wall, 19, 1, 61, 95, W, 20, 0},
    {"win1", "PENCERE GUL", C::wall, 19, 97, 61, 95, W, 20, 0},
    {"win2", "PENCERE KREM", C::wall, 115, 1, 61, 95, W, 20, 0},
    {"win3", "PENCERE KAHVE", C::wall, 115, 97, 61, 95, W, 20, 0},
    {"blind0", "PERDELI 1", C::wall, 864, 3, 64, 123, W, 35, 0},
    {"blind1", "PERDELI 2", C::wall, 928, 4, 64, 123, W, 35, 0},
    {"blind2", "PERDELI 3", C::wall, 864, 129, 64, 123, W, 35, 0},
    {"blind3", "PERDELI 4", C::wall, 928, 130, 64, 123, W, 35, 0},
    {"curt0", "KORNIJ 1", C::wall, 674, 306, 93, 139, W, 40, 0},
    {"curt1", "KORNIJ 2", C::wall, 770, 301, 93, 139, W, 40, 0},
    {"curt2", "KORNIJ 3", C::wall, 866, 299, 93, 139, W, 40, 0},
    {"poster0", "POSTER 1", C::wall, 452, 200, 25, 46, W, 12, 0},
    {"poster1", "POSTER 2", C::wall, 484, 201, 25, 46, W, 12, 0},
    {"poster2", "POSTER 3", C::wall, 452, 264, 25, 46, W, 12, 0},
    {"poster3", "POSTER 4", C::wall, 484, 265, 25, 46, W, 12, 0},
    {"poster4", "POSTER 5", C::wall, 515, 200, 25, 46, W, 12, 0},
    {"poster5", "POSTER 6", C::wall, 515, 264, 25, 46, W, 12, 0},
    {"frame0", "CERCEVE 1", C::wall, 456, 320, 17, 32, W, 8, 0},
    {"frame1", "CERCEVE 2", C::wall, 487, 320, 17, 32, W, 8, 0},
    {"frame2", "CERCEVE 3", C::wall, 455, 352, 17, 32, W, 8, 0},
    {"frame3", "CERCEVE 4", C::wall, 487, 352, 17, 32, W, 8, 0},
    {"frame4", "CERCEVE 5", C::wall, 455, 384, 17, 32, W, 8, 0},
    {"frame5", "CERCEVE 6", C::wall, 488, 384, 17, 32, W, 8, 0},
    {"frame6", "CERCEVE 7", C::wall, 519, 320, 17, 32, W, 8, 0},
    {"frame7", "CERCEVE 8", C::wall, 520, 352, 17, 32, W, 8, 0},
    {"frame8", "CERCEVE 9", C::wall, 520, 384, 17, 32, W, 8, 0},
    {"vent", "PANJUR", C::wall, 12, 226, 41, 63, W, 15, 0},
    {"pic", "TABLO", C::wall, 79, 226, 38, 62, W, 15, 0},
    {"plantpic", "BITKI TABLOSU", C::wall, 714, 196, 39, 89, W, 15, 0},
};

// Converts the rows in table order, which becomes the order of decorCatalog and, after filtering,
// of dockDecorCatalog. It is called from the static initialiser in decorCatalog, so the conversion
// runs once.
QList<Decor> buildCatalog() {
    QList<Decor> out;
    // The final size is known, so the list allocates once instead of growing while it is filled.
    out.reserve(std::size(kRows));
    for (const Row& r : kRows)
        out.append(Decor{QString::fromLatin1(r.id), QString::fromLatin1(r.title), r.cat, QRectF(r.x, r.y, r.w, r.h), r.wall, r.price,
                         r.dockScale});
    return out;
}

} // namespace

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a category is added. The new category must also go into allDecorCats, or its name could be
// written but not read back.
QString decorCatRawValue(DecorCat c) {
    switch (c) {
    case DecorCat::bed: return QStringLiteral("bed");
    case DecorCat::climb: return QStringLiteral("climb");
    case DecorCat::furniture: return QStringLiteral("furniture");
    case DecorCat::plant: return QStringLiteral("plant");
    case DecorCat::bowl: return QStringLiteral("bowl");
    case DecorCat::toy: return QStringLiteral("toy");
    case DecorCat::wall: return QStringLiteral("wall");
    }
    // Reached only when c holds a number that is no enumerator, for instance after a cast.
    return {};
}

// Listed by hand in the enum's order. decorCatFromRawValue searches just this list, so it has to
// stay complete.
const QList<DecorCat>& allDecorCats() {
    static const QList<DecorCat> cats{DecorCat::bed,  DecorCat::climb, DecorCat::furniture, DecorCat::plant,
                                      DecorCat::bowl, DecorCat::toy,   DecorCat::wall};
    return cats;
}

// Inverts decorCatRawValue by trying each category in turn, so the names are spelt in one place
// only. The comparison is case-sensitive and trims nothing: "bed" is found, "Bed" is not.
std::optional<DecorCat> decorCatFromRawValue(const QString& raw) {
    for (DecorCat c : allDecorCats())
        if (decorCatRawValue(c) == raw)
            return c;
    // An unknown name stays distinguishable from a real category; falling back to the enum's first
    // value would turn it into a bed.
    return std::nullopt;
}

// Function-local statics are initialised once, even when first uses race.
const QList<Decor>& decorCatalog() {
    // Built on the first call rather than at program start, so another source file's static
    // initialiser can use it without depending on initialisation order.
    static const QList<Decor> catalog = buildCatalog();
    return catalog;
}

// The hash holds its own copies of the entries, so the address of an entry here differs from that
// of the same item in decorCatalog: compare ids or values, not pointers.
const QHash<QString, Decor>& decorByID() {
    static const QHash<QString, Decor> byId = [] {
        QHash<QString, Decor> h;
        // Inserting an existing key replaces its value, so with a repeated id the later row would
        // win here while both rows stayed in decorCatalog.
        for (const Decor& d : decorCatalog())
            h.insert(d.id, d);
        return h;
    }();
    return byId;
}

// Looks up the exact id. The pointer leads into the static hash and stays good because that hash
// is not modified after it is built; the caller must not delete it. Callers have to test for
// nullptr, since a stored room can name an id the catalogue lacks.
const Decor* findDecor(const QString& id) {
    const auto& h = decorByID();
    // A search that can report a miss is needed: QHash::value would answer an unknown id with a
    // default Decor, which is a bed with price 0.
    auto it = h.constFind(id);
    return it == h.cend() ? nullptr : &*it;
}

// The list is static because a reference is returned; one local to the call would be gone before
// the caller could read it.
const QStringList& starterDecorIDs() {
    static const QStringList ids;
    return ids;
}

const QList<Decor>& dockDecorCatalog() {
    static const QList<Decor> dock = [] {
        QList<Decor> out;
        for (const Decor& d : decorCatalog())
            if (d.dockScale > 0)
                out.append(d);
        return out;
    }();
    return dock;
}

} // namespace zovaz
