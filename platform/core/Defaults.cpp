/*
 * Holds typed values in memory and mirrors them to a JSON file. load() sorts the file's entries
 * into values_, which decoded, and undecodable_, which did not; encode() joins the two again, so a
 * key belongs in one of them at a time. A change sets dirty_ and goes through scheduleWrite() and
 * writeWhenDue() to flush(), which alone writes the store's file. The queued step needs a running
 * event loop; a direct flush() does not. An empty path_ or a cleared writable_ keeps the store in
 * memory.
 */
#include "platform/core/Defaults.h"

#include "platform/core/Clock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <QtDebug>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace zovaz {

namespace {

struct TypeName {
    Defaults::Type type;
    QLatin1StringView name;
};
// These names are part of the file format: encode() writes them and load() looks them up. Renaming
// one turns the entries already stored under it into undecodable ones, and a new Type needs a row
// here to be read back.
constexpr TypeName kTypeNames[] = {
    {Defaults::Type::Bool, QLatin1StringView("bool")},   {Defaults::Type::Integer, QLatin1StringView("int")},
    {Defaults::Type::Real, QLatin1StringView("real")},   {Defaults::Type::Text, QLatin1StringView("text")},
    {Defaults::Type::Bytes, QLatin1StringView("bytes")}, {Defaults::Type::TextList, QLatin1StringView("list")},
    {Defaults::Type::Map, QLatin1StringView("map")},
};

QLatin1StringView nameOf(Defaults::Type t) {
    for (const auto& n : kTypeNames)
        if (n.type == t)
            return n.name;
    return {};
}

QJsonValue encodeValue(Defaults::Type t, const QVariant& v) {
    switch (t) {
    case Defaults::Type::Bool: return v.toBool();
    // Passed on as a 64-bit integer, not a double, so that values beyond 2^53 keep all their
    // digits.
    case Defaults::Type::Integer: return v.toLongLong();
    case Defaults::Type::Real: {
        const double d = v.toDouble();
        // JSON has no NaN or infinity; keep them readable rather than lose the entry.
        if (std::isnan(d))
            return QStringLiteral("nan");
        if (std::isinf(d))
            return d > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
        return d;
    }
    case Defaults::Type::Text: return v.toString();
    // A JSON string holds text, not arbitrary bytes, hence Base64.
    case Defaults::Type::Bytes: return QString::fromLatin1(v.toByteArray().toBase64());
    case Defaults::Type::TextList: return QJsonArray::fromStringList(v.toStringList());
    case Defaults::Type::Map: return QJsonObject::fromVariantMap(v.toMap());
    }
    return {};
}

std::optional<QVariant> decodeValue(Defaults::Type t, const QJsonValue& j) {
    switch (t) {
    case Defaults::Type::Bool:
        if (j.isBool())
            return QVariant(j.toBool());
        break;
    case Defaults::Type::Integer:
        if (j.isDouble() && std::floor(j.toDouble()) == j.toDouble())
            return QVariant(j.toInteger());
        break;
    case Defaults::Type::Real:
        // A real such as 5.0 may stand in the file as 5, which passes this test too; the entry's
        // type name is what keeps it a real.
        if (j.isDouble())
            return QVariant(j.toDouble());
        if (j.isString()) {
            const QString s = j.toString();
            if (s == u"nan")
                return QVariant(std::nan(""));
            if (s == u"inf")
                return QVariant(INFINITY);
            if (s == u"-inf")
                return QVariant(-INFINITY);
        }
        break;
    case Defaults::Type::Text:
        if (j.isString())
            return QVariant(j.toString());
        break;
    case Defaults::Type::Bytes:
        if (j.isString()) {
            // Strict decoding: damaged Base64 gives no value, so load() keeps the original text
            // instead of storing wrong bytes.
            auto r = QByteArray::fromBase64Encoding(j.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (r)
                return QVariant(*r);
        }
        break;
    case Defaults::Type::TextList:
        if (j.isArray()) {
            QStringList out;
            for (const auto& e : j.toArray()) {
                // One element of another kind refuses the whole list. Dropping just that element
                // would lose it from the file at the next write.
                if (!e.isString())
                    return std::nullopt;
                out << e.toString();
            }
            return QVariant(out);
        }
        break;
    case Defaults::Type::Map:
        if (j.isObject())
            return QVariant(j.toObject().toVariantMap());
        break;
    }
    return std::nullopt;
}

// The text with every number JSON allows but a double cannot hold (1e309,
// -1e400) turned into {"numberOutOfRange": "<its digits>"}: Qt's parser
// refuses the whole text for one such number, while the entry holding it only
// holds a value of no kind it is read as (a number, a text, a list of texts),
// kept as it is like any other entry that does not decode. Strings are copied
// through untouched.
QByteArray markNumbersOutOfRange(const QByteArray& json) {
    QByteArray out;
    out.reserve(json.size() + 16);
    const qsizetype n = json.size();
    qsizetype i = 0;
    while (i < n) {
        const char c = json[i];
        if (c == '"') {
            const qsizetype start = i++;
            // A backslash takes the next character with it, so an escaped quote does not end the
            // string. In a text cut off after a backslash i can pass n, which the min() below
            // corrects.
            while (i < n && json[i] != '"')
                i += json[i] == '\\' ? 2 : 1;
            i = std::min(i + 1, n);
            out += json.mid(start, i - start);
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            const qsizetype start = i++;
            // Takes the longest run of characters a number could contain, even a malformed one
            // such as 1-2; the grammar below then decides whether it is a number.
            while (i < n && (std::isdigit(static_cast<unsigned char>(json[i])) || json[i] == '.' || json[i] == 'e' || json[i] == 'E' ||
                             json[i] == '+' || json[i] == '-'))
                ++i;
            const QByteArray number = json.mid(start, i - start);
            static const QRegularExpression grammar(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]+)?([eE][+-]?[0-9]+)?$"));
            bool ok = false;
            const double value = number.toDouble(&ok);
            // A number that is not JSON at all stays as it is: the text then
            // cannot be parsed, as before.
            if ((ok && std::isfinite(value)) || !grammar.match(QLatin1StringView(number)).hasMatch())
                out += number;
            else
                out += R"({"numberOutOfRange": ")" + number + R"("})";
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// Not owned. Null until setShared() or the first shared() call, and again once the store it points
// to is destroyed.
Defaults* gShared = nullptr;

// Background writes of a large file are spaced so that on average no more
// than this many bytes a second are written.
constexpr double backgroundWriteRate = 256 * 1024;

} // namespace

Defaults::Defaults() = default;

Defaults::Defaults(const QString& path) : path_(path), clock_(&SystemClock::shared()) {
    // A problemFound emitted in here comes before any caller can have connected to it; problems()
    // is how they learn of it.
    load();
    // Once the event loop has ended, a queued or deferred write would no longer run, so pending
    // changes are written at quit. This is connected only if the application object exists before
    // the store.
    if (auto* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { flush(); });
}

Defaults::~Defaults() {
    flush();
    // Only the installed store clears the pointer; destroying another one leaves the shared store
    // in place.
    if (gShared == this)
        gShared = nullptr;
}

QString Defaults::standardPath() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, as it would make the file's place depend on the
    // working directory.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/zovaz/defaults.json");
}

Defaults& Defaults::shared() {
    // The fallback is made once, so values set in it are still there if a file-backed store is
    // installed and later removed.
    if (!gShared) {
        static Defaults fallback;
        gShared = &fallback;
    }
    return *gShared;
}

void Defaults::setShared(Defaults* store) { gShared = store; }

std::optional<Defaults::Type> Defaults::type(const QString& key) const {
    auto it = values_.constFind(key);
    if (it == values_.cend())
        return std::nullopt;
    return it->type;
}

bool Defaults::boolValue(const QString& key, bool fallback) const {
    auto it = values_.constFind(key);
    if (it == values_.cend())
        return fallback;
    switch (it->type) {
    case Type::Bool: return it->value.toBool();
    case Type::Integer: return it->value.toLongLong() != 0;
    case Type::Real: return it->value.toDouble() != 0.0;
    default: return fallback;
    }
}

qint64 Defaults::integer(const QString& key, qint64 fallback) const {
    auto it = values_.constFind(key);
    if (it == values_.cend())
        return fallback;
    switch (it->type) {
    case Type::Bool: return it->value.toBool() ? 1 : 0;
    case Type::Integer: return it->value.toLongLong();
    case Type::Real: {
        const double d = it->value.toDouble();
        // Converting a double outside the qint64 range is undefined in C++. The limit lies just
        // under 2^63 (about 9.223e18): 1e19, NaN and infinity give the fallback, while -2.7 goes
        // on and becomes -2.
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
            return fallback;
        return qint64(d);
    }
    default: return fallback;
    }
}

double Defaults::real(const QString& key, double fallback) const {
    auto it = values_.constFind(key);
    if (it == values_.cend())
        return fallback;
    switch (it->type) {
    case Type::Bool: return it->value.toBool() ? 1.0 : 0.0;
    case Type::Integer: return double(it->value.toLongLong());
    case Type::Real: return it->value.toDouble();
    default: return fallback;
    }
}

QString Defaults::text(const QString& key, const QString& fallback) const {
    auto it = values_.constFind(key);
    return it != values_.cend() && it->type == Type::Text ? it->value.toString() : fallback;
}

QByteArray Defaults::bytes(const QString& key) const {
    auto it = values_.constFind(key);
    return it != values_.cend() && it->type == Type::Bytes ? it->value.toByteArray() : QByteArray();
}

QStringList Defaults::textList(const QString& key) const {
    auto it = values_.constFind(key);
    return it != values_.cend() && it->type == Type::TextList ? it->value.toStringList() : QStringList();
}

QVariantMap Defaults::map(const QString& key) const {
    auto it = values_.constFind(key);
    return it != values_.cend() && it->type == Type::Map ? it->value.toMap() : QVariantMap();
}

void Defaults::set(const QString& key, Type type, const QVariant& value) {
    // The type counts as well as the value: storing integer 1 over bool true is a change.
    if (auto it = values_.constFind(key); it != values_.cend() && it->type == type && it->value == value)
        return; // nothing changed: nothing to write
    values_.insert(key, Entry{type, value});
    // Without this the old undecodable entry, hidden by the new value in encode(), would come back
    // into the file after a later remove().
    undecodable_.remove(key);
    scheduleWrite();
    Q_EMIT changed(key);
}

void Defaults::remove(const QString& key) {
    // values_.remove() stands first so that it runs in every case; the test on undecodable_ has to
    // come before the removal below.
    const bool had = values_.remove(key) > 0 || undecodable_.contains(key);
    undecodable_.remove(key);
    if (had) {
        scheduleWrite();
        Q_EMIT changed(key);
    }
}

bool Defaults::copyEntry(const QString& from, const QString& to) {
    // Copying a key onto itself changes nothing, so it neither writes nor signals and only tells
    // whether something is stored.
    if (from == to)
        return contains(from) || undecodable_.contains(from);
    if (auto it = values_.constFind(from); it != values_.cend()) {
        const Entry e = *it;
        values_.insert(to, e);
        undecodable_.remove(to);
    } else if (undecodable_.contains(from)) {
        undecodable_.insert(to, undecodable_.value(from));
        // The decoded value under `to` has to go, since encode() lets values_ win over
        // undecodable_ and the copy would never reach the file.
        values_.remove(to);
    } else {
        return false;
    }
    scheduleWrite();
    Q_EMIT changed(to);
    return true;
}

void Defaults::scheduleWrite() {
    if (path_.isEmpty())
        return;
    // Set even when the file may not be written, so that flush() then returns false instead of
    // claiming that all is saved.
    dirty_ = true;
    if (writeScheduled_ || !writable_)
        return;
    // Gathers changes into one write: ten set() calls in one event handler queue a single call,
    // which finds all ten in place.
    writeScheduled_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before writing, so that a change made during the write, say by a slot on
            // problemFound, can queue a new one.
            writeScheduled_ = false;
            writeWhenDue();
        },
        Qt::QueuedConnection);
}

