// The side activities' scheduler: which activity ticks run, the ambient
// glyphs (dreams, paw prints, sulking), and when a new event starts. Also the
// end of a focus period and the weather visit.
#include "app/activities/ActivityRules.h"
#include "app/cat/CatBrain.h"
#include "app/model/LocalTime.h"

#include "app/localisation/L10n.h"
#include "app/profile/Extras.h"
#include "app/profile/Profile.h"
#include "app/room/HouseState.h"
#include "platform/core/Defaults.h"
#include "platform/core/Random.h"

#include <QDateTime>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace zovaz {

namespace {

// The desktop id of an icon's application (its desktop entry's name without
// ".desktop"); none without one.
std::optional<QString> desktopIdOf(const DockIcon& icon) {
    if (!icon.url.isLocalFile())
        return std::nullopt;
    const QFileInfo file(icon.url.toLocalFile());
    if (file.suffix() != QStringLiteral("desktop") || !file.isFile())
        return std::nullopt;
    return file.completeBaseName();
}

} // namespace

QStringList seasonalActKinds(int month) {
    switch (month) {
    case 12:
    case 1:
    case 2: return {QStringLiteral("snowman"), QStringLiteral("snowball")};
    case 3:
    case 4:
    case 5: return {QStringLiteral("flower")};
    case 6:
    case 7:
    case 8: return {QStringLiteral("icecream"), QStringLiteral("sunbathe")};
    default: return {}; // autumn has the leaf pile instead
    }
}

QStringList seasonalActKinds(double now) { return seasonalActKinds(localTimeAt(now).date().month()); }

bool CatBrain::canAct() const {
    if (focusMode || carrierMode || isHeld)
        return false;
    if (intro->has_value() || toy != ToyMode::none)
        return false;
    if (mouse->has_value() || ball->has_value() || bunny->has_value())
        return false;
    if (house_.catInside() || rest.idleSleeping)
        return false;
    // While it hides (a game, or a chime's hide) nothing of its own starts.
    if (isHiding())
        return false;
    return isIdleOrWalking();
}

// ---- the scheduler ----------------------------------------------------------------

