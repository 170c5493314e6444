#include "app/profile/StoredValues.h"

#include "app/profile/ProfileKeys.h"
#include "platform/core/Defaults.h"

#include <QJsonObject>
#include <QJsonValue>

#include <cmath>
#include <limits>
#include <optional>

namespace zovaz {

namespace {

bool storedAtAll(const Defaults& d, const QString& key) { return d.contains(key) || !d.undecodedEntry(key).isUndefined(); }

// The number a stored value of another kind stands for, if any: a real, or a
// text that reads as a number, held directly or in an entry that could not be
// decoded (e.g. {"int": "12"}); an entry of two kinds stands for none.
std::optional<double> numberIn(const Defaults& d, const QString& key) {
    auto fromText = [](const QString& s) -> std::optional<double> {
        bool ok = false;
        const double v = s.trimmed().toDouble(&ok);
        return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
    };
    if (const auto t = d.type(key)) {
        switch (*t) {
        case Defaults::Type::Real:
        case Defaults::Type::Integer: {
            const double v = d.real(key);
            return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
        }
        case Defaults::Type::Text: return fromText(d.text(key));
        default: return std::nullopt;
        }
    }
    const QJsonObject entry = d.undecodedEntry(key).toObject();
    if (entry.size() != 1)
        return std::nullopt;
    const QJsonValue v = entry.begin().value();
    if (v.isDouble())
        return std::isfinite(v.toDouble()) ? std::optional<double>(v.toDouble()) : std::nullopt;
    if (v.isString())
        return fromText(v.toString());
    return std::nullopt;
}

// A whole number near `v`, when one fits in 64 bits.
std::optional<qint64> nearestWhole(double v) {
    const double r = std::round(v);
    if (!std::isfinite(r) || std::fabs(r) >= 9.2e18)
        return std::nullopt;
    return qint64(r);
}

} // namespace

QString setAsideStoredEntry(Defaults& d, const QString& key) {
    if (!storedAtAll(d, key))
        return {};
    const QString base = profilekeys::setAsidePrefix + key.mid(key.indexOf(u'.') + 1);
    QString aside = base;
    for (int n = 2; storedAtAll(d, aside); ++n)
        aside = base + u'.' + QString::number(n);
    d.copyEntry(key, aside);
    return aside;
}

namespace {

// The whole number stored under `key` within [lo, hi]; what is stored as
// another kind, or out of range, is set aside and read as the nearest whole
// number in range there is, if any.
std::optional<qint64> wholeIn(Defaults& d, const QString& key, qint64 lo, qint64 hi) {
    const auto t = d.type(key);
    if (t == Defaults::Type::Integer && d.integer(key) >= lo && d.integer(key) <= hi)
        return d.integer(key);
    if (!storedAtAll(d, key))
        return std::nullopt;
    const auto number = numberIn(d, key);
    auto whole = number ? nearestWhole(*number) : std::nullopt;
    if (whole && (*whole < lo || *whole > hi))
        whole.reset();
    // A real without a fraction is the same number: nothing to set aside.
    if (t == Defaults::Type::Real && whole && double(*whole) == *number)
        return whole;
    setAsideStoredEntry(d, key);
    return whole;
}

} // namespace

namespace stored {

QString text(Defaults& d, const QString& key, const QString& fallback) {
    if (d.type(key) == Defaults::Type::Text)
        return d.text(key);
    setAsideStoredEntry(d, key);
    return fallback;
}

bool flag(Defaults& d, const QString& key, bool fallback) {
    if (d.type(key) == Defaults::Type::Bool)
        return d.boolValue(key);
    setAsideStoredEntry(d, key);
    return fallback;
}

qint64 integer(Defaults& d, const QString& key, qint64 fallback) {
    return wholeIn(d, key, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()).value_or(fallback);
}

int smallInteger(Defaults& d, const QString& key, int fallback) {
    return int(wholeIn(d, key, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()).value_or(fallback));
}

double real(Defaults& d, const QString& key, double fallback) {
    const auto t = d.type(key);
    if (t == Defaults::Type::Real || t == Defaults::Type::Integer) {
        const double v = d.real(key);
        if (std::isfinite(v))
            return v;
    }
    if (!storedAtAll(d, key))
        return fallback;
    const auto number = numberIn(d, key);
    setAsideStoredEntry(d, key);
    return number.value_or(fallback);
}

} // namespace stored

} // namespace zovaz
