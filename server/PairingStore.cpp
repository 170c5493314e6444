/*
 * Keeps each pairing as one or two rows of a single SQLite table, one per side, keyed by code and
 * slot. open() must succeed before the other queries, which fetch the connection again by its name
 * and run one statement each. Conflicts and absent rows are not looked up beforehand: the primary
 * key, the WHERE clauses and the count of affected rows decide the Outcome. A side that leaves
 * keeps its row, emptied and flagged, until removeCode() or expire() deletes the whole code.
 */
#include "server/PairingStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace zovaz::pairing {

namespace {

// Runs a statement prepared with `sql` and bound to `values` in order.
bool run(QSqlQuery& q, const QString& sql, const QVariantList& values) {
    // Placeholders are positional, so `values` must follow the order of the question marks in
    // `sql`.
    if (!q.prepare(sql))
        return false;
    // The text columns are NOT NULL, so a null string bound as NULL would break that constraint,
    // and insertCreator() would then report a conflict for a free code.
    for (const QVariant& v : values) {
        // A null QString binds as SQL NULL; the text columns hold "" instead.
        if (v.typeId() == QMetaType::QString && v.toString().isNull())
            q.addBindValue(QStringLiteral(""));
        else
            q.addBindValue(v);
    }
    return q.exec();
}

// The low byte of an extended code is its primary code: 1555 = 6 * 256 + 19. An error without a
// number converts to 0 and does not match.
bool isConstraintError(const QSqlQuery& q) {
    // SQLITE_CONSTRAINT and its extended codes (1555: primary key, ...)
    return q.lastError().nativeErrorCode().toInt() % 256 == 19;
}

} // namespace

