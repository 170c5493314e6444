/*
 * Turns the records of a furnished room into JSON and back. Reading relies on small typed readers
 * that refuse a wrong type instead of converting it, and fromJson rejects a record as soon as one
 * of them fails. The list decoder drops and counts such a record without losing its neighbours.
 */
#include "app/room/PlacedDecor.h"

#include <QJsonDocument>

#include <cmath>
#include <limits>

namespace zovaz {

namespace {

// A JSON integer: a finite number without a fraction that fits an int.
bool readInt(const QJsonValue& v, int* out) {
    if (!v.isDouble())
        return false;
    const double d = v.toDouble();
    // The range is tested before the cast, because converting a double that does not fit an int is
    // undefined. 3.0 passes as 3; 3.5 and 3e9 fail.
    if (!std::isfinite(d) || std::floor(d) != d || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
        return false;
    *out = int(d);
    return true;
}

bool readNumber(const QJsonValue& v, double* out) {
    if (!v.isDouble())
        return false;
    *out = v.toDouble();
    return true;
}

// An optional member: absent or null gives no value; a wrong type fails.
template <class T, class Read>
bool readOptional(const QJsonObject& o, QLatin1StringView key, std::optional<T>* out, Read read) {
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull()) {
        out->reset();
        return true;
    }
    // Read into a temporary, so a failed read leaves the target as it was.
    T t{};
    if (!read(v, &t))
        return false;
    *out = t;
    return true;
}

bool readText(const QJsonValue& v, QString* out) {
    if (!v.isString())
        return false;
    *out = v.toString();
    return true;
}

} // namespace

QJsonObject PlacedDecor::toJson() const {
    QJsonObject o;
    o.insert(QLatin1StringView("id"), id);
    o.insert(QLatin1StringView("decor"), decor);
    o.insert(QLatin1StringView("x"), x);
    o.insert(QLatin1StringView("y"), y);
    // Tests whether a value is present, not whether it is zero: a gx of 0 is written, and an unset
    // one comes back unset through readOptional.
    if (on)
        o.insert(QLatin1StringView("on"), *on);
    if (dx)
        o.insert(QLatin1StringView("dx"), *dx);
    if (dy)
        o.insert(QLatin1StringView("dy"), *dy);
    if (gx)
        o.insert(QLatin1StringView("gx"), *gx);
    if (gy)
        o.insert(QLatin1StringView("gy"), *gy);
    if (lvl)
        o.insert(QLatin1StringView("lvl"), *lvl);
    if (side)
        o.insert(QLatin1StringView("side"), *side);
    return o;
}

std::optional<PlacedDecor> PlacedDecor::fromJson(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    PlacedDecor p;
    if (!readText(o.value(QLatin1StringView("id")), &p.id) || !readText(o.value(QLatin1StringView("decor")), &p.decor) ||
        !readNumber(o.value(QLatin1StringView("x")), &p.x) || !readNumber(o.value(QLatin1StringView("y")), &p.y))
        return std::nullopt;
    if (!readOptional(o, QLatin1StringView("on"), &p.on, readText) || !readOptional(o, QLatin1StringView("dx"), &p.dx, readNumber) ||
        !readOptional(o, QLatin1StringView("dy"), &p.dy, readNumber) || !readOptional(o, QLatin1StringView("gx"), &p.gx, readInt) ||
        !readOptional(o, QLatin1StringView("gy"), &p.gy, readInt) || !readOptional(o, QLatin1StringView("lvl"), &p.lvl, readInt) ||
        !readOptional(o, QLatin1StringView("side"), &p.side, readInt))
        return std::nullopt;
    return p;
}

// The order carries meaning: catRoomSpot picks the first suitable bed in the list.
QByteArray encodePlacedList(const QList<PlacedDecor>& list) {
    QJsonArray array;
    for (const auto& p : list)
        array.append(p.toJson());
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

QList<PlacedDecor> decodePlacedList(const QByteArray& data, int* skipped) {
    QList<PlacedDecor> out;
    int bad = 0;
    // Empty bytes are not valid JSON, so without this test an empty room would be counted as
    // damaged.
    if (!data.isEmpty()) {
        QJsonParseError err;
        const QJsonDocument doc = QJsonDocument::fromJson(data, &err);
        // Unreadable text and an empty room both return an empty list; only the count of 1 tells
        // them apart.
        if (err.error != QJsonParseError::NoError || !doc.isArray()) {
            bad = 1;
        } else {
            for (const QJsonValue& v : doc.array()) {
                // fromJson returns a whole record or nothing, so no half-filled one gets into the
                // list.
                if (auto p = PlacedDecor::fromJson(v))
                    out.append(*p);
                else
                    ++bad;
            }
        }
    }
    if (skipped)
        *skipped = bad;
    return out;
}

} // namespace zovaz
