// The credential in a real Secret Service: gnome-keyring-daemon, unlocked with a
// throwaway password, on the private session bus this test runs on; and, each in
// a run of this program on a bus of its own, a daemon that never made a keyring,
// one whose keyring is locked, and no secret service at all.

#include "ScriptedTransport.h"
#include "app/partner/PartnerService.h"
#include "platform/core/Clock.h"
#include "platform/core/Defaults.h"
#include "platform/core/Scheduler.h"
#include "platform/linux/KeychainSecretStore.h"

#include "tests/support/WaitFor.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

using namespace zovaz;
using zovaz::test::waitFor;

namespace {

// One keyring for the whole program: the secret-service library keeps its
// connection to the first daemon it talked to. A case that needs another
// session runs in a run of this program of its own (runIn), which
// ZOVAZ_TEST_KEYRING tells what to start:
//   "none": the daemon as started on demand in a session whose login made no keyring;
//   "locked": the daemon with a login keyring, locked again;
//   "absent": no secret service at all.
class Keychain : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon")).isEmpty()) {
            skipReason = "gnome-keyring-daemon is not installed (tools/setup.sh)";
            return;
        }
        if (!QDBusConnection::sessionBus().isConnected()) {
            skipReason = "no session bus";
            return;
        }
        if (session() == "absent")
            return;
        home = new QTemporaryDir;
        daemon = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home->path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home->filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home->path());
        daemon->setProcessEnvironment(env);
        if (session() == "none") {
            daemon->start(QStringLiteral("gnome-keyring-daemon"), {QStringLiteral("--foreground"), QStringLiteral("--components=secrets")});
        } else {
            daemon->start(QStringLiteral("gnome-keyring-daemon"),
                          {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
            daemon->waitForStarted();
            daemon->write("throwaway");
        }
        daemon->waitForStarted();
        daemon->closeWriteChannel();
        if (!waitFor([] {
                return QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets")).value();
            }))
            skipReason = "the keyring did not come up on the bus";
        else if (session() == "locked" && !lockTheKeyring())
            skipReason = "the keyring could not be locked";
    }
    static QByteArray session() { return qgetenv(kSession); }
    // Locks the keyring that writes go to, as a screen lock or the user would.
    static bool lockTheKeyring() {
        const QString name = QStringLiteral("org.freedesktop.secrets");
        const QString service = QStringLiteral("org.freedesktop.Secret.Service");
        QDBusConnection bus = QDBusConnection::sessionBus();
        QDBusMessage alias =
            QDBusMessage::createMethodCall(name, QStringLiteral("/org/freedesktop/secrets"), service, QStringLiteral("ReadAlias"));
        alias << QStringLiteral("default");
        const QDBusReply<QDBusObjectPath> keyring = bus.call(alias);
        if (!keyring.isValid() || keyring.value().path() == QLatin1String("/"))
            return false;
        QDBusMessage lock =
            QDBusMessage::createMethodCall(name, QStringLiteral("/org/freedesktop/secrets"), service, QStringLiteral("Lock"));
        lock << QVariant::fromValue(QList<QDBusObjectPath>{keyring.value()});
        bus.call(lock);
        QDBusMessage get = QDBusMessage::createMethodCall(name, keyring.value().path(), QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Get"));
        get << QStringLiteral("org.freedesktop.Secret.Collection") << QStringLiteral("Locked");
        const QDBusReply<QDBusVariant> locked = bus.call(get);
        return locked.isValid() && locked.value().variant().toBool();
    }
    // Runs the test `name` again in a run of this program in `session`, on a
    // session bus of its own that starts no service by itself (so no keyring
    // prompt either: nothing is ever shown on a display).
    static void runIn(const char* session, const char* name) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString config = dir.filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                                  " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                  "<busconfig><type>session</type><listen>unix:tmpdir=%1</listen><auth>EXTERNAL</auth>\n"
                                  "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                  "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n")
                       .arg(dir.path().toHtmlEscaped())
                       .toUtf8());
        file.close();
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kSession), QString::fromLatin1(session));
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QStringLiteral("dbus-run-session"),
                  {QStringLiteral("--config-file=") + config, QStringLiteral("--"), QCoreApplication::applicationFilePath(),
                   QStringLiteral("--gtest_filter=Keychain.") + QLatin1String(name)});
        ASSERT_TRUE(run.waitForFinished(60000)) << session;
        const QByteArray said = run.readAll();
        EXPECT_EQ(run.exitCode(), 0) << session << "\n" << said.toStdString();
        EXPECT_TRUE(said.contains("[  PASSED  ] 1 test")) << session << "\n" << said.toStdString();
    }
    static void TearDownTestSuite() {
        if (daemon) {
            daemon->terminate();
            daemon->waitForFinished(3000);
        }
        delete daemon;
        delete home;
        daemon = nullptr;
        home = nullptr;
    }
    void SetUp() override {
        if (skipReason)
            GTEST_SKIP() << skipReason;
    }

    // Runs one store operation to its end.
    SecretStore::Read read() {
        std::optional<SecretStore::Read> r;
        store.read(QStringLiteral("zovazTest"), QStringLiteral("credential"), [&](const SecretStore::Read& x) { r = x; });
        EXPECT_TRUE(waitFor([&] { return r.has_value(); }));
        return r.value_or(SecretStore::Read{SecretStore::Read::Outcome::failed, {}});
    }
    SecretStore::Written write(const QString& secret) {
        std::optional<SecretStore::Written> w;
        store.write(QStringLiteral("zovazTest"), QStringLiteral("credential"), secret, [&](SecretStore::Written x) { w = x; });
        EXPECT_TRUE(waitFor([&] { return w.has_value(); }));
        return w.value_or(SecretStore::Written::failed);
    }
    bool remove() {
        std::optional<bool> ok;
        store.remove(QStringLiteral("zovazTest"), QStringLiteral("credential"), [&](bool x) { ok = x; });
        EXPECT_TRUE(waitFor([&] { return ok.has_value(); }));
        return ok.value_or(false);
    }
    // Whether any file under the private home holds `text` in the clear.
    bool inTheClear(const QByteArray& text) {
        if (!home)
            return false;
        QDirIterator it(home->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly) && f.readAll().contains(text))
                return true;
        }
        return false;
    }

    static inline QTemporaryDir* home = nullptr;
    static inline QProcess* daemon = nullptr;
    static inline const char* skipReason = nullptr;
    static constexpr const char* kSession = "ZOVAZ_TEST_KEYRING";
    KeychainSecretStore store;
};

} // namespace