void CatBrain::extrasTick(double t) {
    // 1. the step, at most 0.2 s and never negative (handed to the guests' tick)
    const double dt = std::min(std::max(t - activity.lastExtras, 0.0), 0.2);
    activity.lastExtras = t;

    // 2. a pet or a meal cures the sulks (the counters are looked up again
    // only when one of them may have changed)
    const quint64 countersNow = profile().countersRevision();
    const qint64 pets = countersNow == activity.countersSeen ? activity.lastPets : profile().counter(QStringLiteral("pets"));
    const qint64 feeds = countersNow == activity.countersSeen ? activity.lastFeeds : profile().counter(QStringLiteral("feeds"));
    activity.countersSeen = countersNow;
    if (pets != activity.lastPets || feeds != activity.lastFeeds) {
        activity.lastPets = pets;
        activity.lastFeeds = feeds;
        if (activity.moody) {
            activity.moody = false;
            reply(QStringLiteral("DAHA IYIYIM!"), 3); // to the pet or the meal
            addEffect(QStringLiteral("😌"), x, -art.skinScale(110), 40, 1.6, 30);
        }
    }

    // 3. the running activities, in this order: hide-and-seek, guest, hobby,
    // DJ, cuckoo, clipboard clip, leaf pile, seasonal act.
    updateHideAndSeek(t);
    updateGuest(t, dt);
    updateHobby(t);
    updateDJ(t);
    updateCuckoo(t);
    updateClipboard(t);
    updateLeafPile(t);
    updateSeasonalAct(t);

    // 4. the app role, with both its switch and small scenes on; switched
    // off, a running role ends
    if (extras().rolesOn() && extras().scenesOn())
        updateRole(t);
    else if (!apps.activeRole.isEmpty())
        endRole(t, false);

    // 5. the rest only with small scenes on, and not before the cat has come
    // onto the Dock (its entry jump still to come or under way), in focus or
    // in the carrier
    if (!extras().scenesOn() || introPending || intro->has_value() || focusMode || carrierMode)
        return;

    // 6. dreams over the sleeping cat
    if (state == CatState::sleeping && !house_.catInside() && t >= schedule.nextDreamAt) {
        schedule.nextDreamAt = t + random().uniform(7, 11);
        static const char* const items[] = {"🐟", "🐭", "🧶", "🐦", "⭐", "🦋"};
        QString item = QString::fromUtf8(items[random().integer(0, 5)]);
        if (random().chance(0.2) && !dock.dockIcons.empty()) {
            const DockIcon& icon = dock.dockIcons[std::size_t(random().integer(0, qint64(dock.dockIcons.size()) - 1))];
            item = icon.title.toUpper().left(8);
        }
        const double ahead = facingRight ? 24 : -24;
        addEffect(QStringLiteral("💭|") + item, x + ahead, -art.skinScale(92), 26, 3.4, 24);
    }

    // 7. paw prints in wet weather
    if (state == CatState::walking && desktop.weatherInfo &&
        (desktop.weatherInfo->kind == WeatherInfo::Kind::rain || desktop.weatherInfo->kind == WeatherInfo::Kind::snow ||
         desktop.weatherInfo->kind == WeatherInfo::Kind::storm) &&
        t - activity.lastFoot > 0.5) {
        activity.lastFoot = t;
        addEffect(QStringLiteral("🐾"), x + (facingRight ? -14 : 14), -4, 0, 3.5, 14);
    }

    // 8. the sulking face
    if (activity.moody && t >= activity.nextMoodFX) {
        activity.nextMoodFX = t + 25;
        addEffect(QStringLiteral("😿"), x, -art.skinScale(110), 30, 2, 28);
    }

    // 9. at most one new event, for a free and idle cat
    if (!canAct() || !isIdleState(state))
        return;
    const QDateTime local = localTimeAt(t);

    // a. the cuckoo chime, on the full hour from 08:00
    if (extras().cuckooOn() && !cuckoo->has_value() && !activity.djActive) {
        const int hour = local.time().hour();
        if (local.time().minute() == 0 && hour >= 8 && hour != activity.lastChimeHour) {
            activity.lastChimeHour = hour;
            startCuckoo(hour, t, false);
            return;
        }
    }

    // b. the birthday, checked once a minute
    if (t - activity.lastBirthdayCheck > 60) {
        activity.lastBirthdayCheck = t;
        const QDate day = local.date();
        const QString yearKey = QStringLiteral("x.bdayYear");
        if (extras().birthMonth() != 0 && extras().birthMonth() == day.month() && extras().birthDay() == day.day() &&
            extras().store().integer(yearKey, 0) != day.year()) {
            extras().store().setInteger(yearKey, day.year());
            const double ahead = facingRight ? 40 : -40;
            addEffect(QStringLiteral("🎂"), x + ahead, -34, 0, 10, 40);
            static const char* const confetti[] = {"🎉", "🎊", "✨", "🎉", "🎊", "✨"};
            for (int i = 0; i < 6; ++i)
                addEffect(QString::fromUtf8(confetti[i]), x - 78 + 26 * i, -70, 70, 2.4, 26);
            say(QStringLiteral("DOGUM GUNUN KUTLU OLSUN!"), 7);
            profile().addBones(25);
            setState(CatState::dancing, 6);
            captureRareMoment(QStringLiteral("DOGUM GUNUNU KUTLUYOR"));
            return;
        }
    }

    // c. a hobby or a seasonal scene
    if (t >= schedule.nextHobbyAt && !activity.hobby && !activity.djActive && apps.activeRole.isEmpty() && !apps.clip && !activity.leafy &&
        !activity.act) {
        schedule.nextHobbyAt = t + random().uniform(300, 600);
        const int month = local.date().month();
        if (extras().seasonOn() && month >= 9 && month <= 11 && random().chance(0.5)) {
            startLeafPile(t);
        } else if (const QStringList kinds = seasonalActKinds(month); extras().seasonOn() && random().chance(0.5) && !kinds.isEmpty()) {
            startSeasonalAct(kinds[random().integer(0, kinds.size() - 1)], t);
        } else {
            startHobby(t, 0, true);
        }
        return;
    }

    // d. a small illness
    if (t >= schedule.nextSickAt && !extras().relaxed()) {
        schedule.nextSickAt = t + random().uniform(900, 1800);
        switch (random().integer(0, 2)) {
        case 0:
            addEffect(QStringLiteral("🤧"), x, -art.skinScale(110), 30, 1.6, 30);
            say(QStringLiteral("HAPSIU!"), 2);
            setState(CatState::meowing, 1.5);
            break;
        case 1:
            addEffect(QStringLiteral("😷"), x, -art.skinScale(110), 30, 2.2, 30);
            say(QStringLiteral("OKS..."), 2.5);
            setState(CatState::sitting, 2.5);
            break;
        default:
            activity.moody = true;
            activity.nextMoodFX = t + 25;
            addEffect(QStringLiteral("😿"), x, -art.skinScale(110), 30, 2, 28);
            say(QStringLiteral("BUGUN KEYIFSIZIM..."), 4);
            break;
        }
        return;
    }

    // e. a weather scene
    if (t >= schedule.nextSceneAt && desktop.weatherInfo) {
        schedule.nextSceneAt = t + random().uniform(420, 900);
        switch (desktop.weatherInfo->kind) {
        case WeatherInfo::Kind::clear:
            if (desktop.weatherInfo->temp >= 28) {
                addEffect(QStringLiteral("🥵"), x, -art.skinScale(110), 20, 3, 28);
                say(QStringLiteral("COK SICAK..."), 4);
                setState(CatState::lying, 9);
                return;
            }
            break;
        case WeatherInfo::Kind::rain:
        case WeatherInfo::Kind::storm: {
            addEffect(QStringLiteral("☂️"), x, -art.skinScale(100), 0, 9, 38);
            const double ahead = facingRight ? 36 : -36;
            addEffect(QStringLiteral("🌧️"), x + ahead, -art.skinScale(130), 0, 9, 26);
            setState(CatState::sitting, 9);
            return;
        }
        case WeatherInfo::Kind::snow:
            addEffect(QStringLiteral("❄️"), x, -art.skinScale(110), 30, 2.4, 24);
            startHobby(t, 4, false); // the cat builds a snowman
            return;
        default: break;
        }
    }

    // f. a guest
    if (!guest->has_value() && t >= schedule.nextGuestAt) {
        schedule.nextGuestAt = t + random().uniform(420, 900);
        spawnGuest(t);
        return;
    }

    // g. hide-and-seek behind a Dock icon (not while a chime runs: it stays due)
    if (t >= schedule.nextHideAt && !dock.dockIcons.empty() && !guest->has_value() && !cuckoo->has_value()) {
        schedule.nextHideAt = t + random().uniform(1500, 3000);
        const DockIcon icon = dock.dockIcons[std::size_t(random().integer(0, qint64(dock.dockIcons.size()) - 1))];
        startHideAndSeek(icon, t);
        return;
    }
}

