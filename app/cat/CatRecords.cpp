/*
 * Stores the cat's needs, save time and furniture in the user defaults and reads them back. The
 * furniture travels as one JSON array kept as bytes: on reading, each piece is checked by itself,
 * while on writing one bad number gives up the whole list. The needs are separate numbers, and the
 * presence of a saved time decides whether they are read at all. Bowls are dropped in both
 * directions.
 */
#include "app/cat/CatRecords.h"

#include "app/profile/StoredValues.h"
#include "platform/core/Defaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cmath>

namespace zovaz {

namespace {

const QString keyHunger = QStringLiteral("hunger");
const QString keyHygiene = QStringLiteral("hygiene");
const QString keyEnergy = QStringLiteral("energy");
const QString keyHappiness = QStringLiteral("happiness");
const QString keySavedAt = QStringLiteral("savedAt");
const QString keyFurniture = QStringLiteral("furniture_v2");

// None when a piece cannot be written as JSON (a position or fill that is not
// a finite number).
std::optional<QByteArray> encodeFurniture(const std::vector<Furniture>& pieces) {
    QJsonArray list;
    for (const auto& f : pieces) {
        // Bowls are skipped before the check below, so a bowl with an infinite fill does not stop
        // the other pieces from being saved.
        if (f.kind == FurnitureKind::bowl)
            continue;
        // JSON has no NaN or infinity; Qt would write null, which decodePiece refuses because it
        // is not a number.
        if (!std::isfinite(f.x) || !std::isfinite(f.fill))
            return std::nullopt;
        QJsonObject o;
        o.insert(QStringLiteral("id"), f.id);
        o.insert(QStringLiteral("kind"), furnitureKindText(f.kind));
        o.insert(QStringLiteral("x"), f.x);
        o.insert(QStringLiteral("variant"), f.variant);
        o.insert(QStringLiteral("fill"), f.fill);
        list.append(o);
    }
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

std::optional<Furniture> decodePiece(const QJsonValue& item) {
    static const QRegularExpression uuid(QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    if (!item.isObject())
        return std::nullopt;
    const auto o = item.toObject();
    const auto id = o.value(QStringLiteral("id"));
    const auto kind = o.value(QStringLiteral("kind"));
    const auto x = o.value(QStringLiteral("x"));
    const auto variant = o.value(QStringLiteral("variant"));
    const auto fill = o.value(QStringLiteral("fill"));
    if (!id.isString() || !uuid.match(id.toString()).hasMatch() || !kind.isString() || !x.isDouble() || !variant.isDouble() ||
        !fill.isDouble())
        return std::nullopt;
    const auto k = furnitureKindFromText(kind.toString());
    const double v = variant.toDouble();
    // JSON numbers arrive as doubles. 3.5 fails the floor test, and the 2e9 limit keeps the value
    // inside a 32-bit int (at most 2147483647) for the cast below.
    if (!k || v != std::floor(v) || std::fabs(v) > 2e9)
        return std::nullopt;
    return Furniture{id.toString().toUpper(), *k, x.toDouble(), int(v), fill.toDouble()};
}

// Every piece that reads; `whole` is false when anything stored could not be read.
std::vector<Furniture> decodeFurniture(const QByteArray& data, bool* whole) {
    QJsonParseError err;
    const auto doc = QJsonDocument::fromJson(data, &err);
    *whole = err.error == QJsonParseError::NoError && doc.isArray();
    std::vector<Furniture> out;
    // After a parse error, or for a document that is no array, this array is empty: no pieces come
    // back and `whole` stays false.
    for (const auto& item : doc.array()) {
        if (auto piece = decodePiece(item))
            out.push_back(std::move(*piece));
        else
            *whole = false;
    }
    return out;
}

} // namespace

SavedCat readSavedCat(Defaults& d, const SavedCat& fresh) {
    SavedCat out;
    if (d.type(keyFurniture) == Defaults::Type::Bytes) {
        bool whole = true;
        auto pieces = decodeFurniture(d.bytes(keyFurniture), &whole);
        if (!whole)
            setAsideStoredEntry(d, keyFurniture);
        std::erase_if(pieces, [](const Furniture& f) { return f.kind == FurnitureKind::bowl; });
        out.furniture = std::move(pieces);
    } else if (!setAsideStoredEntry(d, keyFurniture).isEmpty()) {
        // An empty list rather than none, since none would mean that no furniture was ever saved.
        out.furniture = std::vector<Furniture>{};
    }
    // The saved time marks that needs exist. Without it they stay 0 and unread, but the furniture
    // found above is still returned. An entry that is there but could not be decoded counts as
    // present.
    if (!d.contains(keySavedAt) && d.undecodedEntry(keySavedAt).isUndefined())
        return out;
    // A need that is missing reads as 0; one stored as something that is no
    // number (edited by hand) as the new cat's, not as an empty bar.
    auto need = [&d](const QString& key, double start) {
        const bool present = d.contains(key) || !d.undecodedEntry(key).isUndefined();
        return present ? stored::real(d, key, start) : 0.0;
    };
    out.hunger = need(keyHunger, fresh.hunger);
    out.hygiene = need(keyHygiene, fresh.hygiene);
    out.energy = need(keyEnergy, fresh.energy);
    out.happiness = need(keyHappiness, fresh.happiness);
    out.savedAt = stored::real(d, keySavedAt, 0);
    return out;
}

void writeSavedCat(Defaults& d, const SavedCat& cat) {
    d.setReal(keyHunger, cat.hunger);
    d.setReal(keyHygiene, cat.hygiene);
    d.setReal(keyEnergy, cat.energy);
    d.setReal(keyHappiness, cat.happiness);
    // Without a time the stored one stays. If there is none either, readSavedCat ignores the needs
    // just written.
    if (cat.savedAt)
        d.setReal(keySavedAt, *cat.savedAt);
    if (cat.furniture)
        if (auto data = encodeFurniture(*cat.furniture))
            d.setBytes(keyFurniture, *data);
}

} // namespace zovaz
