// The pairing server as it runs: the real program on loopback, over a database
// holding many pairings, answering syncs from a few kept-alive connections
// (as a reverse proxy would hold them). Reports syncs per second and the
// server's resident memory afterwards.

#include "server/PairingRules.h"
#include "server/PairingStore.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace zovaz::pairing;

namespace {

// QCoreApplication keeps references to argc and argv, so both are static and outlive it. The
// instance is made on the first call and never deleted, so no destructor runs at exit.
QCoreApplication& app() {
    static int argc = 1;
    static char name[] = "bench_pairing_server";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* instance = new QCoreApplication(argc, argv);
    return *instance;
}

QString secretOf(int i, char slot) { return QStringLiteral("bench-secret-%1-%2").arg(i).arg(QLatin1Char(slot)); }
// Writes i as eight base-32 digits, lowest digit last, so every i from 0 up to 32^8 - 1 gets its
// own code. For i = 33 the loop prepends alphabet[1] twice, then alphabet[0] six times. The
// alphabet must hold at least 32 characters.
QString codeOf(int i) {
    const QString& alphabet = PairingRules::codeAlphabet();
    QString code;
    for (int k = 0; k < 8; ++k, i /= 32)
        code.prepend(alphabet.at(i % 32));
    return code;
}

// Fills a database with `pairings` joined pairings whose credentials the bench knows.
void fill(const QString& path, int pairings, double now) {
    PairingStore store(path, QStringLiteral("bench-fill"));
    store.open();
    // The connection is looked up by the name given to the store above. One transaction spans all
    // the inserts, 100000 of them for 50000 pairings, instead of a commit for each.
    QSqlDatabase::database(QStringLiteral("bench-fill")).transaction();
    for (int i = 0; i < pairings; ++i) {
        SideInfo info{QStringLiteral("Tekir"), QStringLiteral("zovaz"), {}, QStringLiteral("sit"), {}, 0};
        store.insertCreator(codeOf(i), PairingRules::hashSecret(secretOf(i, 'A')), info, now);
        store.insertJoiner(codeOf(i), PairingRules::hashSecret(secretOf(i, 'B')), info, now);
    }
    QSqlDatabase::database(QStringLiteral("bench-fill")).commit();
}

// Gives KiB, or -1 if the file cannot be opened or has no such line. From "VmRSS:   5120 kB" the
// text after the six-character label is trimmed, split at the space and read as 5120.
qint64 residentKiB(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

QByteArray syncRequest(int pairing, char slot, int seq) {
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("code"), codeOf(pairing)},
                                                      {QStringLiteral("slot"), QString(QLatin1Char(slot))},
                                                      {QStringLiteral("secret"), secretOf(pairing, slot)},
                                                      {QStringLiteral("name"), QStringLiteral("Tekir")},
                                                      {QStringLiteral("skin"), QStringLiteral("zovaz")},
                                                      {QStringLiteral("acc"), QString()},
                                                      {QStringLiteral("state"), QStringLiteral("walk")},
                                                      {QStringLiteral("gift"), QStringLiteral("heart")},
                                                      {QStringLiteral("seq"), seq}})
                                .toJson(QJsonDocument::Compact);
    return "POST /api/partner/sync HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

} // namespace

