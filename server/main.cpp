// zovaz-pairing-server: the server two apps pair their cats through.
//
//   zovaz-pairing-server --cert fullchain.pem --key privkey.pem --listen 0.0.0.0 --port 443
//   zovaz-pairing-server --port 8080          (plain HTTP, loopback only)
//   zovaz-pairing-server --port 8080 --trusted-proxy 127.0.0.1   (behind a reverse proxy)
//
// See docs/pairing-server.md.

#include "server/HttpServer.h"
#include "server/PairingRules.h"
#include "server/PairingStore.h"

#include "platform/core/CommandLine.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSslCertificate>
#include <QSslKey>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cstdio>

#include <sys/resource.h>

using namespace zovaz::pairing;

namespace {

// Writes one line to stderr and returns 1, so that main can stop with `return fail(...)` and
// whoever started the server sees a failed exit status.
int fail(const QString& text) {
    std::fprintf(stderr, "zovaz-pairing-server: %s\n", qPrintable(text));
    return 1;
}

// Seconds since the epoch, in steps of a millisecond (1500 ms gives 1.5). Wall time, unlike a
// monotonic clock, still means the same after a restart of the machine.
double wallClock() { return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0; }

// The usual soft limit on open files (1024) is below what the connection
// limit needs: it is raised as far as the hard limit allows. Whatever is left
// short, the server turns newcomers away with 503 before it runs out.
void raiseOpenFileLimit(rlim_t wanted) {
    rlimit limit{};
    // A limit that cannot be read, is unlimited or is already high enough stays as it is, so this
    // function never lowers it.
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= wanted)
        return;
    // A process without privileges may raise its soft limit only up to the hard one: 2100 wanted
    // under a hard limit of 4096 gives 2100, under 1024 it gives 1024.
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
    // The result is not looked at: should the call fail, the old limit stays and the server starts
    // all the same.
    setrlimit(RLIMIT_NOFILE, &limit);
}

} // namespace

