/*
 * Parses .desktop files, finds them by id and keeps a cached list of them. Lookup and listing walk
 * the same applications folders in order of precedence, so the first folder holding an id wins.
 * The catalog puts three checks before a new read, cheapest first: the list of folders, what
 * inotify told, then the folders' stamps. Watches, stamps and files are taken in that order, so
 * that a change made during a read is noticed by a later call.
 */
#include "platform/linux/DesktopEntry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <ctime>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zovaz {

namespace {

// Undoes the escapes of a desktop entry value (\s \n \t \r \\).
QString unescape(const QString& value) {
    // A backslash before any other character is dropped and the character kept, which also covers
    // the doubled backslash; one at the very end of the value stays as it is.
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar n = value.at(++i);
        switch (n.unicode()) {
        case 's': out += QLatin1Char(' '); break;
        case 'n': out += QLatin1Char('\n'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 'r': out += QLatin1Char('\r'); break;
        default: out += n; break;
        }
    }
    return out;
}

bool isTrue(const QString& v) { return v.trimmed() == QLatin1String("true"); }

} // namespace

QString DesktopEntry::program() const {
    // The first word of Exec, honouring double quotes.
    const QString e = exec.trimmed();
    if (e.isEmpty())
        return {};
    QString word;
    bool quoted = false;
    for (qsizetype i = 0; i < e.size(); ++i) {
        const QChar c = e.at(i);
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            continue;
        }
        // A backslash escapes only inside quotes; outside them it is an ordinary character of the
        // word. For "/opt/My App/run" %U, with its quotes, the space inside is kept and the one
        // after the closing quote ends the word.
        if (c == QLatin1Char('\\') && quoted && i + 1 < e.size()) {
            word += e.at(++i);
            continue;
        }
        if (c.isSpace() && !quoted)
            break;
        word += c;
    }
    // "env VAR=x prog" launchers name the real program further on.
    if (word == QLatin1String("env") || word.endsWith(QLatin1String("/env"))) {
        // Searches the whole line again for the first word after env without "=": "env LANG=C
        // /usr/bin/foo %U" gives "/usr/bin/foo".
        const QStringList parts = e.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (qsizetype i = 1; i < parts.size(); ++i)
            if (!parts[i].contains(QLatin1Char('=')))
                return parts[i];
        return {};
    }
    return word;
}

std::optional<DesktopEntry> DesktopEntry::read(const QString& path, const QStringList& languages) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    DesktopEntry entry;
    entry.path = QFileInfo(path).absoluteFilePath();
    entry.id = idForPath(entry.path);
    bool inGroup = false;
    bool seenGroup = false;
    QString type;
    int nameRank = -1; // index into languages of the Name we hold; languages.size() for the plain Name
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            inGroup = line == QLatin1String("[Desktop Entry]");
            seenGroup = seenGroup || inGroup;
            continue;
        }
        if (!inGroup)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = unescape(line.mid(eq + 1).trimmed());
        if (key == QLatin1String("Type")) {
            type = value;
        } else if (key == QLatin1String("Name")) {
            // With languages {"tr_TR", "tr"} the plain Name gets rank 2, so Name[tr] (1) replaces
            // it and Name[tr_TR] (0) replaces that, in whatever order the file lists them. A plain
            // Name that comes after a translated one is ignored.
            if (nameRank < 0) {
                entry.name = value;
                nameRank = int(languages.size());
            }
        } else if (key.startsWith(QLatin1String("Name["))) {
            // Cuts off "Name[" and the closing bracket: "Name[tr]" has 8 characters, so 2 are
            // taken from position 5. A language the user does not list gets rank -1 and is passed
            // over.
            const QString lang = key.mid(5, key.size() - 6);
            const int rank = int(languages.indexOf(lang));
            if (rank >= 0 && (nameRank < 0 || rank < nameRank)) {
                entry.name = value;
                nameRank = rank;
            }
        } else if (key == QLatin1String("Icon")) {
            entry.icon = value;
        } else if (key == QLatin1String("Exec")) {
            entry.exec = value;
        } else if (key == QLatin1String("StartupWMClass")) {
            entry.wmClass = value;
        } else if (key == QLatin1String("NoDisplay")) {
            entry.noDisplay = isTrue(value);
        } else if (key == QLatin1String("Hidden")) {
            entry.noDisplay = entry.noDisplay || isTrue(value);
        } else if (key == QLatin1String("Terminal")) {
            entry.terminal = isTrue(value);
        }
    }
    // An entry without a Type line is accepted as an application; only another stated type rejects
    // it.
    if (!seenGroup || (!type.isEmpty() && type != QLatin1String("Application")))
        return std::nullopt;
    return entry;
}

