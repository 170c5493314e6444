#pragma once

#include "app/room/DecorMetrics.h"
#include "app/room/PlacedDecor.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <functional>
#include <optional>

namespace zovaz {

class Clock;
class Defaults;
class LoginItem;
struct Achievement;
struct Decor;

// The user's persisted profile: the cat's name, bones, options, chosen styles,
// possessions, the room and Dock decorations, counters and achievements.
//
// Every change is saved at once under the "profile." keys (app/profile/ProfileKeys.h)
// and announced by the one `changed()` signal. The application uses the one
// shared instance; tests make their own on an in-memory Defaults and a ManualClock.
// `balance` + `amount`, held between 0 and the largest representable balance.
qint64 addToBalance(qint64 balance, qint64 amount);

class Profile : public QObject {
    Q_OBJECT
public:
    // What the profile needs to know of the skin catalogue; the catalogue's
    // owner installs it with setSkinFacts(). Missing functions answer as for
    // an unknown skin (no kitten, nothing special, the id worn as given).
    struct SkinFacts {
        // The id of the skin actually worn for a chosen id: that id when the
        // catalogue has it, else the default cat's.
        std::function<QString(const QString& skinId)> resolve;
        // True for the ids of the kitten catalogue.
        std::function<bool(const QString& skinId)> isKitten;
        // True for skins with an extra animation or a season.
        std::function<bool(const QString& skinId)> isSpecial;
    };
    static void setSkinFacts(SkinFacts facts);
    static const SkinFacts& skinFacts();

    // Loads the profile from `defaults` (see load order in Profile.cpp).
    Profile(Defaults& defaults, const Clock& clock, LoginItem& loginItem, QObject* parent = nullptr);
    ~Profile() override;

    // The process-wide profile, created on first use on Defaults::shared(),
    // the system clock and LoginItem::shared().
    static Profile& shared();
    // Replaces the shared profile (tests, tools). Not owned.
    static void setShared(Profile* profile);

    // The longest name the name field takes, in letters (grapheme clusters);
    // a longer stored one is cut to it on load.
    static constexpr int maxNameLength = 10;

    // --- fields ---------------------------------------------------------
    const QString& name() const { return name_; }
    qint64 bones() const { return bones_; }
    int volume() const { return volume_; }
    bool introEnabled() const { return introEnabled_; }
    bool launchAtLogin() const { return launchAtLogin_; }
    bool backgroundOnly() const { return backgroundOnly_; }
    const QString& language() const { return language_; }
    const QString& skinID() const { return skinID_; }
    const QSet<QString>& owned() const { return owned_; }
    bool owns(const QString& itemId) const { return owned_.contains(itemId); }
    int bedStyle() const { return bedStyle_; }
    int carrierStyle() const { return carrierStyle_; }
    int roomID() const { return roomID_; }
    int houseStyle() const { return houseStyle_; }
    bool showHouse() const { return showHouse_; }
    double houseX() const { return houseX_; }
    double houseY() const { return houseY_; }
    const QList<PlacedDecor>& placed() const { return placed_; }
    const QStringList& dockDecor() const { return dockDecor_; }
    const QMap<QString, double>& dockDecorX() const { return dockDecorX_; }
    int tubStyle() const { return tubStyle_; }
    int bunnyStyle() const { return bunnyStyle_; }
    bool bunnyOn() const { return bunnyOn_; }
    const QMap<QString, qint64>& counters() const { return counters_; }
    // The counter's value; 0 when absent.
    qint64 counter(const QString& name) const { return counters_.value(name, 0); }
    // Changes whenever any counter may have: a reader that polls a counter
    // looks it up again only then.
    quint64 countersRevision() const { return countersRevision_; }
    const QSet<QString>& claimed() const { return claimed_; }
    const QString& lastDay() const { return lastDay_; }
    const QString& companionID() const { return companionID_; }
    bool notifyOn() const { return notifyOn_; }
    bool calendarOn() const { return calendarOn_; }
    bool weatherOn() const { return weatherOn_; }
    int focusLevel() const { return focusLevel_; }
    bool onboarded() const { return onboarded_; }

    // --- setters: each saves at once ---------------------------------------
    void setName(const QString& v);
    void setVolume(int v);
    void setIntroEnabled(bool v);
    void setSkinID(const QString& v);
    void setBedStyle(int v);
    void setCarrierStyle(int v);
    void setRoomID(int v);
    void setHouseStyle(int v);
    void setShowHouse(bool v);
    void setHousePosition(double x, double y);
    void setPlaced(const QList<PlacedDecor>& v);
    // The place of a Dock decoration along the Dock, 0 to 1.
    void setDockDecorFraction(const QString& decorId, double fraction);
    void setTubStyle(int v);
    void setBunnyStyle(int v);
    void setBunnyOn(bool v);
    void setCompanionID(const QString& v);
    void setNotifyOn(bool v);
    void setCalendarOn(bool v);
    void setWeatherOn(bool v);
    void setFocusLevel(int v);
    // Adds an owned item id ("bed.2", "acc.hat", "decor.bed0"...).
    void addOwned(const QString& itemId);
    // Sets a counter without looking at the achievements (decoration quantities).
    void setCounter(const QString& name, qint64 value);

    // Sets the flag and registers or unregisters the login item to match. When
    // that fails the flag goes back to what it was and the answer is false.
    bool setLaunchAtLogin(bool v);
    // Sets the flag, saves and hands it to the background-only handler.
    void setBackgroundOnly(bool v);
    // Keeps the raw value (also one that is no language) and switches the
    // texts to that language (the automatic choice for a value that is none).
    void setLanguage(const QString& raw);
    // Written to its own key at once.
    void setOnboarded(bool v);

