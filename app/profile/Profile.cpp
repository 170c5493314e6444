#include "app/profile/Profile.h"

#include "app/localisation/L10n.h"
#include "app/profile/ProfileKeys.h"
#include "app/profile/StoredValues.h"
#include "app/room/DecorCatalogue.h"
#include "platform/core/Clock.h"
#include "platform/core/Defaults.h"
#include "platform/core/LoginItem.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QTextBoundaryFinder>
#include <QtDebug>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zovaz {

namespace keys = profilekeys;

namespace {

Profile* gShared = nullptr;
Profile::SkinFacts gSkinFacts;

// --- reading stored values: each as the kind that save writes ---------------------

// A whole number held in a variant of a numeric type (a real without fraction
// counts; texts and flags do not).
std::optional<qint64> wholeNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong: return v.toLongLong();
    case QMetaType::ULongLong:
        if (v.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return v.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        if (!std::isfinite(d) || std::floor(d) != d || std::fabs(d) >= 9.2e18)
            return std::nullopt;
        return qint64(d);
    }
    default: return std::nullopt;
    }
}

std::optional<double> realNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        if (!std::isfinite(d))
            return std::nullopt;
        return d;
    }
    default: return std::nullopt;
    }
}

// Collections are read element by element: what decodes is kept. Each reader
// reports whether anything stored under the key could not be read.

QStringList readTextList(const Defaults& d, const QString& key, bool* lost) {
    *lost = false;
    if (d.type(key) == Defaults::Type::TextList)
        return d.textList(key);
    if (d.contains(key)) { // stored as some other kind
        *lost = true;
        return {};
    }
    const QJsonValue raw = d.undecodedEntry(key);
    if (raw.isUndefined())
        return {};
    *lost = true;
    QStringList out;
    const QJsonObject entry = raw.toObject();
    if (entry.size() == 1 && entry.contains(QLatin1StringView("list")))
        for (const QJsonValue& e : entry.value(QLatin1StringView("list")).toArray())
            if (e.isString())
                out << e.toString();
    return out;
}

template <class T, class Convert>
QMap<QString, T> readNumberMap(const Defaults& d, const QString& key, Convert convert, bool* lost) {
    *lost = false;
    QMap<QString, T> out;
    if (d.type(key) == Defaults::Type::Map) {
        const QVariantMap m = d.map(key);
        for (auto it = m.cbegin(); it != m.cend(); ++it) {
            if (auto v = convert(it.value()))
                out.insert(it.key(), *v);
            else
                *lost = true;
        }
    } else if (d.contains(key) || !d.undecodedEntry(key).isUndefined()) {
        *lost = true;
    }
    return out;
}

QList<PlacedDecor> readPlaced(const Defaults& d, const QString& key, bool* lost) {
    *lost = false;
    if (d.type(key) == Defaults::Type::Bytes) {
        int skipped = 0;
        QList<PlacedDecor> out = decodePlacedList(d.bytes(key), &skipped);
        *lost = skipped > 0;
        return out;
    }
    *lost = d.contains(key) || !d.undecodedEntry(key).isUndefined();
    return {};
}

template <typename T>
QVariantMap toVariantMap(const QMap<QString, T>& map) {
    QVariantMap out;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

// The first `count` letters of `text`: grapheme clusters, so a letter with its
// accents counts once and is never cut apart.
QString firstLetters(const QString& text, int count) {
    QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, text);
    for (int i = 0; i < count; ++i)
        if (letters.toNextBoundary() < 0)
            return text;
    return text.left(letters.position());
}

QStringList sorted(const QSet<QString>& set) {
    QStringList list(set.cbegin(), set.cend());
    list.sort();
    return list;
}

} // namespace

void Profile::setSkinFacts(SkinFacts facts) { gSkinFacts = std::move(facts); }
const Profile::SkinFacts& Profile::skinFacts() { return gSkinFacts; }

Profile::Profile(Defaults& defaults, const Clock& clock, LoginItem& loginItem, QObject* parent)
    : QObject(parent), d_(defaults), clock_(clock), loginItem_(loginItem) {
    load();
}

