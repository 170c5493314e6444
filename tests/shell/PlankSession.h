#pragma once

// A real Plank for the tests, on the private X server and session bus that
// tools/with-display.sh gives them, with its own configuration folders, its
// own launchers and its own stand-in applications.

#include "tests/support/WaitFor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>
#include <optional>
#include <signal.h>

// Skips the test where it cannot have Plank on the private X server and
// session bus that tools/with-display.sh starts (never the user's own).
#define ZOVAZ_SKIP_WITHOUT_PLANK_SESSION()                                                                                                 \
    do {                                                                                                                                   \
        if (::zovaz::test::PlankSession::plankProgram().isEmpty())                                                                         \
            GTEST_SKIP() << "plank is not installed";                                                                                      \
        if (!::zovaz::test::PlankSession::privateSession())                                                                                \
            GTEST_SKIP() << "needs the private X server and session bus of tools/with-display.sh";                                         \
    } while (false)

namespace zovaz::test {

struct PlankSession {
    QTemporaryDir home;
    QString configHome, dataHome;
    QProcess* plank = nullptr;

    static QString plankProgram() { return QStandardPaths::findExecutable(QStringLiteral("plank")); }
    // The private bus that with-display.sh starts; never the user's own.
    static bool privateSession() { return qEnvironmentVariable("ZOVAZ_PRIVATE_SESSION") == QLatin1String("1"); }

    // Folders for Plank, dconf and the desktop entries, also for the bus's
    // services (dconf is started by the bus).
    bool prepare() {
        if (!home.isValid())
            return false;
        configHome = home.filePath(QStringLiteral("config"));
        dataHome = home.filePath(QStringLiteral("data"));
        QDir().mkpath(configHome + QStringLiteral("/plank/dock1/launchers"));
        QDir().mkpath(dataHome + QStringLiteral("/applications"));
        QDir().mkpath(home.filePath(QStringLiteral("cache")));
        qputenv("XDG_CONFIG_HOME", configHome.toUtf8());
        qputenv("XDG_DATA_HOME", dataHome.toUtf8());
        qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toUtf8());
        QDBusMessage m =
            QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                           QStringLiteral("org.freedesktop.DBus"), QStringLiteral("UpdateActivationEnvironment"));
        QMap<QString, QString> env{{QStringLiteral("XDG_CONFIG_HOME"), configHome},
                                   {QStringLiteral("XDG_DATA_HOME"), dataHome},
                                   {QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache"))}};
        qDBusRegisterMetaType<QMap<QString, QString>>();
        m << QVariant::fromValue(env);
        const QDBusMessage r = QDBusConnection::sessionBus().call(m);
        if (r.type() != QDBusMessage::ReplyMessage)
            qWarning("activation environment: %s", qPrintable(r.errorMessage()));
        return r.type() == QDBusMessage::ReplyMessage && stillTheme();
    }

    // Plank's own theme without its slide: the Dock shows itself where it
    // stays at once, and the tests wait for nothing but its window.
    bool stillTheme() {
        QFile plain(QStringLiteral("/usr/share/plank/themes/Default/dock.theme"));
        if (!plain.open(QIODevice::ReadOnly))
            return true; // no Plank: its tests skip
        const QString dir = dataHome + QStringLiteral("/plank/themes/Still");
        QDir().mkpath(dir);
        QFile still(dir + QStringLiteral("/dock.theme"));
        if (!still.open(QIODevice::WriteOnly))
            return false;
        still.write(
            QString::fromUtf8(plain.readAll())
                .replace(QRegularExpression(QStringLiteral("\\n(Hide|Fade|Slide|ItemMove)Time=\\d+")), QStringLiteral("\n\\1Time=0"))
                .toUtf8());
        still.close();
        return gsettings({QStringLiteral("set"), schema(), QStringLiteral("theme"), QStringLiteral("Still")});
    }

    // A desktop entry "<id>.desktop" named `name` that runs `exec`, and its launcher.
    void addApp(const QString& id, const QString& name, const QString& exec, const QString& wmClass = {}) {
        QFile f(dataHome + QStringLiteral("/applications/") + id + QStringLiteral(".desktop"));
        f.open(QIODevice::WriteOnly);
        f.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\nIcon=application-x-executable\n%3")
                    .arg(name, exec, wmClass.isEmpty() ? QString() : QStringLiteral("StartupWMClass=") + wmClass + QLatin1Char('\n'))
                    .toUtf8());
        addLauncher(id, QStringLiteral("file://") + f.fileName());
    }
    void addLauncher(const QString& file, const QString& uri) {
        QFile l(configHome + QStringLiteral("/plank/dock1/launchers/") + file + QStringLiteral(".dockitem"));
        l.open(QIODevice::WriteOnly);
        l.write(QStringLiteral("[PlankDockItemPreferences]\nLauncher=%1\n").arg(uri).toUtf8());
    }
    static bool gsettings(const QStringList& args) {
        QProcess p;
        p.start(QStringLiteral("gsettings"), args);
        return p.waitForFinished(10000) && p.exitCode() == 0;
    }
    static QString schema() { return QStringLiteral("net.launchpad.plank.dock.settings:/net/launchpad/plank/docks/dock1/"); }

