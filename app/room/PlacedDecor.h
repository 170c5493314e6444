#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace zovaz {

// One decoration standing in the cat's room. Its JSON form (an object with the
// member names below; absent optionals are left out, never null) is the
// on-disk format of a furnished room, stored as an array under "profile.placed".
struct PlacedDecor {
    QString id;    // unique within the room (a UUID text for new items)
    QString decor; // Decor::id of the catalogue entry; unknown ids are inert
    double x = 0;  // older free position, kept for converting old rooms
    double y = 0;
    std::optional<QString> on; // id of the placed shelf or table it rests on
    std::optional<double> dx;  // offset on the host (older placement)
    std::optional<double> dy;
    std::optional<int> gx;   // grid column / offset on host / position along the wall
    std::optional<int> gy;   // grid row / offset on host / height step on the wall
    std::optional<int> lvl;  // level of the host it rests on
    std::optional<int> side; // wall 0 or 1 for wall items

    bool operator==(const PlacedDecor&) const = default;

    QJsonObject toJson() const;
    // Fails (no value) when id, decor, x or y is missing or mistyped, or an
    // optional member is present with the wrong type (null counts as absent).
    // Unknown members are ignored.
    static std::optional<PlacedDecor> fromJson(const QJsonValue& value);
};

// The stored form of a room: the compact JSON array of the records, in order.
QByteArray encodePlacedList(const QList<PlacedDecor>& list);

// Decodes a stored room element by element: every element that decodes is kept
// in order; `skipped` (when given) counts the elements that did not, and is set
// to 1 when the data is not a JSON array at all. Empty data is an empty room.
QList<PlacedDecor> decodePlacedList(const QByteArray& data, int* skipped = nullptr);

} // namespace zovaz
