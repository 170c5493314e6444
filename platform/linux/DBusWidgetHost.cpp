#include "platform/linux/DBusWidgetHost.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace zovaz {

void DBusWidgetHost::reloadAllTimelines() {
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return; // no session bus: the widget will read the file on its own schedule
    bus.send(QDBusMessage::createSignal(QString::fromLatin1(path), QString::fromLatin1(interface), QString::fromLatin1(member)));
}

} // namespace zovaz