Profile::~Profile() {
    if (gShared == this)
        gShared = nullptr;
}

Profile& Profile::shared() {
    if (!gShared) {
        static Profile profile(Defaults::shared(), SystemClock::shared(), LoginItem::shared());
        gShared = &profile;
    }
    return *gShared;
}

void Profile::setShared(Profile* profile) { gShared = profile; }

void Profile::load() {
    // The language belongs to the localisation; a stored value that is no
    // language reads as the automatic choice.
    language_ = stored::text(d_, keys::language, QStringLiteral("auto"));
    if (!L10n::fromRawValue(language_))
        language_ = QStringLiteral("auto");

    // Onboarded: the stored flag. A profile from before the flag existed counts
    // as onboarded when it has a name. A first start stores false at once, so
    // quitting before the welcome is finished shows the welcome again.
    if (d_.type(keys::onboarded) == Defaults::Type::Bool) {
        onboarded_ = d_.boolValue(keys::onboarded);
    } else {
        setAsideStoredEntry(d_, keys::onboarded);
        onboarded_ = d_.contains(keys::name);
        d_.setBool(keys::onboarded, onboarded_);
    }

    name_ = stored::text(d_, keys::name, name_);
    if (const QString cut = firstLetters(name_, maxNameLength); cut != name_) {
        // Longer than the field takes (edited by hand): the whole one is kept aside.
        setAsideStoredEntry(d_, keys::name);
        name_ = cut;
    }
    bones_ = std::max<qint64>(0, stored::integer(d_, keys::bones, bones_));
    volume_ = stored::smallInteger(d_, keys::volume, volume_);
    introEnabled_ = stored::flag(d_, keys::intro, introEnabled_);
    backgroundOnly_ = stored::flag(d_, keys::backgroundOnly, backgroundOnly_);
    skinID_ = stored::text(d_, keys::skin, skinID_);
    bedStyle_ = stored::smallInteger(d_, keys::bed, bedStyle_);
    carrierStyle_ = stored::smallInteger(d_, keys::carrier, carrierStyle_);
    roomID_ = stored::smallInteger(d_, keys::room, roomID_);
    houseStyle_ = stored::smallInteger(d_, keys::house, houseStyle_);
    showHouse_ = stored::flag(d_, keys::showHouse, showHouse_);
    houseX_ = stored::real(d_, keys::houseX, houseX_);
    houseY_ = stored::real(d_, keys::houseY, houseY_);
    tubStyle_ = stored::smallInteger(d_, keys::tub, tubStyle_);
    bunnyStyle_ = stored::smallInteger(d_, keys::bunnyStyle, bunnyStyle_);
    bunnyOn_ = stored::flag(d_, keys::bunnyOn, bunnyOn_);
    lastDay_ = stored::text(d_, keys::lastDay, lastDay_);
    companionID_ = stored::text(d_, keys::companion, companionID_);
    notifyOn_ = stored::flag(d_, keys::notifyOn, notifyOn_);
    calendarOn_ = stored::flag(d_, keys::calendarOn, calendarOn_);
    weatherOn_ = stored::flag(d_, keys::weatherOn, weatherOn_);
    focusLevel_ = stored::smallInteger(d_, keys::focusLevel, focusLevel_);

    // The collections keep every element that reads. Whatever could not be read
    // is copied aside first, since the save below writes the key over.
    QStringList lostKeys;
    bool lost = false;
    const QStringList ownedList = readTextList(d_, keys::owned, &lost);
    if (lost)
        lostKeys << keys::owned;
    if (d_.type(keys::owned) == Defaults::Type::TextList || !ownedList.isEmpty())
        owned_ = QSet<QString>(ownedList.cbegin(), ownedList.cend());
    else
        owned_ = {QStringLiteral("bed.0"), QStringLiteral("carrier.0")};
    const QStringList claimedList = readTextList(d_, keys::claimed, &lost);
    if (lost)
        lostKeys << keys::claimed;
    claimed_ = QSet<QString>(claimedList.cbegin(), claimedList.cend());
    dockDecor_ = readTextList(d_, keys::dockDecor, &lost);
    if (lost)
        lostKeys << keys::dockDecor;
    dockDecorX_ = readNumberMap<double>(d_, keys::dockDecorX, realNumber, &lost);
    if (lost)
        lostKeys << keys::dockDecorX;
    counters_ = readNumberMap<qint64>(d_, keys::counters, wholeNumber, &lost);
    ++countersRevision_;
    if (lost)
        lostKeys << keys::counters;
    placed_ = readPlaced(d_, keys::placed, &lost);
    if (lost)
        lostKeys << keys::placed;
    for (const QString& key : lostKeys)
        setAsideStoredEntry(d_, key);

    launchAtLogin_ = loginItem_.isEnabled();

    // The first style of each family is always owned, and so are the starter
    // decorations.
    for (const char* id : {"bed.0", "carrier.0", "room.0", "tub.0"})
        owned_.insert(QString::fromLatin1(id));
    for (const QString& id : starterDecorIDs())
        owned_.insert(QStringLiteral("decor.") + id);

    // A chosen style of a family that is sold is one the user owns; any other
    // choice (edited by hand) is set aside and the first style, always owned,
    // is used.
    const struct {
        int& field;
        const QString& key;
        const char* prefix;
    } sold[] = {
        {bedStyle_, keys::bed, "bed."},
        {carrierStyle_, keys::carrier, "carrier."},
        {roomID_, keys::room, "room."},
        {tubStyle_, keys::tub, "tub."},
    };
    for (const auto& family : sold) {
        if (owned_.contains(QLatin1StringView(family.prefix) + QString::number(family.field)))
            continue;
        // A number stored as the field reads it is set aside here; any other
        // (a fraction, a text) was set aside as it was read.
        const auto type = d_.type(family.key);
        if ((type == Defaults::Type::Integer || type == Defaults::Type::Real) && d_.real(family.key) == double(family.field))
            setAsideStoredEntry(d_, family.key);
        family.field = 0;
    }
    save();

    // On the very first start the application registers itself to start at login.
    if (!d_.contains(keys::loginInit) && d_.undecodedEntry(keys::loginInit).isUndefined()) {
        d_.setBool(keys::loginInit, true);
        launchAtLogin_ = true;
        applyLaunchAtLogin();
    }
}

