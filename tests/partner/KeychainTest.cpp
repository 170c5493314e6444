// The credential in a real Secret Service: gnome-keyring-daemon, unlocked with a
// throwaway password, on the private session bus this test runs on; and a
// daemon that never made a keyring, in a run of this program on a bus of its own.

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
#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zovaz;
using zovaz::test::waitFor;

namespace {

// One keyring for the whole program: the secret-service library keeps its
// connection to the first daemon it talked to. With ZOVAZ_TEST_NO_KEYRING set,
// the daemon starts as one started on demand in a session whose login made
// no keyring.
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
        home = new QTemporaryDir;
        daemon = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home->path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home->filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home->path());
        daemon->setProcessEnvironment(env);
        if (qEnvironmentVariableIsSet(kNoKeyring)) {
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
    bool write(const QString& secret) {
        std::optional<bool> ok;
        store.write(QStringLiteral("zovazTest"), QStringLiteral("credential"), secret, [&](bool x) { ok = x; });
        EXPECT_TRUE(waitFor([&] { return ok.has_value(); }));
        return ok.value_or(false);
    }
    bool remove() {
        std::optional<bool> ok;
        store.remove(QStringLiteral("zovazTest"), QStringLiteral("credential"), [&](bool x) { ok = x; });
        EXPECT_TRUE(waitFor([&] { return ok.has_value(); }));
        return ok.value_or(false);
    }
    // Whether any file under the private home holds `text` in the clear.
    bool inTheClear(const QByteArray& text) {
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
    static constexpr const char* kNoKeyring = "ZOVAZ_TEST_NO_KEYRING";
    KeychainSecretStore store;
};

} // namespace

// A pairing stored in a session whose secret service holds no keyring at all:
// there is nothing to unlock, and the service says so rather than "locked".
TEST_F(Keychain, ASessionWithoutAnyKeyringIsNotALockedOne) {
    if (!qEnvironmentVariableIsSet(kNoKeyring)) {
        // This program's daemon has a keyring: the case runs in a run of its
        // own, with a daemon of its own on a bus of its own.
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kNoKeyring), QStringLiteral("1"));
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QStringLiteral("dbus-run-session"), {QStringLiteral("--"), QCoreApplication::applicationFilePath(),
                                                       QStringLiteral("--gtest_filter=Keychain.ASessionWithoutAnyKeyringIsNotALockedOne")});
        ASSERT_TRUE(run.waitForFinished(60000));
        const QByteArray said = run.readAll();
        EXPECT_EQ(run.exitCode(), 0) << said.toStdString();
        EXPECT_TRUE(said.contains("[  PASSED  ] 1 test")) << said.toStdString();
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

TEST_F(Keychain, StoresReadsAndRemovesACredential) {
    EXPECT_EQ(read().outcome, SecretStore::Read::Outcome::missing);
    ASSERT_TRUE(write(QStringLiteral("first-secret-5f2a")));
    ASSERT_TRUE(write(QStringLiteral("second-secret-9c1e")));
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