static void BM_PairingServerSyncs(benchmark::State& state) {
    app();
    const int pairings = int(state.range(0));
    const int connections = 8;
    // Declared before the server process and so destroyed after it: even on the early return
    // below, the process is ended before the folder with its database is removed.
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("bench.sqlite"));
    fill(db, pairings, double(QDateTime::currentSecsSinceEpoch()));

    QProcess server;
    server.start(QStringLiteral(ZOVAZ_PAIRING_SERVER), {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--db"), db});
    if (!server.waitForReadyRead(10000)) {
        state.SkipWithError("the server did not start");
        return;
    }
    // The port passed was 0, so the real one is taken from the server's first line, after the last
    // colon: a line ending in ":40123" gives 40123.
    const quint16 port = quint16(server.readLine().trimmed().split(':').last().toUInt());
    const qint64 idleKiB = residentKiB(server.processId());

    QList<QTcpSocket*> sockets;
    for (int i = 0; i < connections; ++i) {
        auto* s = new QTcpSocket;
        s->connectToHost(QHostAddress::LocalHost, port);
        s->waitForConnected(5000);
        sockets.append(s);
    }
    // Sides are visited round-robin, so none of them hits its own sync limit.
    qint64 next = 0;
    qint64 ok = 0, limited = 0, other = 0;
    auto send = [&](QTcpSocket* s) {
        // The count runs on across batches. With 1000 pairings, side 0 is pairing 0 slot A, side 1
        // pairing 0 slot B, side 2 pairing 1 slot A. Side 2000 is pairing 0 slot A again, now with
        // seq 1, so seq goes up once per full round.
        const qint64 side = next++;
        s->write(syncRequest(int((side / 2) % pairings), side % 2 ? 'B' : 'A', int(side / (2 * pairings))));
    };
    const int batch = 2000;
    QList<QByteArray> buffers(connections);
    int answered = 0, sent = 0;
    QEventLoop loop;
    for (int i = 0; i < connections; ++i) {
        QTcpSocket* s = sockets[i];
        s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        QObject::connect(s, &QTcpSocket::readyRead, s, [&, i, s] {
            buffers[i] += s->readAll();
            // One read may bring part of an answer or several, so complete answers are taken off
            // the front and the rest waits for the next signal. With the blank line at 120 and a
            // length of 30, an answer needs 120 + 4 + 30 = 154 bytes.
            for (;;) {
                const qsizetype head = buffers[i].indexOf("\r\n\r\n");
                if (head < 0)
                    return;
                const qsizetype at = buffers[i].indexOf("Content-Length: ");
                const int length = buffers[i].mid(at + 16, buffers[i].indexOf("\r\n", at) - at - 16).toInt();
                if (buffers[i].size() < head + 4 + length)
                    return;
                const int status = buffers[i].mid(9, 3).toInt();
                (status == 200 ? ok : status == 429 ? limited : other)++;
                // The server ends a kept-alive connection after so many
                // requests; a proxy would open a new one, and so does this.
                const bool closing = buffers[i].left(head).contains("Connection: close");
                buffers[i].remove(0, head + 4 + length);
                if (closing) {
                    buffers[i].clear();
                    // abort drops the old connection at once, which lets the same socket connect
                    // again without waiting for a close.
                    s->abort();
                    s->connectToHost(QHostAddress::LocalHost, port);
                    s->waitForConnected(5000);
                }
                if (++answered == batch)
                    loop.quit();
                // Each answer starts at most one request, so at most eight are in flight. The
                // eight opening sends and 1992 from here make 2000; at the 2000th answer nothing
                // is outstanding that could spill into the next batch.
                if (sent < batch) {
                    send(s);
                    ++sent;
                }
                if (closing)
                    return;
            }
        });
    }
    for (auto _ : state) {
        answered = 0;
        sent = connections;
        for (QTcpSocket* s : sockets)
            send(s);
        loop.exec();
    }
    state.SetItemsProcessed(state.iterations() * batch);
    state.counters["pairings"] = pairings;
    state.counters["answered_429"] = double(limited);
    state.counters["answered_other"] = double(other);
    state.counters["server_rss_idle_MiB"] = double(idleKiB) / 1024.0;
    // Must be read before the server is terminated, since its /proc entry goes away with it.
    state.counters["server_rss_after_MiB"] = double(residentKiB(server.processId())) / 1024.0;
    qDeleteAll(sockets);
    server.terminate();
    server.waitForFinished(5000);
}
// Measured in real time because the syncs are handled in the server process, whose work this
// process's CPU time does not count.
BENCHMARK(BM_PairingServerSyncs)->Arg(1000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();
