/*
 * Counts how long each application is in front, in all and for the current day, and ranks
 * applications by it. The constructor loads the stored tables, usageTick adds to them in memory,
 * and nothing is stored until saveUsage is called. The ranking methods read those same tables; the
 * ones that deal with Dock icons first bring both spellings of an id together.
 */
#include "app/life/UsageStats.h"

#include "app/profile/StoredValues.h"

#include "platform/core/Clock.h"
#include "platform/core/Defaults.h"
#include "platform/core/Random.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>

namespace zovaz {

namespace {
// `usage.today` means something only together with `usage.day`, which says what day it was counted
// on.
const QString kTotal = QStringLiteral("usage.total");
const QString kNames = QStringLiteral("usage.names");
const QString kToday = QStringLiteral("usage.today");
const QString kDay = QStringLiteral("usage.day");

// Seconds without input; from exactly 120 on, time no longer counts.
constexpr double kIdleLimit = 120;

// A stored table of numbers; none when any value is not a number or the
// entry is not a table. Nothing stored is an empty table.
std::optional<QHash<QString, double>> numberTable(const Defaults& d, const QString& key) {
    QHash<QString, double> out;
    // An entry that is there but cannot be decoded must not pass for an empty table, or it would
    // be overwritten without a copy.
    if (!d.contains(key) && d.undecodedEntry(key).isUndefined())
        return out;
    if (d.type(key) != Defaults::Type::Map)
        return std::nullopt;
    const QVariantMap m = d.map(key);
    for (auto it = m.cbegin(); it != m.cend(); ++it) {
        // Whole numbers are taken as well as fractions. A single value of another type rejects the
        // whole table, so no partial one is loaded.
        const auto t = it.value().typeId();
        if (t != QMetaType::Double && t != QMetaType::Int && t != QMetaType::LongLong)
            return std::nullopt;
        out.insert(it.key(), it.value().toDouble());
    }
    return out;
}

// The same rules as numberTable, for values that must be text.
std::optional<QHash<QString, QString>> textTable(const Defaults& d, const QString& key) {
    QHash<QString, QString> out;
    if (!d.contains(key) && d.undecodedEntry(key).isUndefined())
        return out;
    if (d.type(key) != Defaults::Type::Map)
        return std::nullopt;
    const QVariantMap m = d.map(key);
    for (auto it = m.cbegin(); it != m.cend(); ++it) {
        if (it.value().typeId() != QMetaType::QString)
            return std::nullopt;
        out.insert(it.key(), it.value().toString());
    }
    return out;
}

// What cannot be read is written over by the next save: a copy is kept aside.
template <class T>
T readOrSetAside(Defaults& d, const QString& key, std::optional<T> read) {
    // An empty table is a good reading and makes no copy; only nullopt does.
    if (read)
        return *read;
    setAsideStoredEntry(d, key);
    return {};
}

template <class T>
QVariantMap toMap(const QHash<QString, T>& h) {
    QVariantMap m;
    for (auto it = h.cbegin(); it != h.cend(); ++it)
        m.insert(it.key(), it.value());
    return m;
}

// The application an id names, whether or not it ends in ".desktop": the
// desktop tracks usage under desktop ids ("debian-xterm.desktop"), Dock
// icons name their entry without the suffix ("debian-xterm").
QString appKey(const QString& id) {
    static const QString suffix = QStringLiteral(".desktop");
    return id.endsWith(suffix) ? id.left(id.size() - suffix.size()) : id;
}

// Seconds by application, the two spellings of an id taken together.
QHash<QString, double> byApp(const QHash<QString, double>& table) {
    QHash<QString, double> out;
    // A missing key starts at 0: 600 s under "debian-xterm.desktop" and 300 s under "debian-xterm"
    // give 900 s under "debian-xterm".
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        out[appKey(it.key())] += it.value();
    return out;
}

// Sorted by seconds, most first (ties by id, for a stable order).
std::vector<std::pair<QString, double>> ranked(const QHash<QString, double>& table) {
    std::vector<std::pair<QString, double>> all(table.constKeyValueBegin(), table.constKeyValueEnd());
    std::sort(all.begin(), all.end(),
              [](const auto& a, const auto& b) { return a.second != b.second ? a.second > b.second : a.first < b.first; });
    return all;
}
} // namespace

UsageStats::UsageStats(Defaults* defaults, Clock* clock) : defaults_(defaults), clock_(clock) {
    // Stands when there are no defaults or no readable stored day.
    day_ = todayDate();
    if (!defaults_)
        return;
    Defaults& d = *defaults_;
    total_ = readOrSetAside(d, kTotal, numberTable(d, kTotal));
    names_ = readOrSetAside(d, kNames, textTable(d, kNames));
    if (d.type(kDay) == Defaults::Type::Text)
        day_ = d.text(kDay);
    else
        setAsideStoredEntry(d, kDay); // nothing when nothing is stored
    // Read even when its day is over, so an unreadable table is still set aside before a save
    // replaces it.
    const auto today = readOrSetAside(d, kToday, numberTable(d, kToday));
    // A table from another day is dropped here, while `day_` keeps the old date until the first
    // usageTick moves it on.
    if (day_ == todayDate())
        today_ = today;
}

UsageStats& UsageStats::shared() {
    static UsageStats instance(&Defaults::shared(), &SystemClock::shared());
    return instance;
}

QString UsageStats::todayDate() const {
    // Without a clock the day equals itself in every comparison, so today's table is never
    // cleared.
    if (!clock_)
        return day_;
    // The date is in local time, so the day changes at the user's midnight.
    return QDateTime::fromMSecsSinceEpoch(qint64(clock_->now() * 1000)).date().toString(QStringLiteral("yyyy-MM-dd"));
}

void UsageStats::usageTick(double seconds, DesktopActivity& desktop) {
    const QString date = todayDate();
    // Done before the early returns below, so a new day clears the table even while the user is
    // idle or nothing is in front. A 10 s tick that lands 3 s after midnight counts wholly for the
    // new day.
    if (date != day_) {
        day_ = date;
        today_.clear();
    }
    const auto front = desktop.frontmost();
    if (!front || front->id.isEmpty())
        return;
    if (front->id == desktop.ownID())
        return;
    if (desktop.idleSeconds() >= kIdleLimit)
        return;
    total_[front->id] += seconds;
    today_[front->id] += seconds;
    // Refreshed on each counted tick, so a changed name replaces the old one.
    names_[front->id] = front->name.isEmpty() ? front->id : front->name;
    if (changed)
        changed();
}

void UsageStats::saveUsage() {
    if (!defaults_)
        return;
    defaults_->setMap(kTotal, toMap(total_));
    defaults_->setMap(kNames, toMap(names_));
    defaults_->setMap(kToday, toMap(today_));
    defaults_->setText(kDay, day_);
}

// Adds time directly, without the day, front and idle checks of usageTick and without calling
// `changed`. A name already known is kept; a new application is named by its id.
void UsageStats::addSeconds(const QString& app, double seconds) {
    if (seconds <= 0)
        return;
    total_[app] += seconds;
    today_[app] += seconds;
    if (!names_.contains(app))
        names_.insert(app, app);
}

QString UsageStats::dockIconBundleID(const DockIcon& icon) {
    // On Linux an application's bundle is its desktop entry: its id is the
    // file's name without ".desktop".
    if (icon.url.isLocalFile()) {
        const QFileInfo file(icon.url.toLocalFile());
        // A link to an entry that no longer exists falls through to the title. completeBaseName
        // cuts only the last suffix: "a.b.desktop" gives "a.b".
        if (file.suffix() == QStringLiteral("desktop") && file.isFile())
            return file.completeBaseName();
    }
    return icon.title;
}

std::optional<DockIcon> UsageStats::favouriteDockIcon(const std::vector<DockIcon>& icons, Random& random) const {
    if (icons.empty())
        return std::nullopt;
    const QHash<QString, double> totals = byApp(total_);
    std::vector<double> weights;
    double sum = 0;
    for (const auto& icon : icons) {
        // Each icon weighs at least 1, so unused ones can be drawn too. Every half hour adds 1, up
        // to 10 hours: one hour gives 3, and the most is 21.
        weights.push_back(1.0 + std::min(totals.value(appKey(dockIconBundleID(icon)), 0), 36000.0) / 1800.0);
        sum += weights.back();
    }
    // The draw walks along the weights laid end to end. With weights 1 and 3 and a draw of 2.5,
    // the first leaves 1.5, which falls within the second.
    double r = random.randomInRange(0, sum);
    for (std::size_t i = 0; i < icons.size(); ++i) {
        if (r < weights[i])
            return icons[i];
        r -= weights[i];
    }
    // Reached when the draw equals the sum or rounding leaves a little over.
    return icons.back();
}

bool UsageStats::isTopApp(const DockIcon& icon) const {
    const QString id = appKey(dockIconBundleID(icon));
    // Ranked over all time, unlike topApps. An application with no recorded time is not in the
    // list, so it is never a top one.
    const auto all = ranked(byApp(total_));
    for (std::size_t i = 0; i < all.size() && i < 3; ++i)
        if (all[i].first == id)
            return true;
    return false;
}

std::vector<UsageStats::TopApp> UsageStats::topApps() const {
    // Ids stay as recorded here, because `names_` is keyed by them.
    const auto all = ranked(today_);
    std::vector<TopApp> top;
    // Minutes are cut, not rounded: 179 s shows as 2 and 59 s as 0.
    for (std::size_t i = 0; i < all.size() && i < 3; ++i)
        top.push_back({names_.value(all[i].first, all[i].first), int(all[i].second / 60)});
    return top;
}

} // namespace zovaz
