#pragma once

#include <QChar>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zovaz {

// An sRGB colour with full opacity, components 0 to 1. The catalogue is plain
// data; painters turn it into a QColor.
struct Rgb {
    double r = 0;
    double g = 0;
    double b = 0;
    bool operator==(const Rgb&) const = default;
};

// A small pixel-art piece worn on the cat's head.
struct AccessoryDef {
    // Where on the head it is drawn.
    enum class Slot { head, eyes, ears, neck, beanie, mouth };

    QString id;    // stable: stored as the worn id and sent to the partner
    QString title; // Turkish base text, upper case without diacritics
    int price = 0; // bones; 0 for the pieces that are never sold
    Slot slot = Slot::head;
    QStringList rows; // pixel rows, top to bottom; characters not in `pal` are transparent
    QHash<QChar, Rgb> pal;
    double widthFrac = 1; // width of the art as a fraction of the head width

    // The art's size in cells: its longest row (1 when it has no rows) by its rows.
    int cols() const;
    int rowCount() const { return int(rows.size()); }
};

// The 22 accessories the market sells, in shop order.
const QList<AccessoryDef>& accessoryCatalog();
// The six accessories the activities put on the cat; never sold.
const QList<AccessoryDef>& hiddenAccessories();
// The accessory with this id, for sale or hidden; none for an unknown or empty id.
std::optional<AccessoryDef> accessoryDef(const QString& id);
// The same, without a copy; nullptr when unknown.
const AccessoryDef* findAccessory(const QString& id);

} // namespace zovaz