void Profile::save() {
    d_.setText(keys::name, name_);
    d_.setInteger(keys::bones, bones_);
    d_.setInteger(keys::volume, volume_);
    d_.setBool(keys::intro, introEnabled_);
    d_.setText(keys::skin, skinID_);
    d_.setTextList(keys::owned, sorted(owned_));
    d_.setInteger(keys::bed, bedStyle_);
    d_.setInteger(keys::carrier, carrierStyle_);
    d_.setInteger(keys::room, roomID_);
    d_.setInteger(keys::house, houseStyle_);
    d_.setBool(keys::showHouse, showHouse_);
    d_.setBool(keys::backgroundOnly, backgroundOnly_);
    d_.setReal(keys::houseX, houseX_);
    d_.setReal(keys::houseY, houseY_);
    d_.setTextList(keys::dockDecor, dockDecor_);
    d_.setMap(keys::dockDecorX, toVariantMap(dockDecorX_));
    d_.setInteger(keys::tub, tubStyle_);
    d_.setInteger(keys::bunnyStyle, bunnyStyle_);
    d_.setBool(keys::bunnyOn, bunnyOn_);
    d_.setMap(keys::counters, toVariantMap(counters_));
    d_.setTextList(keys::claimed, sorted(claimed_));
    d_.setText(keys::lastDay, lastDay_);
    d_.setBool(keys::weatherOn, weatherOn_);
    d_.setText(keys::companion, companionID_);
    d_.setBool(keys::notifyOn, notifyOn_);
    d_.setBool(keys::calendarOn, calendarOn_);
    d_.setInteger(keys::focusLevel, focusLevel_);
    d_.setBytes(keys::placed, encodePlacedList(placed_));
    Q_EMIT changed();
}

