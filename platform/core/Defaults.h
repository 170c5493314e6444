#pragma once

#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

class QTimer;

#include "platform/core/SafeFile.h"

#include <optional>

namespace zovaz {

class Clock;

// The user defaults: a typed key-value store kept in one JSON file.
//
// Each value keeps its type across a restart (an integer stays an integer, a
// real stays a real). Writes are visible at once and reach the disk in one
// atomic write on the next turn of the event loop, and at flush() / quit.
// A file that cannot be parsed is moved aside, never overwritten; a single
// entry that cannot be decoded is kept as it is and written back untouched.
// A file that cannot be read at all (a folder, a FIFO, a link to nothing, no
// permission, too large) is left alone: the store then runs in memory.
//
// Only a change is written, and a large file is written at most as often as
// its size allows (a few hundred kilobytes a second on average), whatever
// asks; flush() writes at once.
class Defaults : public QObject {
    Q_OBJECT
public:
    enum class Type { Bool, Integer, Real, Text, Bytes, TextList, Map };
    // What the user should hear about, each at most once a run.
    enum class Problem {
        setAside, // the file could not be parsed and was moved aside: a fresh start
        notRead,  // the file could not be read: nothing will be saved this run
        notSaved, // a save failed (it is tried again at the next change)
    };
    // The largest file read.
    static constexpr qint64 largestFile = 64LL << 20;

    // In memory only: for tests and tools.
    Defaults();
    // Backed by the file at `path`, read at once.
    explicit Defaults(const QString& path);
    ~Defaults() override;

    // $XDG_CONFIG_HOME/zovaz/defaults.json
    static QString standardPath();
    // The process-wide store. The application installs a file-backed one at
    // start; until then (and in tests) it is an in-memory store.
    static Defaults& shared();
    static void setShared(Defaults* store);

    bool contains(const QString& key) const { return values_.contains(key); }
    std::optional<Type> type(const QString& key) const;
    QStringList keys() const { return values_.keys(); }

    // Reads convert between numeric types the way one would expect (a real read
    // as an integer truncates, a bool reads as 0 or 1); anything else, or a
    // missing key, gives the fallback.
    bool boolValue(const QString& key, bool fallback = false) const;
    qint64 integer(const QString& key, qint64 fallback = 0) const;
    double real(const QString& key, double fallback = 0.0) const;
    QString text(const QString& key, const QString& fallback = {}) const;
    QByteArray bytes(const QString& key) const;
    QStringList textList(const QString& key) const;
    QVariantMap map(const QString& key) const;

    void setBool(const QString& key, bool v) { set(key, Type::Bool, v); }
    void setInteger(const QString& key, qint64 v) { set(key, Type::Integer, v); }
    void setReal(const QString& key, double v) { set(key, Type::Real, v); }
    void setText(const QString& key, const QString& v) { set(key, Type::Text, v); }
    void setBytes(const QString& key, const QByteArray& v) { set(key, Type::Bytes, v); }
    void setTextList(const QString& key, const QStringList& v) { set(key, Type::TextList, v); }
    void setMap(const QString& key, const QVariantMap& v) { set(key, Type::Map, v); }
    void remove(const QString& key);

    // An entry that could not be decoded, exactly as the file held it (for
    // example {"list": ["a", 5]}); undefined when `key` decoded or is absent.
    QJsonValue undecodedEntry(const QString& key) const { return undecodable_.value(key); }
    // Copies whatever is stored under `from`, decodable or not, to `to`.
    // Returns false (and changes nothing) when nothing is stored under `from`.
    bool copyEntry(const QString& from, const QString& to);

    // Writes pending changes now. Returns false if the file could not be written.
    bool flush();
    QString path() const { return path_; }
    // Where an unparsable file was moved at load; the file's own path when it
    // could not be read and was left where it was.
    QString setAsidePath() const { return setAside_; }
    // False when the file could not be read: it is never written over then.
    bool writable() const { return writable_; }
    // The problems met so far, in order, each once (load's are there from the start).
    QList<Problem> problems() const { return problems_; }
    // The clock that paces the writes of a large file (the system's by default).
    void setClock(const Clock& clock) { clock_ = &clock; }

Q_SIGNALS:
    void changed(const QString& key);
    // A problem met for the first time this run (it is logged as well).
    void problemFound(zovaz::Defaults::Problem problem);

private:
    struct Entry {
        Type type;
        QVariant value;
    };
    void set(const QString& key, Type type, const QVariant& value);
    void load();
    void scheduleWrite();
    void writeWhenDue();
    void report(Problem problem, const QString& detail);
    QJsonObject encode() const;

    QString path_;
    QString setAside_;
    QMap<QString, Entry> values_;
    QJsonObject undecodable_; // entries kept verbatim
    bool dirty_ = false;
    bool writeScheduled_ = false;
    bool writable_ = true;
    QList<Problem> problems_;
    const Clock* clock_ = nullptr;
    QTimer* deferred_ = nullptr; // a write waiting for its turn
    double lastWriteAt_ = 0;
    qint64 lastWriteBytes_ = 0;
};

} // namespace zovaz
