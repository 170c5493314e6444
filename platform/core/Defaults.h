#pragma once

#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace zovaz {

// The user defaults: a typed key-value store kept in one JSON file.
//
// Each value keeps its type across a restart (an integer stays an integer, a
// real stays a real). Writes are visible at once and reach the disk in one
// atomic write on the next turn of the event loop, and at flush() / quit.
// A file that cannot be parsed is moved aside, never overwritten; a single
// entry that cannot be decoded is kept as it is and written back untouched.
class Defaults : public QObject {
    Q_OBJECT
public:
    enum class Type { Bool, Integer, Real, Text, Bytes, TextList, Map };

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
    // Where an unreadable file was moved, if that happened at load.
    QString setAsidePath() const { return setAside_; }

Q_SIGNALS:
    void changed(const QString& key);

private:
    struct Entry {
        Type type;
        QVariant value;
    };
    void set(const QString& key, Type type, const QVariant& value);
    void load();
    void scheduleWrite();
    QJsonObject encode() const;

    QString path_;
    QString setAside_;
    QMap<QString, Entry> values_;
    QJsonObject undecodable_; // entries kept verbatim
    bool dirty_ = false;
    bool writeScheduled_ = false;
};

// Writes `data` to `path` through a temporary file, synced and renamed over the
// old one, so a reader sees either the old or the new file, never a torn one.
bool writeFileAtomically(const QString& path, const QByteArray& data);

} // namespace zovaz