// A pairing stored in a session whose secret service holds no keyring at all:
// there is nothing to unlock, and the service says so rather than "locked".
TEST_F(Keychain, ASessionWithoutAnyKeyringIsNotALockedOne) {
    if (session().isEmpty()) {
        // This program's daemon has a keyring.
        runIn("none", "ASessionWithoutAnyKeyringIsNotALockedOne");
        return;
    }
    EXPECT_EQ(read().outcome, SecretStore::Read::Outcome::noKeyring);

    ManualClock clock;
    ManualScheduler scheduler(clock);
    Defaults defaults;
    ScriptedTransport net;
    defaults.setText("partner.code", "ABCD2345");
    PartnerService svc(PartnerServices{clock, scheduler, defaults, store, net});
    svc.restore();
    ASSERT_TRUE(waitFor([&] { return svc.status() != PartnerService::Status::off; }));
    EXPECT_EQ(svc.status(), PartnerService::Status::locked);
    EXPECT_EQ(svc.lockReason(), PartnerService::LockReason::noKeyring);
    EXPECT_TRUE(net.sent.isEmpty());
}

// Creating or joining where the keyring cannot keep the credential: nothing is
// asked of the server, and the message says which of the three it is and what
// to do, as the card of a stored pairing does.
TEST_F(Keychain, CreateAndJoinSayWhyTheKeyringCannotKeepTheCredential) {
    if (session().isEmpty()) {
        for (const char* s : {"none", "locked", "absent"})
            runIn(s, "CreateAndJoinSayWhyTheKeyringCannotKeepTheCredential");
        return;
    }
    const struct {
        const char* session;
        SecretStore::Written written;
        QString said;
    } cases[] = {
        {"none", SecretStore::Written::noKeyring,
         QStringLiteral("Bu oturumda hiç anahtarlık yok, bu yüzden eşleşme kurulmadı. Bir anahtarlığı \"Parolalar ve Anahtarlar\" "
                        "uygulamasında (Seahorse) + düğmesiyle oluşturabilirsin.")},
        {"locked", SecretStore::Written::failed,
         QStringLiteral("Anahtarlık kilitli, bu yüzden eşleşme kurulmadı. Kilidini açıp yeniden dene.")},
        {"absent", SecretStore::Written::unavailable,
         QStringLiteral("Bu oturumda anahtarlık hizmeti yok, bu yüzden eşleşme kurulmadı. Bir anahtarlık hizmeti çalışınca yeniden dene.")},
    };
    const auto* k = std::find_if(std::begin(cases), std::end(cases), [](const auto& c) { return session() == c.session; });
    ASSERT_NE(k, std::end(cases)) << session().toStdString();
    EXPECT_EQ(write(QStringLiteral("refused-secret-3b7d")), k->written);

    ManualClock clock;
    ManualScheduler scheduler(clock);
    Defaults defaults;
    ScriptedTransport net;
    PartnerService svc(PartnerServices{clock, scheduler, defaults, store, net});
    for (const bool join : {false, true}) {
        if (join)
            svc.join(QStringLiteral("abcd-2345"));
        else
            svc.create();
        ASSERT_TRUE(waitFor([&] {
            scheduler.runPosted();
            return svc.message().has_value() && !svc.busy();
        })) << (join ? "join" : "create");
        EXPECT_EQ(*svc.message(), k->said) << (join ? "join" : "create");
        EXPECT_EQ(svc.status(), PartnerService::Status::off);
        EXPECT_TRUE(net.sent.isEmpty());
        svc.setMessage(std::nullopt); // as the card's buttons do
    }
    EXPECT_FALSE(inTheClear("refused-secret-3b7d"));
}

