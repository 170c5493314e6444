#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace zovaz {

// One instance per user session. The first instance holds a lock (the socket's
// name with ".lock") for its whole run and listens on a local socket; a later
// launch, finding the lock taken, tells it through the socket to reopen (bring
// up its home window) and exits. Copies started at the same instant agree:
// exactly one takes the lock.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& name, QObject* parent = nullptr);
    ~SingleInstance() override;
    // True when this process is the first; false when another one took the
    // message. Without a name (no private folder for the socket) every launch
    // counts as the first.
    bool claim();

    // Where the socket lives: in the session's runtime folder
    // ($XDG_RUNTIME_DIR), one app per login session; without one, in a folder
    // of the user's own in the temporary folder ("zovaz-<uid>"), then in the
    // user's cache folder. A folder is used only when it is private (see
    // privateFolder), so no other user can take the name first. Empty when
    // none is.
    static QString standardSocketPath();
    // True when `folder` is a folder (not a link) owned by this user that no
    // one else may enter; made with mode 0700 when missing, and closed to
    // others when it is this user's own but open.
    static bool privateFolder(const QString& folder);

Q_SIGNALS:
    void reopenRequested();

private:
    // How long a later copy keeps trying to reach the one holding the lock.
    static constexpr int handOverTime = 10000;

    QString lockPath() const;
    bool takeLock();
    // Tells a listening copy to reopen; false when none answered.
    bool handOver() const;

    QString name_;
    QLocalServer* server_ = nullptr;
    int lockFd_ = -1;
};

} // namespace zovaz
