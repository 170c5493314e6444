/*
 * Finds the cat's last saved state, reads and writes it as JSON, and estimates how the needs have
 * changed since. loadStatSnapshot runs each candidate path through readSmallFile and
 * decodeStatSnapshot, skips those that fail, and keeps the snapshot with the latest savedAt.
 * projected then ages a snapshot to a given date. Times are seconds since 1970 in memory and UTC
 * text in the file, and failures come back as nullopt, without a reason.
 */
#include "widget/StatSnapshot.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace zovaz::widget {

namespace {

// Needs lost (gained, for a sleeping cat's energy) per hour of effective age.
constexpr double hungerPerHour = 12;
constexpr double hygienePerHour = 8;
constexpr double happinessPerHour = 5;
constexpr double energyPerHourAwake = 7;
constexpr double energyPerHourAsleep = 180;

// Time after a write counts in full for this long, then at a quarter, and at
// most this much of the later time is counted.
constexpr double fullRateSeconds = 300;
constexpr double slowRate = 0.25;
// At a quarter rate these six hours add 5400 seconds, so the effective age never passes 5700
// seconds. Hunger therefore loses at most 12 * 5700 / 3600 = 19 points, however old the file is.
constexpr double slowSecondsCounted = 21600;

// The file is a few hundred bytes; anything far larger is not ours.
constexpr qint64 largestStateFile = 64 * 1024;

QString xdgDir(const char* variable, const char* fallbackUnderHome) {
    QString base = qEnvironmentVariable(variable);
    // A relative path in the variable is treated as if it were unset.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QLatin1Char('/') + QString::fromLatin1(fallbackUnderHome);
    return base;
}

std::optional<double> finiteNumber(const QJsonObject& o, QLatin1StringView key) {
    const QJsonValue v = o.value(key);
    // Also catches a missing key, and a number written as a string such as "50".
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    if (!std::isfinite(d))
        return std::nullopt;
    return d;
}

std::optional<QByteArray> readSmallFile(const QString& path) {
    // Only a plain file: opening a pipe or a device could block or never end.
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > largestStateFile)
        return std::nullopt;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Asks for one byte above the limit, so a file that grew after the size check is noticed
    // instead of being cut short. Exactly 64 KiB is still accepted.
    QByteArray data = f.read(largestStateFile + 1);
    if (f.error() != QFileDevice::NoError || data.size() > largestStateFile)
        return std::nullopt;
    return data;
}

} // namespace

// Returns an aged copy. Project from the stored snapshot, not from an earlier projection: savedAt
// moves to `date`, so the full rate would start afresh. Ten minutes in one step count as 375
// seconds, in two steps of five minutes as 600.
StatSnapshot StatSnapshot::projected(double date) const {
    double elapsed = date - savedAt;
    if (!(elapsed >= 0)) // negative, or not a number
        elapsed = 0;
    else if (elapsed >= fullRateSeconds)
        elapsed = fullRateSeconds + slowRate * std::min(elapsed - fullRateSeconds, slowSecondsCounted);
    // One hour after a write, the effective age is 300 + 0.25 * 3300 = 1125 seconds, or 0.3125
    // hours, and hunger drops by 3.75.
    const double hours = elapsed / 3600;

    StatSnapshot p = *this;
    p.hunger = std::max(0.0, hunger - hungerPerHour * hours);
    p.hygiene = std::max(0.0, hygiene - hygienePerHour * hours);
    p.happiness = std::max(0.0, happiness - happinessPerHour * hours);
    // Sleep changes only the energy; the other needs fall at the same rate either way.
    p.energy = sleeping ? std::min(100.0, energy + energyPerHourAsleep * hours) : std::max(0.0, energy - energyPerHourAwake * hours);
    p.savedAt = date;
    return p;
}

