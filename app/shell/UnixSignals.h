#pragma once

#include <QObject>

class QSocketNotifier;

namespace zovaz {

// Turns SIGTERM, SIGINT and SIGHUP into a normal quit of the event loop, so
// that everything saved at quit is saved when the session ends or the user
// presses Ctrl-C.
class UnixSignals : public QObject {
    Q_OBJECT
public:
    explicit UnixSignals(QObject* parent = nullptr);

Q_SIGNALS:
    void quitRequested();

private:
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace zovaz
