#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace zovaz::test {

// A program the test starts and ends with itself (asked first, killed after
// two seconds), whose standard output it can read as it goes.
struct ChildProcess {
    QProcess p;
    QString out;

    ChildProcess(const QString& program, const QStringList& args) {
        p.start(program, args);
        p.waitForStarted();
    }
    ~ChildProcess() {
        p.terminate();
        if (!p.waitForFinished(2000))
            p.kill();
        p.waitForFinished(1000);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    qint32 pid() const { return qint32(p.processId()); }
    // Everything it has written so far.
    QString output() {
        QCoreApplication::processEvents();
        out += QString::fromLocal8Bit(p.readAllStandardOutput());
        return out;
    }
};

} // namespace zovaz::test