void Defaults::writeWhenDue() {
    // A direct flush() may have written everything since this call was queued or the timer
    // started.
    if (!dirty_)
        return;
    // A file of a few kilobytes waits for nothing; one of tens of megabytes
    // (an entry nobody here knows, kept as it is) waits minutes between writes.
    const double spacing = double(lastWriteBytes_) / backgroundWriteRate;
    // Example: after a write of 10 MiB the spacing is 40 s; if that was at 100 and it is now 115,
    // 25 s remain. Before the first write the spacing is 0 and nothing waits.
    const double wait = lastWriteAt_ + spacing - (clock_ ? clock_->now() : 0);
    if (wait > 0 && wait <= spacing) { // a clock set back is no reason to wait longer
        if (!deferred_) {
            deferred_ = new QTimer(this);
            deferred_->setSingleShot(true);
            connect(deferred_, &QTimer::timeout, this, &Defaults::writeWhenDue);
        }
        // Starting a running timer again sets it to what is left of the same wait, so steady
        // changes do not push the write further away. Rounding up keeps it from firing just before
        // the write is due.
        deferred_->start(int(std::ceil(wait * 1000)));
        return;
    }
    if (deferred_)
        deferred_->stop();
    flush();
}

void Defaults::report(Problem problem, const QString& detail) {
    if (problems_.contains(problem))
        return;
    // Recorded before the signal, so a slot that runs into the same problem again returns at once.
    // Later failures of the same kind are neither logged nor signalled, even with another detail.
    problems_.append(problem);
    switch (problem) {
    case Problem::setAside:
        qWarning().noquote() << QStringLiteral("Defaults: %1 could not be read and was moved to %2; starting afresh").arg(path_, detail);
        break;
    case Problem::notRead:
        qWarning().noquote() << QStringLiteral("Defaults: cannot read %1; it is left as it is and nothing is saved this run").arg(detail);
        break;
    case Problem::notSaved:
        qWarning().noquote() << QStringLiteral("Defaults: cannot save (%1); trying again at the next change").arg(detail);
        break;
    }
    Q_EMIT problemFound(problem);
}

