// The cat's side of the desktop's services: the network, music, a calendar
// event, the battery and an earned achievement.
#include "app/cat/CatBrain.h"
#include "app/localisation/L10n.h"

#include <QPointer>

#include <algorithm>

namespace zovaz {

namespace {
// What the cat says of the network and the battery holds only while they
// stay so: a change takes back what is still to be read of the state before.
const QString offlineText = QStringLiteral("INTERNET YOK?");
const QString onlineText = QStringLiteral("INTERNET GELDI");
const QString lowBatteryText = QStringLiteral("PIL AZ... HALSIZIM");
const QString chargingText = QStringLiteral("SARJ! YASASIN");
} // namespace

void CatBrain::reactToCalendarEvent() {
    if (focusMode || isHeld || intro->has_value())
        return;
    addEffect(QStringLiteral("🔔"), x, -art.skinScale(110), 40, 2, 36);
    say(QStringLiteral("HATIRLATMA!"), 5);
    if (canAct() || state == CatState::sleeping)
        setState(CatState::meowing, 3.5);
}

void CatBrain::reactToNetwork(bool isOnline) {
    if (isOnline != desktop.online)
        withdraw(isOnline ? offlineText : onlineText);
    if (now() - desktop.lifeStart < 3 || isOnline == desktop.online) {
        desktop.online = isOnline;
        return;
    }
    if (!isOnline) {
        addEffect(QStringLiteral("❓"), x, -art.skinScale(110), 40, 2.2, 36);
        say(offlineText, 4);
        if (canAct())
            setState(CatState::lookingAtIcon, 3);
    } else {
        happiness = std::min(happiness() + 2, 100.0);
        say(onlineText, 3);
        addEffect(QStringLiteral("📶"), x, -art.skinScale(110), 40, 1.6, 36);
    }
    desktop.online = isOnline;
}

void CatBrain::reactToMusic(bool playing) {
    desktop.musicPlaying = playing;
    if (!playing) {
        stopDJ();
        return;
    }
    addEffect(QStringLiteral("🎵"), x - 20, -art.skinScale(110), 45, 2, 36);
    addEffect(QStringLiteral("🎶"), x + 25, -art.skinScale(100), 50, 2.2, 36);
    if (!startDJ(false) && canAct())
        setState(CatState::dancing, 4);
}

void CatBrain::reactToNewTrack() {
    const double t = now();
    if (activity.djActive) {
        if (activity.djStage != 1)
            return;
        activity.djSwapUntil = t + 1;
        activity.djUntil = std::max(activity.djUntil, t + 90);
        addEffect(QStringLiteral("✨"), djProp() ? djProp()->x : x(), -70, 30, 1.2, 24);
        return;
    }
    if (desktop.musicPlaying) {
        activity.djCooldownUntil = Clock::distantPast;
        startDJ(false);
    }
}

void CatBrain::handlePower(int percent, bool onAC) {
    const bool low = percent < 11 && !onAC;
    if (low != desktop.lowBattery) {
        desktop.lowBattery = low;
        if (low)
            say(lowBatteryText, 4);
        else
            withdraw(lowBatteryText);
    }
    if (!onAC && desktop.wasPlugged.value_or(false))
        withdraw(chargingText);
    if (onAC && desktop.wasPlugged.has_value() && !*desktop.wasPlugged && now() - desktop.lifeStart > 3) {
        happiness = std::min(happiness() + 5, 100.0);
        addEffect(QStringLiteral("⚡️"), x, -art.skinScale(110), 40, 1.6, 36);
        addEffect(QStringLiteral("💖"), x + 20, -art.skinScale(105), 45, 1.6, 36);
        say(chargingText, 3);
        if (canAct())
            setState(CatState::dancing, 3);
    }
    desktop.wasPlugged = onAC;
}

void CatBrain::announceAchievement(const QString& title) {
    // What earned it is often still being said (the weather report the first
    // look at the weather earns): the announcement waits until that has been
    // read, and achievements earned together take turns.
    constexpr double shown = 5;
    const double t = now();
    const double at = std::max({t, play.bubbleUntil, play.announcedUntil});
    play.announcedUntil = at + shown;
    const auto announce = [this, title] {
        say(L10n::compose(QStringLiteral("BASARIM: %@"), {title}), shown);
        addEffect(QStringLiteral("🏆"), x, -art.skinScale(110), 45, 2, 36);
    };
    if (at <= t) {
        announce();
        return;
    }
    scheduler().after(at - t, [self = QPointer<CatBrain>(this), announce] {
        if (self)
            announce();
    });
}

} // namespace zovaz