    static QStringList persistent() {
        const QDBusMessage m =
            QDBusMessage::createMethodCall(QStringLiteral("net.launchpad.plank"), QStringLiteral("/net/launchpad/plank/dock1"),
                                           QStringLiteral("net.launchpad.plank.Items"), QStringLiteral("GetPersistentApplications"));
        const QDBusMessage r = QDBusConnection::sessionBus().call(m, QDBus::Block, 1000);
        return r.type() == QDBusMessage::ReplyMessage ? r.arguments().value(0).toStringList() : QStringList();
    }

    // The screen in the X server's pixels.
    static QRect screenPixels() {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return QRect(QPoint(0, 0), screen->geometry().size() * screen->devicePixelRatio());
    }

    // Plank lays out its items and places its window around them (again after
    // a change). Waits until the window that `frame` reads from the X server
    // stands on the screen, holds along the Dock the anchor of every
    // persistent item as Plank answers it over the bus, and meets `placed`
    // when given: the window is where Plank draws its items.
    static bool waitForWindow(const std::function<std::optional<QRect>()>& frame, const std::function<bool(const QRect&)>& placed = {},
                              int ms = 20000) {
        return waitFor(
            [&] {
                const std::optional<QRect> window = frame();
                if (!window || !screenPixels().contains(*window) || (placed && !placed(*window)))
                    return false;
                for (const QString& uri : persistent()) {
                    QDBusMessage m =
                        QDBusMessage::createMethodCall(QStringLiteral("net.launchpad.plank"), QStringLiteral("/net/launchpad/plank/dock1"),
                                                       QStringLiteral("net.launchpad.plank.Items"), QStringLiteral("GetHoverPosition"));
                    m << uri;
                    const QVariantList a = QDBusConnection::sessionBus().call(m, QDBus::Block, 1000).arguments();
                    if (a.size() < 4 || !a[3].toBool())
                        return false;                        // not laid out yet
                    const bool vertical = a[2].toInt() <= 1; // Plank's left (0) and right (1)
                    const int along = (vertical ? a[1] : a[0]).toInt();
                    if (vertical ? along < window->top() || along > window->bottom() : along < window->left() || along > window->right())
                        return false;
                }
                return true;
            },
            ms);
    }

    // Starts Plank and waits until it shows `apps` persistent applications.
    bool start(int apps) {
        plank = new QProcess;
        plank->setProgram(plankProgram());
        plank->setStandardOutputFile(QProcess::nullDevice());
        plank->setStandardErrorFile(QProcess::nullDevice());
        plank->start();
        return plank->waitForStarted(5000) && waitFor([&] { return persistent().size() == apps; }, 30000);
    }

    static qint64 busPid() {
        QDBusMessage m =
            QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                           QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixProcessID"));
        m << QStringLiteral("net.launchpad.plank");
        const QDBusMessage r = QDBusConnection::sessionBus().call(m, QDBus::Block, 1000);
        return r.type() == QDBusMessage::ReplyMessage ? r.arguments().value(0).toLongLong() : 0;
    }

    // Ends whichever Plank now owns the name (ours, or one a restart started),
    // through its "quit" action; SIGTERM when it does not answer.
    void stop() {
        if (const qint64 pid = busPid(); pid > 0) {
            QDBusMessage m =
                QDBusMessage::createMethodCall(QStringLiteral("net.launchpad.plank"), QStringLiteral("/net/launchpad/plank"),
                                               QStringLiteral("org.freedesktop.Application"), QStringLiteral("ActivateAction"));
            m << QStringLiteral("quit") << QVariantList{} << QVariantMap{};
            if (QDBusConnection::sessionBus().call(m, QDBus::Block, 1000).type() != QDBusMessage::ReplyMessage)
                ::kill(pid_t(pid), SIGTERM);
        }
        if (plank) {
            plank->waitForFinished(5000);
            delete plank;
            plank = nullptr;
        }
        waitFor([] { return busPid() == 0; }, 5000);
    }
};

} // namespace zovaz::test
