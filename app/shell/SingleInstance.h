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
    // True when this process is the first; false when another one took the message.
    bool claim();

Q_SIGNALS:
    void reopenRequested();

private:
    QString name_;
    QLocalServer* server_ = nullptr;
};

} // namespace zovaz
