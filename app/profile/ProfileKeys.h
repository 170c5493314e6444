#pragma once

#include <QString>

// Every user-defaults key of the profile, in one place. Stored profiles depend on
// these spellings: never change one once it has shipped.
namespace zovaz::profilekeys {

inline const QString name = QStringLiteral("profile.name");
inline const QString bones = QStringLiteral("profile.bones");
inline const QString volume = QStringLiteral("profile.volume");
inline const QString intro = QStringLiteral("profile.intro");
inline const QString backgroundOnly = QStringLiteral("profile.backgroundOnly");
inline const QString language = QStringLiteral("profile.lang"); // written by the localisation only
inline const QString skin = QStringLiteral("profile.skin");
inline const QString owned = QStringLiteral("profile.owned");
inline const QString bed = QStringLiteral("profile.bed");
inline const QString carrier = QStringLiteral("profile.carrier");
inline const QString room = QStringLiteral("profile.room");
inline const QString house = QStringLiteral("profile.house");
inline const QString showHouse = QStringLiteral("profile.showHouse");
inline const QString houseX = QStringLiteral("profile.houseX");
inline const QString houseY = QStringLiteral("profile.houseY");
inline const QString placed = QStringLiteral("profile.placed");
inline const QString dockDecor = QStringLiteral("profile.dockDecor");
inline const QString dockDecorX = QStringLiteral("profile.dockDecorX");
inline const QString tub = QStringLiteral("profile.tub");
inline const QString bunnyStyle = QStringLiteral("profile.bunnyStyle");
inline const QString bunnyOn = QStringLiteral("profile.bunnyOn");
inline const QString counters = QStringLiteral("profile.counters");
inline const QString claimed = QStringLiteral("profile.claimed");
inline const QString lastDay = QStringLiteral("profile.lastDay");
inline const QString companion = QStringLiteral("profile.companion");
inline const QString notifyOn = QStringLiteral("profile.notifyOn");
inline const QString calendarOn = QStringLiteral("profile.calendarOn");
inline const QString weatherOn = QStringLiteral("profile.weatherOn");
inline const QString focusLevel = QStringLiteral("profile.focusLevel");
inline const QString onboarded = QStringLiteral("profile.onboarded");
inline const QString loginInit = QStringLiteral("profile.loginInit");
inline const QString tutorialSeen = QStringLiteral("profile.tutorialSeen"); // owned by the home window

// A stored collection that held something load could not read is copied here
// (the key's last word appended, e.g. "profile.setAside.placed") before the
// profile writes its readable part back, so nothing stored is ever lost.
inline const QString setAsidePrefix = QStringLiteral("profile.setAside.");

} // namespace zovaz::profilekeys