// ---- focus ------------------------------------------------------------------------

void CatBrain::finishFocusSession() {
    const qint64 reward = std::max<qint64>(2, care.focusRunMinutes / 8);
    focusEndsAt = std::nullopt;
    setFocusMode(false);
    profile().addBones(reward);
    profile().save();
    profile().addToCounter(QStringLiteral("focus"), 1);
    addEffect(QStringLiteral("🐟"), x, -art.skinScale(105), 55, 1.8, 30);
    addEffect(QStringLiteral("+") + QString::number(reward) + QStringLiteral(" 🐟"), x + 30, -75, 45, 2.2, 24);
    happiness = std::min(100.0, happiness + 10);
    say(L10n::compose(QStringLiteral("%@ +%@"), {QStringLiteral("ODAK BITTI!"), L10n::verbatim(QString::number(reward))}), 5);
    setState(CatState::dancing, 3);
}

// ---- the weather visit ------------------------------------------------------------

void CatBrain::scheduleWeatherVisit(bool) {
    if (focusMode || carrierMode || isHeld || intro->has_value())
        return;
    schedule.nextWeatherAt = now() + random().uniform(5400, 9000);
    if (!hooks.weatherFetch)
        return;
    // The answer may come on any thread: it is handed to the cat's own, and
    // dropped when the cat is gone.
    QPointer<CatBrain> self(this);
    hooks.weatherFetch([self](std::optional<WeatherInfo> info) {
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, info] {
                if (self)
                    self->handleWeatherResult(info);
            },
            Qt::QueuedConnection);
    });
}