QString DesktopEntry::idForPath(const QString& path) {
    const QString abs = QFileInfo(path).absoluteFilePath();
    for (const QString& dir : applicationDirs()) {
        // The slash at the end keeps a sibling such as "applications-old" from passing for the
        // folder itself.
        const QString prefix = QDir(dir).absolutePath() + QLatin1Char('/');
        if (abs.startsWith(prefix))
            return abs.mid(prefix.size()).replace(QLatin1Char('/'), QLatin1Char('-'));
    }
    return QFileInfo(path).fileName();
}

QStringList DesktopEntry::applicationDirs() {
    QStringList dirs;
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    if (home.isEmpty())
        home = QDir::homePath() + QStringLiteral("/.local/share");
    dirs << home + QStringLiteral("/applications");
    QString data = qEnvironmentVariable("XDG_DATA_DIRS");
    if (data.isEmpty())
        data = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString& d : data.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        dirs << d + QStringLiteral("/applications");
    // Keeps the first of two equal folders, so the order of precedence holds.
    dirs.removeDuplicates();
    return dirs;
}

std::optional<DesktopEntry> DesktopEntry::find(const QString& id) {
    // The id becomes part of a path below, so one that could climb out of the applications folders
    // is refused.
    if (id.isEmpty() || id.contains(QLatin1String("..")))
        return std::nullopt;
    for (const QString& dir : applicationDirs()) {
        // "a-b.desktop" may live in dir/a-b.desktop or dir/a/b.desktop.
        QString rel = id;
        while (true) {
            const QString p = dir + QLatin1Char('/') + rel;
            if (QFileInfo(p).isFile())
                return read(p);
            const qsizetype dash = rel.indexOf(QLatin1Char('-'));
            if (dash < 0)
                break;
            // Each pass turns the leftmost remaining dash into a folder: "a-b-c.desktop" is tried
            // as is, then as "a/b-c.desktop", then as "a/b/c.desktop". The next applications
            // folder starts again from the whole id.
            rel[dash] = QLatin1Char('/');
        }
    }
    return std::nullopt;
}

std::vector<DesktopEntry> DesktopEntry::all() {
    std::vector<DesktopEntry> out;
    QSet<QString> seen;
    for (const QString& dir : applicationDirs()) {
        QDirIterator it(dir, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        QStringList paths;
        while (it.hasNext())
            paths << it.next();
        // Folder iteration has no fixed order. Sorting settles which of two files with the same id
        // wins within a folder, and keeps an unchanged set of files comparing equal in the
        // catalog.
        paths.sort();
        for (const QString& p : paths) {
            const QString id = QDir(dir).relativeFilePath(p).replace(QLatin1Char('/'), QLatin1Char('-'));
            if (seen.contains(id))
                continue;
            // Marked as seen before it is read, so a user's file that is unreadable or not an
            // application still hides the entry with the same id in later folders.
            seen.insert(id);
            if (auto e = read(p)) {
                // read() derives the id from the first applications folder that contains the path;
                // here it is set from the folder being walked, so it matches the id checked for
                // duplicates.
                e->id = id;
                out.push_back(*e);
            }
        }
    }
    return out;
}

DesktopEntryCatalog::Stamp DesktopEntryCatalog::stamp(const QString& path) {
    Stamp s;
    s.path = path;
    struct stat st {};
    // A missing folder, or a path that is not a folder, keeps the default values. Two such stamps
    // compare equal, and the folder's later creation makes them differ.
    if (::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode)) {
        s.exists = true;
        s.device = quint64(st.st_dev);
        s.inode = quint64(st.st_ino);
        s.modifiedNs = qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    }
    return s;
}

DesktopEntryCatalog::~DesktopEntryCatalog() {
    if (watch_ >= 0)
        ::close(watch_);
}

bool DesktopEntryCatalog::startWatch() {
    // Closing the descriptor drops all its watches and unread events, so folders that have since
    // gone leave nothing behind.
    if (watch_ >= 0)
        ::close(watch_);
    // Non-blocking, because toldChange() reads until nothing is left and would otherwise hang
    // there.
    watch_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    watchFailed_ = watch_ < 0;
    return !watchFailed_;
}

