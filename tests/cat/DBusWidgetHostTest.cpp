/*
 * Checks on the real session bus that one reload request from the host reaches a subscribed slot
 * exactly once. The slot is connected first, then the host sends, and an event loop waits for
 * delivery.
 */
#include "platform/linux/DBusWidgetHost.h"

#include <QDBusConnection>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

using namespace zovaz;

namespace {

class Listener : public QObject {
    Q_OBJECT
public:
    int heard = 0;
    QEventLoop* loop = nullptr;
public Q_SLOTS:
    void reload() {
        ++heard;
        if (loop)
            loop->quit();
    }
};

} // namespace

TEST(DBusWidgetHost, TheReloadRequestReachesAWidgetOnTheSessionBus) {
    auto bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected());
    Listener widget;
    // The empty service name accepts the signal from any sender.
    ASSERT_TRUE(bus.connect(QString(), QString::fromLatin1(DBusWidgetHost::path), QString::fromLatin1(DBusWidgetHost::interface),
                            QString::fromLatin1(DBusWidgetHost::member), &widget, SLOT(reload())));
    DBusWidgetHost host;
    host.reloadAllTimelines();
    QEventLoop loop;
    widget.loop = &loop;
    QTimer::singleShot(5000, &loop, &QEventLoop::quit); // a safety net, not a measurement
    // If the slot already ran while loop was null, nothing but the timer would end the wait.
    if (widget.heard == 0)
        loop.exec();
    EXPECT_EQ(widget.heard, 1);
}

#include "DBusWidgetHostTest.moc"
