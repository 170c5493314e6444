#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace zovaz {

// One freedesktop desktop entry (a .desktop file): on Linux it stands in for an
// application bundle, and its desktop id ("org.example.App.desktop") for the
// bundle identifier.
struct DesktopEntry {
    QString id;      // desktop id, e.g. "firefox-esr.desktop"
    QString path;    // absolute path of the file
    QString name;    // Name, in the user's language when the file has it
    QString icon;    // Icon: a theme name or an absolute path; empty when none
    QString exec;    // Exec, as written
    QString wmClass; // StartupWMClass; empty when none
    bool noDisplay = false;
    bool terminal = false;

    // The program that Exec runs, without its arguments and field codes
    // ("/usr/bin/python3.11" for "/usr/bin/python3.11 %F"); empty when none.
    QString program() const;

    // Reads the [Desktop Entry] group of the file at `path`; none when the file
    // cannot be read, has no such group or is not of type Application.
    // `languages` are the user's languages, best first ("tr_TR", "tr").
    static std::optional<DesktopEntry> read(const QString& path, const QStringList& languages = userLanguages());

    // The desktop id of a file below one of the applications folders
    // ("kde4/foo.desktop" gives "kde4-foo.desktop"); for any other path, its file name.
    static QString idForPath(const QString& path);

    // Finds an entry by desktop id in the applications folders, the user's first.
    static std::optional<DesktopEntry> find(const QString& id);

    // Every application entry of the applications folders; an id found twice
    // keeps the user's (first) one.
    static std::vector<DesktopEntry> all();

    // $XDG_DATA_HOME/applications, then each of $XDG_DATA_DIRS/applications.
    static QStringList applicationDirs();

    // The user's languages from LC_ALL, LC_MESSAGES or LANG, best first.
    static QStringList userLanguages();

    bool operator==(const DesktopEntry&) const = default;
};

// DesktopEntry::all(), read again only when one of the applications folders
// changed: a file added, removed or renamed in a folder or one of its
// subfolders, a folder created or removed, or the list of folders itself.
// A folder is known by its modification time; one modified too recently for
// its time to tell a later change apart is looked at again on the next call.
// The folders are stamped again only when the system told that something
// changed in them (or when it cannot tell).
class DesktopEntryCatalog {
public:
    DesktopEntryCatalog() = default;
    ~DesktopEntryCatalog();
    DesktopEntryCatalog(const DesktopEntryCatalog&) = delete;
    DesktopEntryCatalog& operator=(const DesktopEntryCatalog&) = delete;

    // The entries, first read again if a folder changed since the last read.
    const std::vector<DesktopEntry>& entries();

    // Grows whenever a read found other entries than before.
    quint64 generation() const { return generation_; }

private:
    struct Stamp {
        QString path;
        bool exists = false;
        quint64 device = 0, inode = 0;
        qint64 modifiedNs = 0;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp stamp(const QString& path);
    bool changed();
    // Starts telling the folders' changes afresh (closing the last watch);
    // false when the system cannot.
    bool startWatch();
    // Follows `folder`, or when it does not exist the closest folder above
    // it that does (where it would be created).
    void watch(const QString& folder);
    // Whether the system told a change since the last look (or cannot tell).
    bool toldChange();

    std::vector<DesktopEntry> entries_;
    QStringList roots_;         // DesktopEntry::applicationDirs(), as last read
    std::vector<Stamp> stamps_; // those folders and their subfolders
    bool read_ = false;
    bool recent_ = false; // a stamp that a change in the same clock tick would not alter
    // The folders' changes told by the system (inotify): while it tells none,
    // the stamps are not taken again. -1: not watched, every call stamps.
    int watch_ = -1;
    bool watchFailed_ = false;
    quint64 generation_ = 0;
};

} // namespace zovaz