void CatBrain::handleWeatherResult(std::optional<WeatherInfo> info) {
    if (!info)
        return;
    desktop.weatherInfo = *info;
    publishChange(); // the weather scenes wait for a report
    if (!canAct())
        return;
    if (const auto icon = weatherDockIcon()) {
        icons.targetIconID = icon->id;
        desktop.weatherVisit = true;
        setState(CatState::goingToIcon, 0);
    } else {
        reactToWeather();
    }
}

std::optional<DockIcon> CatBrain::weatherDockIcon() const {
    for (const DockIcon& icon : dock.dockIcons) {
        const QString title = icon.title.toLower();
        const auto id = desktopIdOf(icon);
        if ((id && weatherAppIds().contains(*id)) || title == QStringLiteral("weather") || title == QStringLiteral("hava durumu") ||
            title.startsWith(QStringLiteral("hava dur")))
            return icon;
    }
    for (const QStringList* table : {&browserAppIds(), &assistantAppIds()})
        for (const QString& wanted : *table)
            for (const DockIcon& icon : dock.dockIcons)
                if (desktopIdOf(icon) == wanted)
                    return icon;
    return std::nullopt;
}

// ---- tables -----------------------------------------------------------------------

const QStringList& weatherAppIds() {
    static const QStringList ids{QStringLiteral("com.apple.weather"), QStringLiteral("org.gnome.Weather")};
    return ids;
}

const QStringList& clockAppIds() {
    static const QStringList ids{QStringLiteral("com.apple.clock"), QStringLiteral("org.gnome.clocks")};
    return ids;
}

const QStringList& browserAppIds() {
    // The first eight as other desktops name them, then the desktop ids the
    // same browsers have on Linux.
    static const QStringList ids{QStringLiteral("com.apple.Safari"),
                                 QStringLiteral("com.google.Chrome"),
                                 QStringLiteral("org.mozilla.firefox"),
                                 QStringLiteral("company.thebrowser.Browser"),
                                 QStringLiteral("com.microsoft.edgemac"),
                                 QStringLiteral("com.brave.Browser"),
                                 QStringLiteral("com.operasoftware.Opera"),
                                 QStringLiteral("com.vivaldi.Vivaldi"),
                                 QStringLiteral("firefox"),
                                 QStringLiteral("firefox-esr"),
                                 QStringLiteral("google-chrome"),
                                 QStringLiteral("chromium"),
                                 QStringLiteral("org.chromium.Chromium"),
                                 QStringLiteral("microsoft-edge"),
                                 QStringLiteral("brave-browser"),
                                 QStringLiteral("opera"),
                                 QStringLiteral("vivaldi-stable"),
                                 QStringLiteral("org.gnome.Epiphany")};
    return ids;
}

const QStringList& assistantAppIds() {
    static const QStringList ids{QStringLiteral("com.anthropic.claudefordesktop"), QStringLiteral("com.openai.chat"),
                                 QStringLiteral("ai.perplexity.mac")};
    return ids;
}

} // namespace zovaz
