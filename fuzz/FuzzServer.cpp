// What a client may send the pairing server: a request head as the server
// reads it (and the client a trusted proxy's header in it names), and the JSON
// bodies of the four actions as the rules answer them, several requests on
// from one another against one database. The server never
// crashes, answers only the statuses it documents, and what it issues is
// well-formed.
#include "FuzzSupport.h"

#include "server/HttpServer.h"
#include "server/PairingRules.h"
#include "server/PairingStore.h"
#include "server/TrustedProxies.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace zovaz::pairing;

namespace {

const char* const kActions[] = {"create", "join", "sync", "leave", "other"};
const char* const kPeers[] = {"10.0.0.1", "10.0.0.2", "10.0.1.1", "2001:db8::1", "::ffff:10.0.0.1", "not an address"};

bool documented(int status) {
    switch (status) {
    case 200: case 400: case 401: case 404: case 409: case 411: case 413: case 429: case 501: case 503: return true;
    default: return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    // One database for the whole run, never closed: Qt SQL's own state is gone
    // by the time static objects are destroyed at exit.
    static PairingStore& store = *new PairingStore(zovaz::fuzz::scratch(QStringLiteral("server.sqlite")), QStringLiteral("fuzz-server"));
    static const bool opened = store.open();
    zovaz::fuzz::require(opened, "the database opens");
    double now = 1.7e9;
    Limits limits;
    limits.guessBurst = in.ConsumeIntegralInRange(0, 4);
    limits.crowdedNetworkBurst = in.ConsumeIntegralInRange(0, 2);
    limits.crowdWait = in.ConsumeIntegralInRange(0, 30);
    static const TrustedProxies proxies = [] {
        TrustedProxies p;
        p.add(QStringLiteral("10.0.0.0/24"));
        p.add(QStringLiteral("2001:db8::/64"));
        return p;
    }();
    PairingRules rules(store, [&now] { return now; }, limits);
    QList<QString> codes; // issued in this run, for later requests to name
    for (int step = 0; step < 16 && in.remaining_bytes() > 0; ++step) {
        now += in.ConsumeFloatingPointInRange(-5.0, 100.0);
        if (in.ConsumeBool()) {
            // A request head, as it came off the wire.
            const std::string head = in.ConsumeRandomLengthString(512);
            const auto read = readRequestHead(QByteArray(head.data(), qsizetype(head.size())), limits.maxBodyBytes);
            if (const auto* h = std::get_if<RequestHead>(&read)) {
                zovaz::fuzz::require(h->contentLength >= 0 && h->contentLength <= limits.maxBodyBytes, "a body within its bound");
                TrustedProxies reading = proxies;
                reading.setHeader(in.ConsumeBool() ? TrustedProxies::Header::forwarded : TrustedProxies::Header::xForwardedFor);
                const QString peer = QString::fromLatin1(in.PickValueInArray(kPeers));
                const QString client = reading.clientOf(peer, h->xForwardedFor, h->forwarded);
                zovaz::fuzz::require(client == peer || (!QHostAddress(client).isNull() && proxies.contains(peer)),
                                     "the client is the peer, or an address a trusted proxy named");
            } else {
                zovaz::fuzz::require(documented(std::get<int>(read)), "a documented status for a bad head");
            }
            continue;
        }
        const QString action = QString::fromLatin1(in.PickValueInArray(kActions));
        std::string body = in.ConsumeRandomLengthString(512);
        // Often the code of an earlier pairing, so that joins and syncs find one.
        if (!codes.isEmpty() && in.ConsumeBool()) {
            const QString code = codes.at(in.ConsumeIntegralInRange<qsizetype>(0, codes.size() - 1));
            body = "{\"code\":\"" + code.toStdString() + "\"," + body;
        }
        const Reply r = rules.handle(action, QByteArray(body.data(), qsizetype(body.size())), QString::fromLatin1(in.PickValueInArray(kPeers)));
        zovaz::fuzz::require(documented(r.status), "a documented status");
        if (r.status == 200 && action == QLatin1String("create")) {
            const QString code = r.body.value(QStringLiteral("code")).toString();
            zovaz::fuzz::require(PairingRules::isValidCode(code), "an issued code is of the alphabet");
            zovaz::fuzz::require(r.body.value(QStringLiteral("secret")).toString().size() >= 43, "an issued secret is long");
            codes.append(code);
        }
        if (r.status != 200)
            zovaz::fuzz::require(r.body.isEmpty(), "a refusal says nothing more");
        if (in.ConsumeIntegralInRange(0, 7) == 0)
            rules.sweep();
    }
    return 0;
}