std::optional<double> parseInternetDateTime(const QString& text) {
    static const QRegularExpression form(
        QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})(?:(Z)|([+-])(\d{2}):(\d{2}))$)"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    auto n = [&m](int i) { return m.capturedView(i).toInt(); };
    const QDate day(n(1), n(2), n(3));
    const QTime time(n(4), n(5), n(6));
    // The pattern checks only digits and layout; this refuses dates such as 30 February and hours
    // such as 25.
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    int offset = 0;
    // Group 7 is the Z. When it is empty, groups 8 to 10 hold the sign, hours and minutes of the
    // offset.
    if (m.capturedView(7).isEmpty()) {
        if (n(9) > 23 || n(10) > 59)
            return std::nullopt;
        offset = (n(9) * 60 + n(10)) * 60 * (m.capturedView(8) == QLatin1String("-") ? -1 : 1);
    }
    // The fields were read as if they were UTC, so the offset is subtracted: 12:00:00+03:00 has
    // offset 10800 and becomes 09:00:00 UTC.
    return double(QDateTime(day, time, Qt::UTC).toSecsSinceEpoch() - offset);
}

QString formatInternetDateTime(double secondsSince1970) {
    // Drops fractions of a second, which parseInternetDateTime would not accept. Floor also rounds
    // times before 1970 downwards.
    return QDateTime::fromSecsSinceEpoch(qint64(std::floor(secondsSince1970)), Qt::UTC).toString(Qt::ISODate);
}

std::optional<StatSnapshot> decodeStatSnapshot(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    const auto hunger = finiteNumber(o, QLatin1StringView("hunger"));
    const auto hygiene = finiteNumber(o, QLatin1StringView("hygiene"));
    const auto energy = finiteNumber(o, QLatin1StringView("energy"));
    const auto happiness = finiteNumber(o, QLatin1StringView("happiness"));
    const QJsonValue sleeping = o.value(QLatin1StringView("sleeping"));
    const QJsonValue savedAtText = o.value(QLatin1StringView("savedAt"));
    // One missing or mistyped field refuses the whole snapshot; no defaults are filled in.
    if (!hunger || !hygiene || !energy || !happiness || !sleeping.isBool() || !savedAtText.isString())
        return std::nullopt;
    const auto savedAt = parseInternetDateTime(savedAtText.toString());
    if (!savedAt)
        return std::nullopt;
    // The language is optional: a missing, non-string or unknown one becomes empty and the
    // snapshot is still good.
    QString language = o.value(QLatin1StringView("lang")).toString();
    static const QStringList known = {QStringLiteral("tr"), QStringLiteral("en"), QStringLiteral("es"),
                                      QStringLiteral("fr"), QStringLiteral("zh"), QStringLiteral("hi")};
    if (!known.contains(language))
        language.clear();
    return StatSnapshot{*hunger, *hygiene, *energy, *happiness, sleeping.toBool(), *savedAt, language};
}

QByteArray encodeStatSnapshot(const StatSnapshot& s) {
    QJsonObject o;
    o.insert(QLatin1StringView("hunger"), s.hunger);
    o.insert(QLatin1StringView("hygiene"), s.hygiene);
    o.insert(QLatin1StringView("energy"), s.energy);
    o.insert(QLatin1StringView("happiness"), s.happiness);
    o.insert(QLatin1StringView("sleeping"), s.sleeping);
    o.insert(QLatin1StringView("savedAt"), formatInternetDateTime(s.savedAt));
    // An empty language is left out, and decoding gives it back as empty.
    if (!s.language.isEmpty())
        o.insert(QLatin1StringView("lang"), s.language);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QString widgetDataFolder() { return xdgDir("XDG_DATA_HOME", ".local/share") + QStringLiteral("/zovaz-widget"); }

QList<StatCandidate> statCandidates() {
    return {
        {QStringLiteral("ortak"), xdgDir("XDG_STATE_HOME", ".local/state") + QStringLiteral("/zovaz/state.json")},
        {QStringLiteral("kutu"), widgetDataFolder() + QStringLiteral("/state.json")},
    };
}

std::optional<StatSnapshot> loadStatSnapshot(const QList<StatCandidate>& candidates) {
    std::optional<StatSnapshot> best;
    for (const StatCandidate& c : candidates) {
        const auto data = readSmallFile(c.path);
        if (!data)
            continue;
        const auto snapshot = decodeStatSnapshot(*data);
        if (!snapshot)
            continue;
        // Compares the time written in the file, not the file's own date. On a tie the earlier
        // candidate stays, so the order of the list matters.
        if (!best || snapshot->savedAt > best->savedAt)
            best = snapshot;
    }
    return best;
}

std::optional<StatSnapshot> loadStatSnapshot() { return loadStatSnapshot(statCandidates()); }

} // namespace zovaz::widget
