#pragma once

#include "platform/core/LifeSeams.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QThread>

namespace zovaz {

// The user's calendars through evolution-data-server (what GNOME Calendar and
// Evolution keep their calendars in): every enabled calendar, recurring events
// expanded, read with libecal on a thread of its own so that a slow calendar
// service never holds up the cat.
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

private:
    class Reader;
    QDBusConnection bus_;
    QThread thread_;
    Reader* reader_;
    quint64 next_ = 0;
    QHash<quint64, std::function<void(std::vector<CalendarEvent>)>> waiting_;
};

} // namespace zovaz
