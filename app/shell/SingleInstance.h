#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace zovaz {

// One instance per user session. The first instance listens on a local socket;
// a later launch tells it to reopen (bring up its home window) and exits.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& name, QObject* parent = nullptr);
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
    QString name_;
    QLocalServer* server_ = nullptr;
};

} // namespace zovaz
