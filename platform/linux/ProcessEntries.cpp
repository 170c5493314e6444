/*
 * Works out which desktop entry a window's process belongs to, from /proc and the catalog's
 * entries, and remembers each outcome, a miss included. entryFor() looks up the process and window
 * class in known_ and calls resolve() only when they are not there. resolve() tries four sources,
 * starting with what the launcher left in the environment and ending with the program's name. The
 * remembered outcomes hold for one catalog generation: entryFor() on a miss and entriesChanged()
 * both compare generation_ and empty known_ when it moved. forgetUnasked() drops what was not
 * asked about since its previous call.
 */
#include "platform/linux/ProcessEntries.h"

#include <QFile>
#include <QFileInfo>

#include <tuple>
#include <utility>

namespace zovaz {

namespace {

// NUL-separated KEY=value pairs of a process's environment.
QByteArray environmentValue(qint32 pid, const QByteArray& key) {
    QFile f(QStringLiteral("/proc/%1/environ").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // The '=' keeps a longer name from matching: GIO_LAUNCHED_DESKTOP_FILE must not pick up
    // GIO_LAUNCHED_DESKTOP_FILE_PID=42.
    const QByteArray prefix = key + '=';
    for (const QByteArray& pair : f.readAll().split('\0'))
        if (pair.startsWith(prefix))
            return pair.mid(prefix.size());
    return {};
}

QString programOf(qint32 pid) {
    // The link target is empty when the process is gone or may not be inspected; the command
    // line's first argument then serves instead.
    const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    if (!exe.isEmpty())
        return QFileInfo(exe).fileName();
    QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QFileInfo(QString::fromLocal8Bit(f.readAll().split('\0').value(0))).fileName();
}

QString scriptOf(qint32 pid) {
    // For interpreters ("python3 /usr/bin/tool"), the script's name.
    QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> args = f.readAll().split('\0');
    // The command line ends in a NUL, so "tool\0" splits into "tool" and an empty part: the size
    // is 2 and the script's name comes out empty, which resolve() must not match.
    return args.size() > 1 ? QFileInfo(QString::fromLocal8Bit(args[1])).fileName() : QString();
}

} // namespace

bool ProcessEntries::Key::operator<(const Key& o) const {
    return std::tie(pid, started, instance, klass) < std::tie(o.pid, o.started, o.instance, o.klass);
}

ProcessEntries::ProcessEntries(StartTime startTime) : startTime_(std::move(startTime)) {}

std::optional<DesktopEntry> ProcessEntries::entryFor(qint32 pid, const QByteArray& wmInstance, const QByteArray& wmClass) {
    // A process without a start time is filed under 0.
    Key key{pid, startTime_(pid).value_or(0), wmInstance, wmClass};
    const auto it = known_.find(key);
    if (it != known_.end()) {
        it->second.asked = true;
        return it->second.entry;
    }
    const std::vector<DesktopEntry>& all = catalog_.entries();
    // On a miss the generation is compared before the new outcome is stored, so clearing cannot
    // take that outcome with it. A hit returns earlier and does not look at the catalog.
    if (catalog_.generation() != generation_) {
        generation_ = catalog_.generation();
        known_.clear();
    }
    std::optional<DesktopEntry> entry = resolve(pid, wmInstance, wmClass, all);
    known_.emplace(std::move(key), Known{entry, true});
    return entry;
}

void ProcessEntries::forgetUnasked() {
    for (auto it = known_.begin(); it != known_.end();) {
        // An outcome is stored as asked, so it survives the first call, which clears the mark; a
        // second call with no entryFor() in between erases it.
        if (!it->second.asked) {
            it = known_.erase(it);
        } else {
            it->second.asked = false;
            ++it;
        }
    }
}

bool ProcessEntries::entriesChanged() {
    catalog_.entries();
    if (catalog_.generation() == generation_)
        return false;
    generation_ = catalog_.generation();
    known_.clear();
    return true;
}

std::optional<DesktopEntry> ProcessEntries::resolve(qint32 pid, const QByteArray& wmInstance, const QByteArray& wmClass,
                                                    const std::vector<DesktopEntry>& all) {
    // 1. The launcher said which entry it started (GLib and BAMF launchers do),
    //    for this very process rather than a parent.
    for (const char* key : {"GIO_LAUNCHED_DESKTOP_FILE", "BAMF_DESKTOP_FILE_HINT"}) {
        const QByteArray file = environmentValue(pid, key);
        if (file.isEmpty())
            continue;
        // Child processes inherit the environment, so the file counts only if the PID beside it is
        // this one. A missing PID reads as 0 and fails too.
        if (qstrcmp(key, "GIO_LAUNCHED_DESKTOP_FILE") == 0 && environmentValue(pid, "GIO_LAUNCHED_DESKTOP_FILE_PID").toLongLong() != pid)
            continue;
        if (auto e = DesktopEntry::read(QString::fromLocal8Bit(file)))
            return e;
    }
    const QString instance = QString::fromUtf8(wmInstance);
    const QString klass = QString::fromUtf8(wmClass);
    // 2. The window class the entry announces.
    for (const DesktopEntry& e : all)
        if (!e.wmClass.isEmpty() &&
            (e.wmClass.compare(klass, Qt::CaseInsensitive) == 0 || e.wmClass.compare(instance, Qt::CaseInsensitive) == 0))
            return e;
    // 3. The window class named like the entry ("firefox" for firefox.desktop,
    //    "nautilus" for org.gnome.Nautilus.desktop).
    for (const DesktopEntry& e : all) {
        const QString base = e.id.chopped(8); // without ".desktop"
        // An id without dots gives the whole of base here, so both comparisons below then test the
        // same name.
        const QString last = base.section(QLatin1Char('.'), -1);
        for (const QString& name : {instance, klass})
            if (!name.isEmpty() && (base.compare(name, Qt::CaseInsensitive) == 0 || last.compare(name, Qt::CaseInsensitive) == 0))
                return e;
    }
    // 4. The program the entry runs.
    const QString program = programOf(pid);
    const QString script = scriptOf(pid);
    for (const DesktopEntry& e : all) {
        const QString p = QFileInfo(e.program()).fileName();
        if (!p.isEmpty() && (p == program || p == script))
            return e;
    }
    return std::nullopt;
}

std::optional<quint64> ProcessEntries::startTimeOf(qint32 pid) {
    if (pid <= 0)
        return std::nullopt;
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return std::nullopt;
    return parseStartTime(f.read(1024));
}

std::optional<quint64> ProcessEntries::parseStartTime(const QByteArray& stat) {
    // "PID (comm) state ppid ...": comm may hold spaces and parentheses, so
    // the fields are counted from its last ')', which is followed by field 3.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    // The first item after the ')' is field 3, so field 22 is at index 22 - 3 = 19 and at least 20
    // items are needed.
    const QList<QByteArray> fields = stat.mid(close + 1).simplified().split(' ');
    if (fields.size() < 20)
        return std::nullopt;
    bool ok = false;
    const quint64 started = fields[19].toULongLong(&ok);
    return ok ? std::optional<quint64>(started) : std::nullopt;
}

} // namespace zovaz
