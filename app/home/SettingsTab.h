#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace zovaz {

class CatBrain;
class Extras;
class HomeState;
class Profile;

// What the settings tab works on. Empty functions mark features the running
// application does not offer: their rows are dimmed and say why.
struct SettingsTabContext {
    Profile& profile;
    Extras& extras;
    CatBrain& brain;
    HomeState& state; // the name draft, the companion picker, the toast
    // Hides or shows the cat's panels.
    std::function<void()> toggleCatVisible;
    // Switches the calendar reactions; false (and a readable reason) when the
    // calendar cannot be read.
    std::function<bool(bool on, QString* error)> setCalendarEnabled;
    // Why the calendar cannot be read at all, translated; empty when it can.
    // While it cannot, the switch shows off and, when it is stored on, says why.
    std::function<QString()> calendarMissing;
    // Frames a body as a card of the home window under `title`.
    std::function<QWidget*(const QString& title, QWidget* body)> card;
    QString shortVersion;
    QString buildVersion;
};

// The focus row's title: "ODAK SURESI <minutes> DK" for the level (clamped to 0-3),
// its words translated.
QString focusTitle(int focusLevel);
// The version line: "Zovaz Dock <short> (<build>)".
QString versionLine(const QString& shortVersion, const QString& buildVersion);
// The name the save button stores for a draft: cleaned, without leading and
// trailing spaces or tabs; empty when nothing is left.
QString savedCatName(const QString& draft);

// The settings tab: the name, partner, cat, sound and screen, behaviour and
// notification cards, the version line. Every row acts on its setting at once.
QWidget* buildSettingsTab(const SettingsTabContext& context);

} // namespace zovaz
