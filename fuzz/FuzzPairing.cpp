// The pairing server's answers as any server (or a man in the middle of a
// plain-http test server) may send them, in any order, interleaved with what
// the user does. The service never crashes, never shows the credential, and
// what it publishes stays consistent.
#include "FuzzSupport.h"

#include "app/partner/PartnerHelpers.h"
#include "app/partner/PartnerService.h"
#include "platform/core/Clock.h"
#include "platform/core/Defaults.h"
#include "platform/core/Scheduler.h"
#include "platform/sim/MemorySecretStore.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QList>

using namespace zovaz;

namespace {

struct HeldTransport final : PartnerTransport {
    QList<Done> pending;
    void post(PartnerAction, const QJsonObject&, Done done) override { pending.append(std::move(done)); }
};

constexpr int kStatuses[] = {200, 200, 200, 400, 401, 404, 409, 429, 500, 302};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    ManualClock clock(1.7e9);
    ManualScheduler scheduler(clock);
    Defaults defaults;
    MemorySecretStore secrets(&scheduler);
    HeldTransport net;
    PartnerService svc(PartnerServices{clock, scheduler, defaults, secrets, net, [] { return QStringLiteral("Tekir"); },
                                       [] { return QStringLiteral("zovaz"); }, [] { return QString(); }});
    svc.onGift = [](PartnerGift) {};
    svc.restore();
    for (int step = 0; step < 64 && in.remaining_bytes() > 0; ++step) {
        switch (in.ConsumeIntegralInRange(0, 7)) {
        case 0: svc.create(); break;
        case 1: svc.join(QString::fromStdString(in.ConsumeRandomLengthString(16))); break;
        case 2: svc.sync(); break;
        case 3: svc.sendGift(in.PickValueInArray(kPartnerGifts)); break;
        case 4: svc.leave(); break;
        case 5: scheduler.advance(in.ConsumeFloatingPointInRange(0.0, 200.0)); break;
        default:
            if (!net.pending.isEmpty()) {
                auto done = net.pending.takeAt(in.ConsumeIntegralInRange<qsizetype>(0, net.pending.size() - 1));
                if (in.ConsumeBool()) {
                    done(std::nullopt);
                } else {
                    const int status = in.PickValueInArray(kStatuses);
                    const std::string body = in.ConsumeRandomLengthString(2048);
                    done(partnerReply(status, QByteArray(body.data(), qsizetype(body.size()))));
                }
            }
        }
        scheduler.runPosted();
        using S = PartnerService::Status;
        const S status = svc.status();
        fuzz::require(status == S::off || !svc.code().isEmpty(), "a pairing has a code");
        fuzz::require(status == S::linked || status == S::partnerLeft || !svc.partner(), "a partner is shown only while linked");
        if (svc.partner())
            fuzz::require(sanitizePartnerName(svc.partner()->name) == svc.partner()->name, "the partner's name is clean");
        if (svc.message()) {
            // A server may hand out a credential of a letter or two, which any
            // message holds by chance ("s" in "İnternet bağlantısı yok"): only
            // one long enough not to be a piece of a word is looked for.
            for (const QString& secret : std::as_const(secrets.items))
                fuzz::require(secret.size() < 8 || !svc.message()->contains(secret), "the credential is never shown");
        }
    }
    return 0;
}
