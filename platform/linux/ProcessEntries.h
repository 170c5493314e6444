#pragma once

#include "platform/linux/DesktopEntry.h"

#include <QByteArray>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace zovaz {

// Which desktop entry each running process belongs to. An entry is worked out
// once, from the process's launch environment, its window class or its
// program, and remembered while that process lives and shows that window
// class and while the applications folders stay as they are. A process is its
// id together with its start time, so an id the system hands out again is a
// new process.
class ProcessEntries {
public:
    // A process's start time (clock ticks after boot); none when it is gone.
    using StartTime = std::function<std::optional<quint64>(qint32 pid)>;

    explicit ProcessEntries(StartTime startTime = &ProcessEntries::startTimeOf);

    // The entry of process `pid`, which shows a window of class (`wmInstance`,
    // `wmClass`); none when nothing matches.
    std::optional<DesktopEntry> entryFor(qint32 pid, const QByteArray& wmInstance, const QByteArray& wmClass);

    // Forgets the processes not asked about since the last call.
    void forgetUnasked();

    // Reads the desktop entries again if an applications folder changed; true
    // when they differ from those the remembered entries came from (these are
    // then forgotten).
    bool entriesChanged();

    // How many processes are remembered.
    size_t size() const { return known_.size(); }

    // The entry of a process worked out afresh from `all`.
    static std::optional<DesktopEntry> resolve(qint32 pid, const QByteArray& wmInstance, const QByteArray& wmClass,
                                               const std::vector<DesktopEntry>& all);

    // Field 22 of /proc/PID/stat.
    static std::optional<quint64> startTimeOf(qint32 pid);
    // Field 22 of a /proc/PID/stat line; none when the line has none.
    static std::optional<quint64> parseStartTime(const QByteArray& stat);

private:
    struct Key {
        qint32 pid = 0;
        quint64 started = 0;
        QByteArray instance, klass;
        bool operator<(const Key& o) const;
    };
    struct Known {
        std::optional<DesktopEntry> entry;
        bool asked = true;
    };

    StartTime startTime_;
    DesktopEntryCatalog catalog_;
    quint64 generation_ = 0;
    std::map<Key, Known> known_;
};

} // namespace zovaz
