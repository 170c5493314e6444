#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace zovaz {

// One achievement: reaching `goal` on the counter `counter` pays `bones` once
// and adds the `unlocks` item ids to the owned set.
struct Achievement {
    QString id;      // stable: stored among the claimed ids
    QString title;   // Turkish base text, upper case without diacritics
    QString desc;    // Turkish base text: what to do
    QString counter; // counter that measures progress
    qint64 goal = 0;
    qint64 bones = 0;
    QStringList unlocks;
    QString unlockText; // Turkish base text naming what the unlock gives; empty for none

    bool operator==(const Achievement&) const = default;
};

// The 18 achievements, in the order of granting and of display; built once.
const QList<Achievement>& achievementCatalog();

// Counter names used across the program.
namespace counters {
inline const QString feeds = QStringLiteral("feeds");
inline const QString pets = QStringLiteral("pets");
inline const QString balls = QStringLiteral("balls");
inline const QString baths = QStringLiteral("baths");
inline const QString bedSleeps = QStringLiteral("bedSleeps");
inline const QString mice = QStringLiteral("mice");
inline const QString weather = QStringLiteral("weather");
inline const QString quits = QStringLiteral("quits");
inline const QString focus = QStringLiteral("focus");
inline const QString bunny = QStringLiteral("bunny");
inline const QString hide = QStringLiteral("hide");
inline const QString placed = QStringLiteral("placed");
inline const QString streakNow = QStringLiteral("streakNow"); // the current run of days
inline const QString streak = QStringLiteral("streak");       // the longest run so far
} // namespace counters

} // namespace zovaz