void DesktopEntryCatalog::watch(const QString& folder) {
    if (watch_ < 0 || watchFailed_)
        return;
    // What changes a folder's modification time, and the folder itself going.
    constexpr uint32_t events = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;
    QString at = folder;
    for (int up = 0; up < 64; ++up) {
        if (::inotify_add_watch(watch_, QFile::encodeName(at).constData(), events | IN_ONLYDIR) >= 0)
            return;
        // Only a missing path moves the search one folder up; any other error would leave changes
        // untold, so the watch as a whole is given up.
        if (errno != ENOENT && errno != ENOTDIR)
            break;
        const QString parent = QFileInfo(at).path();
        if (parent == at || parent.isEmpty())
            break;
        at = parent;
    }
    watchFailed_ = true; // out of watches, or a folder that cannot be read: stamps then
}

bool DesktopEntryCatalog::toldChange() {
    if (watch_ < 0 || watchFailed_)
        return true;
    bool told = false;
    // The events are only drained, never looked at: one is enough to have the stamps compared, and
    // they decide whether anything changed.
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(watch_, buffer, sizeof buffer);
        if (n > 0) {
            told = true;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // EAGAIN: all read. Anything else: the watch cannot be trusted.
        if (n == 0 || errno != EAGAIN)
            watchFailed_ = told = true;
        return told;
    }
}

bool DesktopEntryCatalog::changed() {
    if (!read_ || recent_ || DesktopEntry::applicationDirs() != roots_)
        return true;
    // This look empties the queue. If the stamps then prove equal, the entries stay and later
    // calls return here again until something new is told.
    if (!toldChange())
        return false;
    for (const Stamp& s : stamps_)
        if (stamp(s.path) != s)
            return true;
    return false;
}

// The reference points into the catalog, and a later call that reads other entries replaces what
// it shows.
const std::vector<DesktopEntry>& DesktopEntryCatalog::entries() {
    if (!changed())
        return entries_;
    // The folders are stamped before their files are read, so a change made
    // during the read shows on the next call.
    // Each folder is watched before it is stamped: a change after its stamp
    // is told.
    std::vector<Stamp> stamps;
    QStringList roots = DesktopEntry::applicationDirs();
    startWatch();
    for (const QString& root : roots) {
        watch(root);
        stamps.push_back(stamp(root));
        // A missing root keeps its stamp in the list, so that its creation counts as a change.
        if (!stamps.back().exists)
            continue;
        // The folders that all() goes through: not hidden, symbolic links not followed.
        QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString folder = it.next();
            watch(folder);
            stamps.push_back(stamp(folder));
        }
    }
    std::vector<DesktopEntry> fresh = DesktopEntry::all();
    // File times come from the coarse wall clock: a folder changed within the
    // last moments may change again without its time moving on.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const qint64 nowNs = qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    recent_ = false;
    // With a folder modified at 100.0 s, a read at 101.5 s makes the next call read again, while
    // one at 102.5 s lets the stamps be relied on. The upper limit keeps a folder dated far in the
    // future from forcing a read on every call.
    for (const Stamp& s : stamps)
        recent_ = recent_ || (s.exists && s.modifiedNs > nowNs - 2'000'000'000 && s.modifiedNs < nowNs + 2'000'000'000);
    stamps_ = std::move(stamps);
    roots_ = std::move(roots);
    // The first read counts even when it finds nothing, so generation 0 means that nothing has
    // been read yet.
    if (!read_ || fresh != entries_) {
        entries_ = std::move(fresh);
        ++generation_;
    }
    read_ = true;
    return entries_;
}

QStringList DesktopEntry::userLanguages() {
    QString v = qEnvironmentVariable("LC_ALL");
    if (v.isEmpty())
        v = qEnvironmentVariable("LC_MESSAGES");
    if (v.isEmpty())
        v = qEnvironmentVariable("LANG");
    // Drops the encoding and the modifier: "tr_TR.UTF-8" becomes "tr_TR" and gives {"tr_TR",
    // "tr"}.
    v = v.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    // With no languages, read() takes only the plain Name.
    if (v.isEmpty() || v == QLatin1String("C") || v == QLatin1String("POSIX"))
        return {};
    QStringList langs{v};
    if (v.contains(QLatin1Char('_')))
        langs << v.section(QLatin1Char('_'), 0, 0);
    return langs;
}

} // namespace zovaz