    // Writes every stored field (not the language, the login item, onboarded).
    void save();
    // Registers or unregisters the login item to match launchAtLogin(); a
    // failure writes one log line and leaves the flag as the user set it.
    bool applyLaunchAtLogin();
    // Saves, then applies backgroundOnly() through the handler (the shell
    // hides the application from the taskbar while it is true).
    void applyBackgroundOnly();

    // Installed by the shell: applies the background-only option to the
    // application's windows. Called by applyBackgroundOnly().
    void setBackgroundOnlyHandler(std::function<void(bool backgroundOnly)> handler);
    // Installed by the shell: announces an earned achievement on the cat.
    // Called after the reward is booked and saved; replaces an earlier hook.
    void setAchievementHook(std::function<void(const Achievement&)> hook);

    // --- bones and possessions ------------------------------------------------
    // Pays `amount` when the balance allows; false (and nothing changes) when it
    // does not or the amount is negative.
    bool spendBones(qint64 amount);
    // Buys `itemId` once: true at once when already owned; false when the price
    // is negative or more than the balance; else charges and adds the item.
    bool buy(const QString& itemId, qint64 price);
    // Adds bones; the balance never goes below 0.
    void addBones(qint64 amount);
    // Pieces of a decoration owned: its "dq." counter when present, else 1
    // when "decor." + id is owned, else 0.
    qint64 decorOwnedCount(const Decor& decor) const;
    // Pieces not yet placed in the room, never below 0.
    qint64 decorAvailable(const Decor& decor) const;
    // Puts a decoration into the room on a free spot (autoPlaceDecor, footprints
    // from `metrics`), saves, raises the counter "placed" to the number of
    // placements and answers the new placement's id.
    QString placeDecor(const Decor& decor, const DecorMetricsFn& metrics);
    // The same for a placement already chosen (a card let go on a spot).
    QString placeDecor(const PlacedDecor& item);
    // Switches a decoration on or off the Dock.
    void toggleDockDecor(const QString& decorId);
    // The companion kitten's skin id: none when none is chosen, the id is no
    // kitten skin, or it is the cat's own skin.
    std::optional<QString> companionSkin() const;
    // The id of the skin the cat wears (an unknown chosen skin falls back).
    QString currentSkinID() const;
    // Hue rotation of the bed in degrees.
    double bedHue() const;
    // Bones added to every catch for the decorations on the Dock: 0 to 5.
    int dockDecorBonus() const;
    // Bones paid for a catch worth `base`.
    qint64 catchReward(qint64 base) const;

    // --- counters, daily streak, achievements (app/life/Achievements.cpp) -------
    // Adds n to a counter, saves and grants what it reached.
    void addToCounter(const QString& name, qint64 n = 1);
    // Raises a counter to `value` when that is higher; else does nothing at all.
    void raiseCounter(const QString& name, qint64 value);
    // Counts today (the local calendar day) into the daily streak.
    void touchStreak();
    // Grants every unclaimed achievement whose counter reached its goal.
    void checkAchievements();
    // Grants one achievement once: claims it, pays its bones, adds its unlocks,
    // then calls the achievement hook.
    void grantAchievement(const Achievement& achievement);

    // The zone whose calendar days the streak counts; the system's local time
    // when not set.
    void setTimeZone(const QTimeZone& zone) { zone_ = zone; }
    // The local calendar day of a time, "yyyy-MM-dd".
    QString dayOf(double secondsSince1970) const;

Q_SIGNALS:
    void changed();

private:
    void load();
    template <class T>
    void assign(T& field, const T& value) {
        field = value;
        save();
    }

    Defaults& d_;
    const Clock& clock_;
    LoginItem& loginItem_;
    std::optional<QTimeZone> zone_;
    std::function<void(bool)> backgroundOnlyHandler_;
    std::function<void(const Achievement&)> achievementHook_;

    QString name_ = QStringLiteral("ZOVAZ");
    qint64 bones_ = 0;
    int volume_ = 3;
    bool introEnabled_ = true;
    bool launchAtLogin_ = false;
    bool backgroundOnly_ = false;
    QString language_ = QStringLiteral("auto");
    QString skinID_ = QStringLiteral("zovaz");
    QSet<QString> owned_;
    int bedStyle_ = 0;
    int carrierStyle_ = 0;
    int roomID_ = 0;
    int houseStyle_ = 0;
    bool showHouse_ = true;
    double houseX_ = -1;
    double houseY_ = -1;
    QList<PlacedDecor> placed_;
    QStringList dockDecor_;
    QMap<QString, double> dockDecorX_;
    int tubStyle_ = 0;
    int bunnyStyle_ = 0;
    bool bunnyOn_ = true;
    QMap<QString, qint64> counters_;
    quint64 countersRevision_ = 0;
    // Every change of a counter goes through here, so the revision follows it.
    void putCounter(const QString& name, qint64 value) {
        counters_.insert(name, value);
        ++countersRevision_;
    }
    QSet<QString> claimed_;
    QString lastDay_;
    QString companionID_;
    bool notifyOn_ = true;
    bool calendarOn_ = false;
    bool weatherOn_ = true;
    int focusLevel_ = 1;
    bool onboarded_ = false;
};

} // namespace zovaz