// With STATE_DIRECTORY "/srv/a:/srv/b" the result is "/srv/a/pairings.sqlite", without a
// zovaz-pairing folder. An unset or relative value falls through to the user's state folder.
// `home` is used as given, so it must be absolute.
QString PairingStore::defaultPath(const std::function<QString(const char*)>& env, const QString& home) {
    const QString file = QStringLiteral("pairings.sqlite");
    // systemd gives the folders of StateDirectory= separated by colons.
    if (const QString service = env("STATE_DIRECTORY").section(u':', 0, 0); QDir::isAbsolutePath(service))
        return QDir(service).filePath(file);
    // A relative XDG_STATE_HOME is ignored, as the XDG base directories want.
    QString state = env("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(state))
        state = home + QStringLiteral("/.local/state");
    return QDir::cleanPath(state + QStringLiteral("/zovaz-pairing/") + file);
}

bool PairingStore::makeFolderFor(const QString& path, QString* error) {
    const QString dir = QFileInfo(path).absolutePath();
    // A folder that already exists keeps its permissions.
    if (QFileInfo(dir).isDir())
        return true;
    if (!QDir().mkpath(dir) || !QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        if (error)
            *error = QStringLiteral("cannot make the folder ") + dir;
        return false;
    }
    return true;
}

PairingStore::PairingStore(const QString& path, const QString& connectionName) : path_(path), name_(connectionName) {}

PairingStore::~PairingStore() {
    if (QSqlDatabase::contains(name_)) {
        {
            // The inner block destroys this handle before removeDatabase(), which warns that the
            // connection is still in use while a handle to it exists.
            QSqlDatabase d = QSqlDatabase::database(name_, false);
            d.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
}

// Passing false keeps Qt from opening a closed connection here; queries on it then fail and the
// callers report that.
QSqlDatabase PairingStore::db() const { return QSqlDatabase::database(name_, false); }

bool PairingStore::open() {
    QSqlDatabase d =
        QSqlDatabase::contains(name_) ? QSqlDatabase::database(name_, false) : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    if (!d.isValid()) {
        error_ = QStringLiteral("the SQLite driver of Qt SQL is missing (Debian: libqt6sql6-sqlite)");
        return false;
    }
    d.setDatabaseName(path_);
    // A writer that finds the file locked waits for up to 2 s before failing.
    d.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
    if (!d.open()) {
        error_ = d.lastError().text();
        return false;
    }
    QSqlQuery q(d);
    // Run in order, since the index needs the table. IF NOT EXISTS lets an existing file be opened
    // again with its rows kept. With WAL, synchronous=NORMAL can lose the latest commits on a
    // power cut but does not corrupt the file.
    const char* setup[] = {
        "PRAGMA journal_mode=WAL",
        "PRAGMA synchronous=NORMAL",
        "CREATE TABLE IF NOT EXISTS sides ("
        " code TEXT NOT NULL, slot TEXT NOT NULL, secret_hash BLOB, gone INTEGER NOT NULL DEFAULT 0,"
        " since REAL NOT NULL, seen REAL NOT NULL,"
        " name TEXT NOT NULL DEFAULT '', skin TEXT NOT NULL DEFAULT '', acc TEXT NOT NULL DEFAULT '',"
        " state TEXT NOT NULL DEFAULT '', gift TEXT NOT NULL DEFAULT '', seq INTEGER NOT NULL DEFAULT 0,"
        " PRIMARY KEY (code, slot)) WITHOUT ROWID",
        "CREATE INDEX IF NOT EXISTS sides_seen ON sides (seen)",
    };
    for (const char* sql : setup) {
        if (!q.exec(QString::fromLatin1(sql))) {
            error_ = q.lastError().text();
            return false;
        }
    }
    return true;
}

// Also a conflict when side A has left, as its row still holds the key.
PairingStore::Outcome PairingStore::insertCreator(const QString& code, const QByteArray& secretHash, const SideInfo& info, double now) {
    QSqlQuery q(db());
    if (run(q,
            QStringLiteral("INSERT INTO sides (code, slot, secret_hash, since, seen, name, skin, acc, state, gift, seq)"
                           " VALUES (?, 'A', ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {code, secretHash, now, now, info.name, info.skin, info.acc, info.state, info.gift, info.seq}))
        return Outcome::ok;
    return isConstraintError(q) ? Outcome::conflict : Outcome::failed;
}

PairingStore::Outcome PairingStore::insertJoiner(const QString& code, const QByteArray& secretHash, const SideInfo& info, double now) {
    QSqlQuery q(db());
    // Inserted only while side A is there; the primary key refuses a second B.
    if (!run(q,
             QStringLiteral("INSERT INTO sides (code, slot, secret_hash, since, seen, name, skin, acc, state, gift, seq)"
                            " SELECT ?, 'B', ?, ?, ?, ?, ?, ?, ?, ?, ?"
                            " WHERE EXISTS (SELECT 1 FROM sides WHERE code = ? AND slot = 'A')"),
             {code, secretHash, now, now, info.name, info.skin, info.acc, info.state, info.gift, info.seq, code}))
        return isConstraintError(q) ? Outcome::conflict : Outcome::failed;
    // No error but no row means the EXISTS test was false. That test ignores `gone`, so a side A
    // that has left still counts as there.
    return q.numRowsAffected() == 1 ? Outcome::ok : Outcome::missing;
}

// An unknown code gives an empty list, not nullopt.
std::optional<QList<Side>> PairingStore::sides(const QString& code) {
    QSqlQuery q(db());
    q.setForwardOnly(true);
    if (!run(q,
             QStringLiteral("SELECT slot, secret_hash, gone, since, seen, name, skin, acc, state, gift, seq"
                            " FROM sides WHERE code = ? ORDER BY slot"),
             {code}))
        return std::nullopt;
    QList<Side> out;
    while (q.next()) {
        Side s;
        s.slot = q.value(0).toString();
        s.secretHash = q.value(1).toByteArray();
        s.left = q.value(2).toInt() != 0;
        s.since = q.value(3).toDouble();
        s.seen = q.value(4).toDouble();
        // Filled by position: columns 5 to 10 must keep the order of SideInfo's fields.
        s.info = {q.value(5).toString(), q.value(6).toString(), q.value(7).toString(),
                  q.value(8).toString(), q.value(9).toString(), q.value(10).toLongLong()};
        out.append(s);
    }
    return out;
}

// `since` stays as it was. The test on `gone` stops a late sync from refilling a side that left;
// it gets `missing`. SQLite counts matched rows even when nothing changes, so repeating the same
// report is still ok.
PairingStore::Outcome PairingStore::updateSide(const QString& code, const QString& slot, const SideInfo& info, double now) {
    QSqlQuery q(db());
    if (!run(q,
             QStringLiteral("UPDATE sides SET seen = ?, name = ?, skin = ?, acc = ?, state = ?, gift = ?, seq = ?"
                            " WHERE code = ? AND slot = ? AND gone = 0"),
             {now, info.name, info.skin, info.acc, info.state, info.gift, info.seq, code, slot}))
        return Outcome::failed;
    return q.numRowsAffected() == 1 ? Outcome::ok : Outcome::missing;
}

// The row stays so that the code still has two sides: nobody can join in the freed slot, and
// expire() does not take the partner's code for an unjoined one. Leaving twice is ok again.
PairingStore::Outcome PairingStore::markLeft(const QString& code, const QString& slot) {
    QSqlQuery q(db());
    if (!run(q,
             QStringLiteral("UPDATE sides SET gone = 1, secret_hash = NULL, name = '', skin = '', acc = '',"
                            " state = '', gift = '', seq = 0 WHERE code = ? AND slot = ?"),
             {code, slot}))
        return Outcome::failed;
    return q.numRowsAffected() == 1 ? Outcome::ok : Outcome::missing;
}

// Deleting a code that is not there is ok too.
PairingStore::Outcome PairingStore::removeCode(const QString& code) {
    QSqlQuery q(db());
    return run(q, QStringLiteral("DELETE FROM sides WHERE code = ?"), {code}) ? Outcome::ok : Outcome::failed;
}

// Both bounds are strict and judge a code as a whole, so its sides go together. With idleBefore
// 5000, sides seen at 1000 and 9000 both stay, because the later one counts. A lone side with
// since 1000 goes at unjoinedBefore 2000 however recently it was seen. The result counts rows, so
// a joined pairing adds two.
int PairingStore::expire(double unjoinedBefore, double idleBefore) {
    QSqlQuery q(db());
    if (!run(q,
             QStringLiteral("DELETE FROM sides WHERE code IN ("
                            " SELECT code FROM sides GROUP BY code"
                            " HAVING (COUNT(*) = 1 AND MIN(since) < ?) OR MAX(seen) < ?)"),
             {unjoinedBefore, idleBefore}))
        return -1;
    return q.numRowsAffected();
}

// The key allows one A per code, so counting those rows counts codes, including ones whose creator
// has left.
int PairingStore::countCodes() {
    QSqlQuery q(db());
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM sides WHERE slot = 'A'")) || !q.next())
        return -1;
    return q.value(0).toInt();
}

} // namespace zovaz::pairing
