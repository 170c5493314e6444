#pragma once

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <optional>

namespace zovaz::pairing {

// What one side last reported about its cat.
struct SideInfo {
    QString name;
    QString skin;
    QString acc;
    QString state;
    QString gift;
    qint64 seq = 0;
};

// One side of a pairing as stored: slot "A" created the code, "B" joined it.
struct Side {
    QString slot;
    QByteArray secretHash; // empty once the side has left
    bool left = false;
    double since = 0; // when the side created or joined
    double seen = 0;  // its last create, join or sync
    SideInfo info;
};

// The pairings in one SQLite file (write-ahead log), through Qt SQL.
//
// The store keeps no secret: only the SHA-256 of each side's credential.
// Every statement is prepared with bound values.
class PairingStore {
public:
    // Where the database goes when the command line names none: in the state
    // folder systemd makes for the service ($STATE_DIRECTORY, the first of its
    // folders), else in the user's ($XDG_STATE_HOME, or ~/.local/state under
    // `home`) in zovaz-pairing; never in the current folder. `env` reads one
    // environment variable.
    static QString defaultPath(const std::function<QString(const char*)>& env, const QString& home);
    // Makes the folder `path` goes in when it is missing, the last one readable
    // by its owner only (the database's sides are credentials). False and why
    // when it cannot.
    static bool makeFolderFor(const QString& path, QString* error);

    // `connectionName` must be unique in the process.
    PairingStore(const QString& path, const QString& connectionName);
    ~PairingStore();
    PairingStore(const PairingStore&) = delete;
    PairingStore& operator=(const PairingStore&) = delete;

    // Opens the file and creates the table. False when the database cannot be used.
    bool open();
    QString lastError() const { return error_; }

    enum class Outcome { ok, missing, conflict, failed };

    // Inserts side A of a new code; `conflict` when the code is taken.
    Outcome insertCreator(const QString& code, const QByteArray& secretHash, const SideInfo& info, double now);
    // Inserts side B; `missing` without side A, `conflict` when B exists (joined or left).
    Outcome insertJoiner(const QString& code, const QByteArray& secretHash, const SideInfo& info, double now);
    // Both sides of a code (A first); nullopt on a database error.
    std::optional<QList<Side>> sides(const QString& code);
    // Records a side's sync.
    Outcome updateSide(const QString& code, const QString& slot, const SideInfo& info, double now);
    // Marks a side as left and forgets what it reported.
    Outcome markLeft(const QString& code, const QString& slot);
    Outcome removeCode(const QString& code);

    // Removes codes nobody joined since `unjoinedBefore`, and pairings in which
    // no side was seen since `idleBefore`. Returns the rows removed, or -1.
    int expire(double unjoinedBefore, double idleBefore);
    // Number of codes stored, or -1.
    int countCodes();

private:
    QSqlDatabase db() const;
    QString path_;
    QString name_;
    QString error_;
};

} // namespace zovaz::pairing
