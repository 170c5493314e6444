#pragma once

#include <QByteArray>
#include <QString>

namespace zovaz {

// Reading and writing the app's own files when anything may have been put in
// their place: a link, a FIFO, a device, a folder or a huge file.

// What reading a file gave.
struct FileRead {
    enum class Status {
        ok,
        missing,    // nothing there (and no link either)
        notRegular, // a folder, FIFO, socket or device, or a link to one
        tooLarge,   // larger than the reader accepts
        unreadable, // no permission, a link to nothing, an I/O error
    };
    Status status = Status::missing;
    QByteArray data;
    QString problem; // why it was not read, in words for the log

    bool ok() const { return status == Status::ok; }
};

// Reads `path` when it is, or links to, a regular file of at most `maxBytes`.
// The file is opened without blocking and checked before anything is read,
// so a FIFO or a device in its place is refused rather than waited on or
// read without end.
FileRead readRegularFile(const QString& path, qint64 maxBytes);

// Writes `data` to `path` through a temporary file in the same folder, synced,
// renamed over the old file, and the folder synced after the rename, so a
// reader (or a power cut) sees either the old or the new file, never a torn
// one. The folder is made when missing.
//
// A link at `path` is followed to the regular file it names (dotfiles kept as
// links into a repository stay links; the file they name is replaced, in its
// own folder). Where `path`, or what it links to, is not a regular file (a
// folder, FIFO, socket or device) or a link leads nowhere, nothing is written
// and false is returned. `error`, when given, says why it failed.
//
// `AtomicWrite::unsynced` leaves out the syncs, for a file written again every
// few seconds that nobody loses anything by (a power cut may leave it old or
// empty; readers still never see it torn): each sync is a flush of the disk.
enum class AtomicWrite { synced, unsynced };
bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error = nullptr, AtomicWrite how = AtomicWrite::synced);

} // namespace zovaz