TEST_F(Keychain, StoresReadsAndRemovesACredential) {
    EXPECT_EQ(read().outcome, SecretStore::Read::Outcome::missing);
    ASSERT_EQ(write(QStringLiteral("first-secret-5f2a")), SecretStore::Written::stored);
    ASSERT_EQ(write(QStringLiteral("second-secret-9c1e")), SecretStore::Written::stored);
    const SecretStore::Read r = read();
    EXPECT_EQ(r.outcome, SecretStore::Read::Outcome::found);
    EXPECT_EQ(r.secret, "second-secret-9c1e");
    EXPECT_FALSE(inTheClear("second-secret-9c1e"));
    EXPECT_TRUE(remove());
    EXPECT_EQ(read().outcome, SecretStore::Read::Outcome::missing);
    EXPECT_TRUE(remove()) << "removing what is not there";
}

TEST_F(Keychain, APairingSurvivesARestartThroughTheKeyring) {
    ManualClock clock;
    ManualScheduler scheduler(clock);
    Defaults defaults;
    ScriptedTransport net;
    const PartnerServices services{clock,
                                   scheduler,
                                   defaults,
                                   store,
                                   net,
                                   [] { return QStringLiteral("Tekir"); },
                                   [] { return QStringLiteral("zovaz"); },
                                   [] { return QString(); }};
    // An older version left the credential in the user defaults.
    defaults.setText("partner.code", "ABCD2345");
    defaults.setText("partner.secret", "legacy-secret-77d0");
    {
        PartnerService svc(services);
        svc.restore();
        ASSERT_TRUE(waitFor([&] { return svc.status() != PartnerService::Status::off; }));
        EXPECT_EQ(net.last().body.value("secret").toString(), "legacy-secret-77d0");
        ASSERT_TRUE(waitFor([&] { return !defaults.contains("partner.secret"); }));
    }
    PartnerService again(services);
    again.restore();
    ASSERT_TRUE(waitFor([&] { return again.status() != PartnerService::Status::off; }));
    EXPECT_EQ(net.last().body.value("secret").toString(), "legacy-secret-77d0");
    EXPECT_FALSE(inTheClear("legacy-secret-77d0"));
    again.leave();
    PartnerService afterLeave(services);
    std::optional<SecretStore::Read> left;
    store.read(PartnerService::keychainService, PartnerService::keychainAccount, [&](const SecretStore::Read& r) { left = r; });
    ASSERT_TRUE(waitFor([&] { return left.has_value(); }));
    EXPECT_EQ(left->outcome, SecretStore::Read::Outcome::missing);
}
