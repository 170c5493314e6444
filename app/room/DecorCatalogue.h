#pragma once

#include <QHash>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>

namespace zovaz {

// The seven decoration categories, in the order of the shop's and the
// inventory's sections.
enum class DecorCat { bed, climb, furniture, plant, bowl, toy, wall };

QString decorCatRawValue(DecorCat c);
// Only an exact raw value ("bed", "climb", ...) gives a category.
std::optional<DecorCat> decorCatFromRawValue(const QString& raw);
const QList<DecorCat>& allDecorCats();

// One decoration of the catalogue.
struct Decor {
    QString id;    // stable: stored in profiles ("decor." + id, "dq." + id, placements, Dock lists)
    QString title; // Turkish base text, upper case without diacritics
    DecorCat cat = DecorCat::bed;
    QRectF rect; // sprite rectangle in the "cat_decor" atlas, pixels, y down
    bool wall = false;
    int price = 0;        // bones
    double dockScale = 0; // 0: cannot stand on the Dock; else the size factor there

    bool operator==(const Decor&) const = default;
};

// All 116 decorations, in catalogue order; built once.
const QList<Decor>& decorCatalog();
// Lookup by id; built once from the catalogue.
const QHash<QString, Decor>& decorByID();
// The entry for an id, or nullptr for an id the catalogue does not know.
const Decor* findDecor(const QString& id);
// Decoration ids every profile owns from its first load (none).
const QStringList& starterDecorIDs();
// The entries with a dockScale above 0, in catalogue order.
const QList<Decor>& dockDecorCatalog();

} // namespace zovaz