QJsonObject Defaults::encode() const {
    QJsonObject values = undecodable_;
    for (auto it = values_.cbegin(); it != values_.cend(); ++it) {
        QJsonObject entry;
        // Each value becomes an object with a single member, such as {"int": 5}; load() relies on
        // that shape.
        entry.insert(nameOf(it->type), encodeValue(it->type, it->value));
        values.insert(it.key(), entry);
    }
    QJsonObject root;
    root.insert(QStringLiteral("format"), 1);
    root.insert(QStringLiteral("values"), values);
    return root;
}

bool Defaults::flush() {
    // Having nothing to write counts as success, also for a store without a file.
    if (path_.isEmpty() || !dirty_)
        return true;
    if (!writable_)
        return false;
    const QByteArray data = QJsonDocument(encode()).toJson(QJsonDocument::Indented);
    QString error;
    // On failure dirty_ stays set, so the next change or flush() tries again with the full
    // contents. The size and time of the last write stay too, so a failed attempt does not delay
    // the next one.
    if (!writeFileAtomically(path_, data, &error)) {
        report(Problem::notSaved, error);
        return false;
    }
    dirty_ = false;
    lastWriteBytes_ = data.size();
    lastWriteAt_ = clock_ ? clock_->now() : 0;
    return true;
}

