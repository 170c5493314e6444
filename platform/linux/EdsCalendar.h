#pragma once

#include "platform/core/LifeSeams.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QThread>

namespace zovaz {

class EdsCalendarReader;

// The user's calendars through evolution-data-server (what GNOME Calendar and
// Evolution keep their calendars in): every enabled calendar, recurring events
// expanded, read with libecal on a thread of its own so that a slow calendar
// service never holds up the cat. libecal is in a module loaded on the first
// read (EdsCalendarReader), and the thread starts then too: with the calendar
// switched off neither costs anything.
class EdsCalendar final : public QObject, public CalendarSource {
    Q_OBJECT
public:
    explicit EdsCalendar(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);
    ~EdsCalendar() override;

    // The calendar service is running or can be started on the session bus.
    bool available() const override;
    void events(double from, double to, std::function<void(std::vector<CalendarEvent>)> done) override;

    // The bus names of the service's source registry, whatever its version.
    static bool isRegistryName(const QString& name);
    // The reader module's file, empty when it is not installed.
    static QString moduleFile();

private:
    class Worker;
    bool startReader();

    QDBusConnection bus_;
    QThread thread_;
    Worker* worker_ = nullptr;            // on the thread
    EdsCalendarReader* reader_ = nullptr; // owned by the worker
    bool loadFailed_ = false;
    quint64 next_ = 0;
    QHash<quint64, std::function<void(std::vector<CalendarEvent>)>> waiting_;
};

} // namespace zovaz