bool Profile::applyLaunchAtLogin() {
    QString error;
    if (loginItem_.setEnabled(launchAtLogin_, &error))
        return true;
    qWarning().noquote() << QStringLiteral("Zovozer: giriş öğesi ayarlanamadı: ") + error;
    return false;
}

void Profile::applyBackgroundOnly() {
    save();
    if (backgroundOnlyHandler_)
        backgroundOnlyHandler_(backgroundOnly_);
}

void Profile::setBackgroundOnlyHandler(std::function<void(bool)> handler) { backgroundOnlyHandler_ = std::move(handler); }

void Profile::setAchievementHook(std::function<void(const Achievement&)> hook) { achievementHook_ = std::move(hook); }

void Profile::setName(const QString& v) { assign(name_, v); }
void Profile::setVolume(int v) { assign(volume_, v); }
void Profile::setIntroEnabled(bool v) { assign(introEnabled_, v); }
void Profile::setSkinID(const QString& v) { assign(skinID_, v); }
void Profile::setBedStyle(int v) { assign(bedStyle_, v); }
void Profile::setCarrierStyle(int v) { assign(carrierStyle_, v); }
void Profile::setRoomID(int v) { assign(roomID_, v); }
void Profile::setHouseStyle(int v) { assign(houseStyle_, v); }
void Profile::setShowHouse(bool v) { assign(showHouse_, v); }
void Profile::setTubStyle(int v) { assign(tubStyle_, v); }
void Profile::setBunnyStyle(int v) { assign(bunnyStyle_, v); }
void Profile::setBunnyOn(bool v) { assign(bunnyOn_, v); }
void Profile::setCompanionID(const QString& v) { assign(companionID_, v); }
void Profile::setNotifyOn(bool v) { assign(notifyOn_, v); }
void Profile::setCalendarOn(bool v) { assign(calendarOn_, v); }
void Profile::setWeatherOn(bool v) { assign(weatherOn_, v); }
void Profile::setFocusLevel(int v) { assign(focusLevel_, v); }
void Profile::setPlaced(const QList<PlacedDecor>& v) { assign(placed_, v); }

void Profile::setHousePosition(double x, double y) {
    houseX_ = x;
    houseY_ = y;
    save();
}

void Profile::setDockDecorFraction(const QString& decorId, double fraction) {
    if (!std::isfinite(fraction))
        return;
    dockDecorX_.insert(decorId, std::clamp(fraction, 0.0, 1.0));
    save();
}

void Profile::addOwned(const QString& itemId) {
    owned_.insert(itemId);
    save();
}

void Profile::setCounter(const QString& name, qint64 value) {
    putCounter(name, value);
    save();
}

bool Profile::setLaunchAtLogin(bool v) {
    const bool before = launchAtLogin_;
    launchAtLogin_ = v;
    const bool ok = applyLaunchAtLogin();
    // A switch that did not take would show a setting that does nothing.
    if (!ok)
        launchAtLogin_ = before;
    Q_EMIT changed();
    return ok;
}

void Profile::setBackgroundOnly(bool v) {
    backgroundOnly_ = v;
    applyBackgroundOnly();
}

void Profile::setLanguage(const QString& raw) {
    language_ = raw;
    // The language is in force before anyone hears of the change and draws again.
    L10n::setLanguage(L10n::fromRawValue(raw).value_or(L10n::Lang::automatic));
    Q_EMIT changed();
}

void Profile::setOnboarded(bool v) {
    onboarded_ = v;
    d_.setBool(keys::onboarded, v);
    Q_EMIT changed();
}

QString Profile::dayOf(double secondsSince1970) const {
    const QDateTime utc = QDateTime::fromMSecsSinceEpoch(qint64(std::floor(secondsSince1970 * 1000.0)), QTimeZone::utc());
    const QDate day = zone_ ? utc.toTimeZone(*zone_).date() : utc.toLocalTime().date();
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace zovaz