void Defaults::load() {
    const FileRead file = readRegularFile(path_, largestFile);
    // No file yet is the normal first start: the store stays writable and the first change creates
    // it.
    if (file.status == FileRead::Status::missing)
        return;
    if (!file.ok()) {
        // Present but not readable: keep it, and never write over it this run.
        setAside_ = path_;
        writable_ = false;
        report(Problem::notRead, file.problem);
        return;
    }
    QJsonParseError err;
    QJsonDocument doc = QJsonDocument::fromJson(file.data, &err);
    // Only a text refused for a number is parsed a second time, and err then holds the second
    // result, which the check below uses.
    if (err.error == QJsonParseError::IllegalNumber)
        doc = QJsonDocument::fromJson(markNumbersOutOfRange(file.data), &err);
    const QJsonObject values = doc.object().value(QStringLiteral("values")).toObject();
    // Valid JSON without an object under "values" is treated like broken JSON; going on would let
    // the next write replace content that was never loaded.
    if (err.error != QJsonParseError::NoError || !doc.isObject() || !doc.object().value(QStringLiteral("values")).isObject()) {
        const QString base =
            path_ + QStringLiteral(".unreadable-") + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        QString aside = base;
        // Looks for a free name: the base, then base-2, base-3 and so on. exists() follows links
        // and is false for a dangling one, hence the second test.
        for (int n = 2; QFileInfo(aside).exists() || QFileInfo(aside).isSymLink(); ++n)
            aside = base + u'-' + QString::number(n);
        // After a successful move writable_ stays true, and the fresh store is saved under the
        // original path.
        if (QFile::rename(path_, aside)) {
            setAside_ = aside;
            report(Problem::setAside, aside);
        } else {
            // Could not move it aside: leave it alone, run in memory.
            setAside_ = path_;
            writable_ = false;
            report(Problem::notRead, path_ + QStringLiteral(": cannot be parsed nor moved aside"));
        }
        return;
    }
    for (auto it = values.begin(); it != values.end(); ++it) {
        bool decoded = false;
        const QJsonObject entry = it.value().toObject();
        // An entry that is not an object reads as an empty one here. That, or one with several
        // members, names no single type and is left undecoded.
        if (entry.size() == 1) {
            for (const auto& n : kTypeNames) {
                if (entry.begin().key() != n.name)
                    continue;
                if (auto v = decodeValue(n.type, entry.begin().value())) {
                    values_.insert(it.key(), Entry{n.type, *v});
                    decoded = true;
                }
                break;
            }
        }
        // Unknown type names and values that do not fit their type end up here too, so encode()
        // can write them back unchanged.
        if (!decoded)
            undecodable_.insert(it.key(), it.value());
    }
}

} // namespace zovaz