// Checks the options before it opens the database or the port, and returns 1 at the first thing
// that is wrong. Only then are the store, the rules and the server built, each on the one before.
int main(int argc, char** argv) {
    QCommandLineParser cli;
    cli.setApplicationDescription(
        QStringLiteral("The pairing server of Zovaz Dock: two apps pair their cats through it.\n"
                       "Plain HTTP is served on loopback only; with --cert and --key it serves HTTPS on any address.\n"
                       "It runs in the foreground and keeps its data in one SQLite file (--db)."));
    const QCommandLineOption listen(QStringLiteral("listen"), QStringLiteral("Address to listen on (default 127.0.0.1)."),
                                    QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port (default 8443 with TLS, 8080 without; 0: any free port)."),
                                  QStringLiteral("port"));
    const QCommandLineOption db(QStringLiteral("db"),
                                QStringLiteral("SQLite file (default pairings.sqlite in the state folder: $STATE_DIRECTORY as a service, "
                                               "else $XDG_STATE_HOME/zovaz-pairing or ~/.local/state/zovaz-pairing)."),
                                QStringLiteral("file"));
    const QCommandLineOption cert(QStringLiteral("cert"), QStringLiteral("TLS certificate chain, PEM."), QStringLiteral("file"));
    const QCommandLineOption key(QStringLiteral("key"), QStringLiteral("TLS private key, PEM."), QStringLiteral("file"));
    const QCommandLineOption maxConnections(QStringLiteral("max-connections"), QStringLiteral("Open connections at most (default 2000)."),
                                            QStringLiteral("n"), QStringLiteral("2000"));
    const QCommandLineOption trustedProxy(
        QStringLiteral("trusted-proxy"),
        QStringLiteral("A reverse proxy in front of the server, by address or network (127.0.0.1, 10.0.0.0/8); may be repeated. "
                       "Requests coming from it are counted against the client its header names."),
        QStringLiteral("address"));
    const QCommandLineOption forwardedHeader(QStringLiteral("forwarded-header"),
                                             QStringLiteral("The header the trusted proxies name the client in: X-Forwarded-For "
                                                            "(the default) or Forwarded."),
                                             QStringLiteral("name"), QStringLiteral("X-Forwarded-For"));
    cli.addOptions({listen, port, db, cert, key, maxConnections, trustedProxy, forwardedHeader});
    // Runs before the application object exists. A value means the command line is already dealt
    // with and is the exit status; without one the start goes on.
    if (const auto answered = zovaz::answerCommandLine(cli, argc, argv))
        return *answered;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zovaz-pairing-server"));

    // Takes a literal address only: a host name such as "localhost" is not resolved and leaves the
    // address null.
    const QHostAddress address(cli.value(listen));
    if (address.isNull())
        return fail(QStringLiteral("not an address: ") + cli.value(listen));

    HttpServer::Options options;
    options.maxConnections = cli.value(maxConnections).toInt();
    for (const QString& value : cli.values(trustedProxy)) {
        for (const QString& proxy : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            // One bad entry stops the start, rather than leaving a server that quietly trusts
            // fewer proxies than it was told to.
            if (!options.trustedProxies.add(proxy))
                return fail(QStringLiteral("not an address or a network: ") + proxy);
        }
    }
    if (!options.trustedProxies.setHeader(cli.value(forwardedHeader)))
        return fail(QStringLiteral("--forwarded-header is X-Forwarded-For or Forwarded, not ") + cli.value(forwardedHeader));
    // Room for the connections, the spare descriptors and 64 more; the default of 2000 asks for
    // 2064 plus the spare ones. The max keeps a negative number from wrapping round to a huge
    // unsigned limit.
    raiseOpenFileLimit(rlim_t(std::max(0, options.maxConnections)) + rlim_t(options.spareDescriptors) + 64);
    if (cli.isSet(cert) != cli.isSet(key))
        return fail(QStringLiteral("--cert and --key go together"));
    if (cli.isSet(cert)) {
        QFile certFile(cli.value(cert));
        QFile keyFile(cli.value(key));
        if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read the certificate or the key"));
        // Takes all the certificates in the file, so the intermediates of a full chain are sent to
        // the clients too.
        const QList<QSslCertificate> chain = QSslCertificate::fromData(certFile.readAll(), QSsl::Pem);
        const QByteArray keyPem = keyFile.readAll();
        // QSslKey has to be told the algorithm and stays null when the key is of another kind, so
        // EC is tried first and RSA second, on the same bytes.
        QSslKey privateKey(keyPem, QSsl::Ec, QSsl::Pem);
        if (privateKey.isNull())
            privateKey = QSslKey(keyPem, QSsl::Rsa, QSsl::Pem);
        if (chain.isEmpty() || privateKey.isNull())
            return fail(QStringLiteral("the certificate or the key is not PEM"));
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificateChain(chain);
        tls.setPrivateKey(privateKey);
        // Clients are not asked for a certificate of their own.
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        tls.setProtocol(QSsl::TlsV1_2OrLater);
        // From here on, a set `options.tls` stands for HTTPS: it decides the default port and the
        // scheme in the line printed at the end.
        options.tls = tls;
    } else if (!address.isLoopback()) {
        // Credentials travel in every request: in the clear only on this machine.
        return fail(QStringLiteral("plain HTTP is served on loopback only; give --cert and --key to listen on ") + address.toString());
    }
    // Asked only when TLS is wanted, so plain HTTP on loopback starts without a TLS backend.
    if (options.tls && !QSslSocket::supportsSsl())
        return fail(QStringLiteral("no TLS backend"));

    QString file = cli.value(db);
    if (!cli.isSet(db)) {
        // Only the default path has its folder made here; a path given with --db is used as it
        // stands. The environment is passed in as a function.
        file = PairingStore::defaultPath([](const char* name) { return qEnvironmentVariable(name); }, QDir::homePath());
        if (QString error; !PairingStore::makeFolderFor(file, &error))
            return fail(error);
    }
    PairingStore store(file, QStringLiteral("pairings"));
    if (!store.open())
        return fail(QStringLiteral("cannot open %1: %2").arg(file, store.lastError()));
    PairingRules rules(store, wallClock);
    // The handler holds `rules` by reference. Locals are destroyed in reverse order, so the server
    // has to be declared after the rules it calls.
    HttpServer server(
        [&rules](const QString& action, const QByteArray& body, const QString& peer) { return rules.handle(action, body, peer); }, options);

    // Without --port the default follows the mode: 8443 with TLS, 8080 without.
    const quint16 wanted = cli.isSet(port) ? quint16(cli.value(port).toUInt()) : quint16(options.tls ? 8443 : 8080);
    if (!server.listen(address, wanted))
        return fail(QStringLiteral("cannot listen on %1:%2: %3").arg(address.toString()).arg(wanted).arg(server.errorString()));

    // Lapsed codes and idle pairings go once a minute.
    rules.sweep();
    // The timer first fires after a full minute, hence the direct sweep before it, which clears
    // what lapsed while the server was down.
    QTimer sweeper;
    QObject::connect(&sweeper, &QTimer::timeout, &app, [&rules] { rules.sweep(); });
    sweeper.start(60 * 1000);

    QTextStream(stdout) << "listening on " << (options.tls ? "https" : "http") << "://"
                        << (address.protocol() == QAbstractSocket::IPv6Protocol ? "[" + address.toString() + "]" : address.toString())
                        << ':' << server.serverPort() << Qt::endl;
    return app.exec();
}
