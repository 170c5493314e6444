/*
 * Drives PartnerService through a whole pairing with a hand-moved clock and scheduler, in-memory
 * stores and a transport whose replies the test supplies. A typical test pairs, calls sync(),
 * answers the recorded request and then looks at status, message, stores and what was sent. The
 * pairing record lives in Defaults and its credential in the secret store, and both outlast the
 * service, so building a second service over them plays a restart. Requests stay unanswered until
 * the test answers them, which is how overlapping, late and missing replies are arranged.
 */
#include "app/partner/PartnerService.h"
#include "ScriptedTransport.h"
#include "platform/core/Clock.h"
#include "platform/core/Defaults.h"
#include "platform/core/Scheduler.h"
#include "platform/sim/MemorySecretStore.h"

#include <gtest/gtest.h>

using namespace zovaz;
using Status = PartnerService::Status;
using A = PartnerAction;

namespace {

// The place in the secret store where the tests look for the credential; the rest of the pairing
// is stored in Defaults under keys that start with \"partner.\".
const QString kSecretKey = QStringLiteral("partnerPairing/credential");
const QString kGeneric = QStringLiteral("Bir hata oluştu, tekrar dene");
const QString kOffline = QStringLiteral("İnternet bağlantısı yok");
const QString kEnded = QStringLiteral("Eşleşme sona erdi, yeniden eşleşebilirsin");

// Builds the partner part of a sync reply. The default age of 1 s is fresh, and seq 0 with an
// empty gift means that nothing was sent.
QJsonObject partnerObject(qint64 seq = 0, const QString& gift = {}, double age = 1) {
    return {{"age", age}, {"name", "Pamuk"}, {"skin", "zovaz"}, {"acc", ""}, {"state", "sit"}, {"gift", gift}, {"seq", seq}};
}
QJsonObject withPartner(qint64 seq = 0, const QString& gift = {}, double age = 1) { return {{"partner", partnerObject(seq, gift, age)}}; }

// Member order matters: the scheduler is built on the clock, and svc comes after the stores and
// the transport it is given, so it is destroyed before them.
struct Fixture {
    ManualClock clock;
    ManualScheduler scheduler{clock};
    Defaults defaults;
    MemorySecretStore secrets;
    ScriptedTransport net;
    std::unique_ptr<PartnerService> svc;
    QList<PartnerGift> gifts;

    Fixture() { start(); }
    // A fresh service over the same stores: the app started again.
    void start() {
        // The three functions stand in for the local cat's look; the first one supplies the name
        // that create and join send. Clock, stores and transport are the fixture's own, so what an
        // earlier service saved is there for the next one.
        svc = std::make_unique<PartnerService>(PartnerServices{clock, scheduler, defaults, secrets, net,
                                                               [] { return QStringLiteral("Tekir"); },
                                                               [] { return QStringLiteral("zovaz"); }, [] { return QString(); }});
        // The callback belongs to one service object, so it has to be set again after a restart;
        // without it no gift would reach the list.
        svc->onGift = [this](PartnerGift g) { gifts.append(g); };
    }
    // Runs the work that has been posted to the scheduler, without moving time on to the next
    // poll.
    void settle() { scheduler.runPosted(); }
    // Created (slot A) and, when `linked`, answered once with the partner present.
    void paired(bool linked = true) {
        svc->create();
        // A negative index counts back from the last request, so -1 is the newest one. Later tests
        // rely on the code and secret given here.
        net.answer(-1, reply(200, {{"code", "ABCD2345"}, {"secret", "s3cret"}}));
        settle();
        if (linked) {
            svc->sync();
            net.answer(-1, reply(200, withPartner()));
        }
    }
};

} // namespace

// A create needs both a code and a secret in its reply, and the code must already be eight
// characters of the pairing alphabet: lower case or a hyphen is refused here, though both are
// accepted from the user. A join needs just the secret, because it already has the code. A failure
// leaves the status off with a message.
TEST(PartnerService, CreateAndJoinOutcomes) {
    struct Case {
        const char* name;
        A action;
        std::optional<PartnerReply> answer;
        Status status;
        QString message;
        QString slot;
    } cases[] = {
        {"create ok", A::create, reply(200, {{"code", "ABCD2345"}, {"secret", "s"}}), Status::waiting, {}, "A"},
        {"create without secret", A::create, reply(200, {{"code", "ABCD2345"}}), Status::off, kGeneric, {}},
        {"create with a number for code", A::create, reply(200, {{"code", 5}, {"secret", "s"}}), Status::off, kGeneric, {}},
        {"create with an empty code", A::create, reply(200, {{"code", ""}, {"secret", "s"}}), Status::off, kGeneric, {}},
        {"create with a code of 7", A::create, reply(200, {{"code", "ABCD234"}, {"secret", "s"}}), Status::off, kGeneric, {}},
        {"create with a code in lower case", A::create, reply(200, {{"code", "abcd2345"}, {"secret", "s"}}), Status::off, kGeneric, {}},
        {"create with an O in the code", A::create, reply(200, {{"code", "ABCD234O"}, {"secret", "s"}}), Status::off, kGeneric, {}},
        {"create with a hyphen", A::create, reply(200, {{"code", "ABCD-2345"}, {"secret", "s"}}), Status::off, kGeneric, {}},
        {"create with an empty secret", A::create, reply(200, {{"code", "ABCD2345"}, {"secret", ""}}), Status::off, kGeneric, {}},
        {"create 404", A::create, reply(404), Status::off, kGeneric, {}},
        {"create 429", A::create, reply(429), Status::off, "Çok fazla deneme yaptın, biraz sonra tekrar dene", {}},
        {"create no reply", A::create, std::nullopt, Status::off, kOffline, {}},
        {"join ok", A::join, reply(200, {{"secret", "s"}}), Status::waiting, {}, "B"},
        {"join without secret", A::join, reply(200, {}), Status::off, kGeneric, {}},
        {"join with an empty secret", A::join, reply(200, {{"secret", ""}}), Status::off, kGeneric, {}},
        {"join 400", A::join, reply(400), Status::off, "Kod 8 karakter olmalı", {}},
        {"join 404", A::join, reply(404), Status::off, "Kod bulunamadı", {}},
        {"join 409", A::join, reply(409), Status::off, "Bu kod başka biriyle eşleşmiş", {}},
        {"join 503", A::join, reply(503), Status::off, "Sunucu şu an yoğun, biraz sonra tekrar dene", {}},
        {"join 500", A::join, reply(500), Status::off, kGeneric, {}},
        {"join no reply", A::join, std::nullopt, Status::off, kOffline, {}},
    };
    for (const Case& c : cases) {
        Fixture f;
        if (c.action == A::create)
            f.svc->create();
        else
            f.svc->join(QStringLiteral("abcd-2345"));
        f.settle();
        // Still busy after the posted work has run, because the request has no answer yet; the
        // answer below is what ends it.
        EXPECT_TRUE(f.svc->busy()) << c.name;
        ASSERT_EQ(f.net.sent.size(), 1) << c.name;
        EXPECT_EQ(f.net.last().body.value("name").toString(), "Tekir") << c.name;
        f.net.answer(0, c.answer);
        f.settle();
        EXPECT_EQ(f.svc->status(), c.status) << c.name;
        EXPECT_FALSE(f.svc->busy()) << c.name;
        EXPECT_EQ(f.svc->message().value_or(QString()), c.message) << c.name;
        const bool ok = c.status == Status::waiting;
        // One expected code serves both actions: a create takes it from the reply, and a join
        // keeps its own input, where \"abcd-2345\" was normalised to \"ABCD2345\".
        EXPECT_EQ(f.svc->code(), ok ? QStringLiteral("ABCD2345") : QString()) << c.name;
        if (ok) {
            EXPECT_EQ(f.svc->slot(), c.slot) << c.name;
            EXPECT_TRUE(f.svc->polling()) << c.name;
            // The credential is in the secret service only.
            EXPECT_EQ(f.secrets.items.value(kSecretKey), "s") << c.name;
            EXPECT_EQ(f.defaults.text("partner.code"), "ABCD2345") << c.name;
            for (const QString& key : f.defaults.keys())
                EXPECT_NE(f.defaults.text(key), "s") << key.toStdString();
            // A joiner syncs at once; a creator waits for the poll.
            EXPECT_EQ(f.net.count(A::sync), c.action == A::join ? 1 : 0) << c.name;
        }
    }
}

// \"ABCD-EFG1\" loses the hyphen and the 1 and is left with seven characters, so the join is
// refused locally and no request goes out. A valid code clears that message. While its request is
// unanswered, a further join or create is ignored, leaving a single request and no new message.
TEST(PartnerService, JoinNormalisesTheCodeAndIgnoresSecondPresses) {
    Fixture f;
    f.svc->join(QStringLiteral("ABCD-EFG1"));
    EXPECT_EQ(f.svc->message(), QStringLiteral("Kod 8 karakter olmalı"));
    EXPECT_TRUE(f.net.sent.isEmpty());

    f.svc->join(QStringLiteral("abcd-efgh"));
    EXPECT_EQ(f.svc->message(), std::nullopt);
    f.settle();
    f.svc->join(QStringLiteral("abcd-efgh"));
    f.svc->create();
    ASSERT_EQ(f.net.sent.size(), 1);
    EXPECT_EQ(f.net.last().body.value("code").toString(), "ABCDEFGH");
    EXPECT_EQ(f.svc->message(), std::nullopt);
}

// Two answers end a pairing, 401 and 404. Other failures keep the status and the partner as they
// were and only add a message. A readable 200 without a partner depends on what came before: a
// pairing that was linked becomes partnerLeft, and one that was not stays waiting. An empty
// partner object still counts as a partner.
TEST(PartnerService, SyncOutcomes) {
    struct Case {
        const char* name;
        bool linkedBefore;
        std::optional<PartnerReply> answer;
        Status status;
        QString message; // "" for none
    } cases[] = {
        {"partner present", false, reply(200, withPartner()), Status::linked, {}},
        {"empty partner object", false, reply(200, {{"partner", QJsonObject{}}}), Status::linked, {}},
        {"not joined yet", false, reply(200, {}), Status::waiting, {}},
        {"partner null", false, reply(200, {{"partner", QJsonValue::Null}}), Status::waiting, {}},
        {"partner left", true, reply(200, {}), Status::partnerLeft, {}},
        {"partner back", true, reply(200, withPartner()), Status::linked, {}},
        {"401", true, reply(401), Status::off, kEnded},
        {"404", false, reply(404), Status::off, kEnded},
        {"400", true, reply(400), Status::linked, kGeneric},
        {"409", true, reply(409), Status::linked, kGeneric},
        {"429", true, reply(429), Status::linked, "Çok fazla deneme yaptın, biraz sonra tekrar dene"},
        {"503", true, reply(503), Status::linked, "Sunucu şu an yoğun, biraz sonra tekrar dene"},
        {"no reply", true, std::nullopt, Status::linked, kOffline},
        {"answer given up at its deadline", true, reply(kPartnerNoAnswerInTime), Status::linked,
         "Eşleşme sunucusu yanıt vermedi, biraz sonra tekrar dene"},
        // A body cut at its bound or not a JSON object says nothing of the partner.
        {"unreadable body, linked", true, PartnerReply{200, {}, false}, Status::linked, kGeneric},
        {"unreadable body, waiting", false, PartnerReply{200, {}, false}, Status::waiting, kGeneric},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.paired(c.linkedBefore);
        ASSERT_EQ(f.svc->status(), c.linkedBefore ? Status::linked : Status::waiting) << c.name;
        f.svc->sync();
        EXPECT_TRUE(f.svc->syncing()) << c.name;
        f.svc->sync(); // one in flight at a time
        // paired(true) has already made one sync, so the two calls above bring the count to 2
        // instead of 3; paired(false) made none, so it is 1.
        ASSERT_EQ(f.net.count(A::sync), c.linkedBefore ? 2 : 1) << c.name;
        f.net.answer(-1, c.answer);
        f.settle();
        EXPECT_FALSE(f.svc->syncing()) << c.name;
        EXPECT_EQ(f.svc->status(), c.status) << c.name;
        EXPECT_EQ(f.svc->message().value_or(QString()), c.message) << c.name;
        const bool ended = c.status == Status::off;
        EXPECT_EQ(f.svc->polling(), !ended) << c.name;
        // The stored code and the credential go together, and only when the pairing has ended.
        // After a passing failure both must remain, or the next poll and the next start would have
        // nothing to work with.
        EXPECT_EQ(f.defaults.contains("partner.code"), !ended) << c.name;
        EXPECT_EQ(f.secrets.items.contains(kSecretKey), !ended) << c.name;
        // A failed sync keeps the partner last seen.
        EXPECT_EQ(f.svc->partner().has_value(), c.status == Status::linked) << c.name;
    }
}

// A passing sync failure fills an empty message but does not replace one that is already there.
// The end of a pairing does replace it, because the user has to pair again.
TEST(PartnerService, ASyncErrorNeverHidesTheMessageShownBefore) {
    Fixture f;
    f.paired();
    f.svc->setMessage(QStringLiteral("Kod bulunamadı"));
    f.svc->sync();
    f.net.answer(-1, reply(503));
    f.settle();
    EXPECT_EQ(f.svc->message(), QStringLiteral("Kod bulunamadı"));
    // An ended pairing says so whatever was shown.
    f.svc->sync();
    f.net.answer(-1, reply(404));
    EXPECT_EQ(f.svc->message(), kEnded);
}

// What a failed sync said goes with the next sync that is answered, whatever
// that answer says of the partner.
TEST(PartnerService, AFailedSyncsMessageGoesWithTheNextAnsweredSync) {
    // The three kinds of readable answer are covered: partner present, partner gone and partner
    // not yet joined. Clearing the message must not depend on a partner being in the reply.
    const struct {
        const char* name;
        bool linkedBefore;
        std::optional<PartnerReply> failure, success;
        Status status;
    } cases[] = {
        {"no reply, then the partner", true, std::nullopt, reply(200, withPartner()), Status::linked},
        {"server busy, then the partner", true, reply(503), reply(200, withPartner()), Status::linked},
        {"unreadable, then the partner", true, PartnerReply{200, {}, false}, reply(200, withPartner()), Status::linked},
        {"no reply, then the partner gone", true, std::nullopt, reply(200, {}), Status::partnerLeft},
        {"no reply, then no partner yet", false, std::nullopt, reply(200, {}), Status::waiting},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.paired(c.linkedBefore);
        f.svc->sync();
        f.net.answer(-1, c.failure);
        f.settle();
        // Confirms that the failure did leave a message; otherwise the final check would pass
        // without anything having been cleared.
        ASSERT_TRUE(f.svc->message().has_value()) << c.name;
        f.svc->sync();
        f.net.answer(-1, c.success);
        f.settle();
        EXPECT_EQ(f.svc->status(), c.status) << c.name;
        EXPECT_EQ(f.svc->message(), std::nullopt) << c.name;
    }
}

// What a create or join said stays through syncs, failed or answered, even
// when a failed sync would have said the same; only setting it again or
// clearing it ends it.
TEST(PartnerService, ACreateOrJoinMessageStaysThroughSyncs) {
    // The first row is the telling one: a create without a reply and a sync without a reply both
    // give kOffline. Comparing texts could not tell whose message it is, so the service has to
    // keep track of where it came from.
    const struct {
        const char* name;
        std::function<void(Fixture&)> fail;
        QString said;
    } cases[] = {
        {"create without a reply",
         [](Fixture& f) {
             f.svc->create();
             f.net.answer(-1, std::nullopt);
         },
         kOffline},
        {"join with a short code", [](Fixture& f) { f.svc->join(QStringLiteral("ABC")); }, "Kod 8 karakter olmalı"},
        {"join refused",
         [](Fixture& f) {
             f.svc->join(QStringLiteral("WXYZ6789"));
             f.net.answer(-1, reply(404));
         },
         "Kod bulunamadı"},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.paired();
        // The fixture is already linked here. A create or join that fails leaves that pairing in
        // place, which is why the syncs below still work.
        c.fail(f);
        f.settle();
        ASSERT_EQ(f.svc->message(), c.said) << c.name;
        f.svc->sync();
        f.net.answer(-1, std::nullopt);
        f.settle();
        // The first answer has the partner and the second does not, so the status goes to linked
        // and then to partnerLeft while the message stays the same through both.
        for (const QJsonObject& answer : {withPartner(), QJsonObject()}) {
            f.svc->sync();
            f.net.answer(-1, reply(200, answer));
            f.settle();
        }
        EXPECT_EQ(f.svc->status(), Status::partnerLeft) << c.name;
        EXPECT_EQ(f.svc->message(), c.said) << c.name;
    }
}

// The poll starts with the pairing, so the first sync comes after 6 s without a call to sync(). A
// poll that falls while a sync is in flight is skipped, and polling goes on once that sync is
// answered.
TEST(PartnerService, PollsEverySixSecondsUntilReset) {
    Fixture f;
    f.paired(false);
    f.scheduler.advance(6);
    EXPECT_EQ(f.net.count(A::sync), 1);
    f.scheduler.advance(6); // still in flight: no second sync
    EXPECT_EQ(f.net.count(A::sync), 1);
    f.net.answer(-1, reply(200, {}));
    f.scheduler.advance(6);
    EXPECT_EQ(f.net.count(A::sync), 2);
    // Nothing has been sent to the partner yet, so the gift is empty and seq is 0, the pair that a
    // receiver takes as no news.
    const QJsonObject body = f.net.last().body;
    EXPECT_EQ(body.value("code").toString(), "ABCD2345");
    EXPECT_EQ(body.value("slot").toString(), "A");
    EXPECT_EQ(body.value("secret").toString(), "s3cret");
    EXPECT_EQ(body.value("gift").toString(), "");
    EXPECT_EQ(body.value("seq").toInteger(), 0);
    EXPECT_EQ(body.value("state").toString(), "sit");
    f.net.answer(-1, reply(200, {}));
    f.svc->leave();
    // Sixty seconds would hold ten more polls. The count stays at 2 because leaving stops them,
    // and no timer may remain that could wake the service for a pairing that is gone.
    f.scheduler.advance(60);
    EXPECT_EQ(f.net.count(A::sync), 2);
    EXPECT_EQ(f.scheduler.pendingTimers(), 0u);
}

// A gift is delivered when its seq is above the last one seen, its word is known and the snapshot
// is fresh. lastSeq follows the reply in any case: it goes 5, 5, 6, 7, 8, 8, 2, 3 here, and only 6
// and the final 3 deliver. The first snapshot just sets the starting point, so a gift from before
// this device's first sync is not replayed.
TEST(PartnerService, GiftsArriveOnceFreshAndInOrder) {
    Fixture f;
    f.svc->create();
    f.net.answer(-1, reply(200, {{"code", "ABCD2345"}, {"secret", "s"}}));
    auto syncWith = [&](qint64 seq, const QString& gift, double age = 1) {
        f.svc->sync();
        f.net.answer(-1, reply(200, withPartner(seq, gift, age)));
    };
    syncWith(5, "heart"); // the first snapshot's gift is old news
    EXPECT_TRUE(f.gifts.isEmpty());
    EXPECT_EQ(f.svc->lastSeq(), 5);
    syncWith(5, "heart");
    syncWith(6, "fish");
    EXPECT_EQ(f.gifts, QList<PartnerGift>{PartnerGift::fish});
    syncWith(7, "Heart");      // no such gift, but counted
    // An age of 150 s is already stale. The number is still recorded, so the same seq arriving
    // with an age of 1 s is no longer new.
    syncWith(8, "hello", 150); // stale: never delivered, even later
    syncWith(8, "hello", 1);
    EXPECT_EQ(f.gifts, QList<PartnerGift>{PartnerGift::fish});
    EXPECT_EQ(f.svc->lastSeq(), 8);
    // A lower number is adopted without delivering its gift. If lastSeq stayed at 8, the partner's
    // next gifts, 3 to 8, would all be taken for old ones.
    syncWith(2, "heart"); // the partner's counter went back: follow it down
    EXPECT_EQ(f.svc->lastSeq(), 2);
    syncWith(3, "heart");
    EXPECT_EQ(f.gifts, (QList<PartnerGift>{PartnerGift::fish, PartnerGift::heart}));
    EXPECT_EQ(f.defaults.integer("partner.lastSeq"), 3);
}

// Gifts need a linked partner and a pause of more than 4 s: at exactly 4 s the second one is
// refused and mySeq stays 1, and 0.01 s later it is accepted.
TEST(PartnerService, SendingGiftsWithACooldown) {
    Fixture f;
    f.paired(false);
    EXPECT_FALSE(f.svc->canSendGift()) << "waiting";
    f.svc->sync();
    f.net.answer(-1, reply(200, withPartner()));
    ASSERT_TRUE(f.svc->canSendGift());
    // Sending a gift raises mySeq and starts a sync at once when none is in flight, so the gift
    // does not wait for the poll.
    f.svc->sendGift(PartnerGift::fish);
    EXPECT_EQ(f.net.last().body.value("gift").toString(), "fish");
    EXPECT_EQ(f.net.last().body.value("seq").toInteger(), 1);
    f.clock.advance(4);
    EXPECT_FALSE(f.svc->canSendGift());
    f.svc->sendGift(PartnerGift::heart);
    EXPECT_EQ(f.svc->mySeq(), 1);
    f.clock.advance(0.01);
    // A gift while a sync is in flight rides on the next one.
    f.svc->sendGift(PartnerGift::heart);
    // Still the sync made by paired's follow-up and the one carrying the fish. The heart is stored
    // with seq 2 and leaves with the poll that follows the answer.
    EXPECT_EQ(f.net.count(A::sync), 2);
    f.net.answer(-1, reply(200, withPartner()));
    f.scheduler.advance(6);
    EXPECT_EQ(f.net.last().body.value("gift").toString(), "heart");
    EXPECT_EQ(f.net.last().body.value("seq").toInteger(), 2);
}

// A new service does nothing until restore() is called. That reads the record and the credential,
// takes the linked state from the stored everLinked flag and syncs at once. The partner's snapshot
// is not part of the record, so it is empty until a reply comes.
TEST(PartnerService, RestoreAfterARestart) {
    // A linked pairing is linked at once, without a partner until the first answer.
    Fixture f;
    f.paired();
    f.start();
    EXPECT_EQ(f.svc->status(), Status::off);
    f.svc->restore();
    EXPECT_EQ(f.svc->status(), Status::linked);
    EXPECT_FALSE(f.svc->partner().has_value());
    EXPECT_TRUE(f.net.last().answered == false && f.net.last().action == A::sync);
    EXPECT_EQ(f.net.last().body.value("secret").toString(), "s3cret");
}

// A stored pairing without a readable credential becomes locked, not off, and its record stays. A
// missing entry is treated like a locked keyring, since the two cannot be told apart. The other
// two rows carry their own reason, so that the card can say what is wrong.
TEST(PartnerService, APairingWhoseCredentialCannotBeReadNowIsKeptUntilALeave) {
    struct Case {
        const char* name;
        std::function<void(MemorySecretStore&)> hide, bringBack;
        PartnerService::LockReason reason = PartnerService::LockReason::keyringLocked; // what the card is told
    } cases[] = {
        {"no entry (how some keyrings answer a dismissed prompt)", [](MemorySecretStore& s) { s.items.clear(); },
         [](MemorySecretStore& s) { s.items.insert(kSecretKey, "s3cret"); }},
        {"a locked keyring", [](MemorySecretStore& s) { s.failing = true; }, [](MemorySecretStore& s) { s.failing = false; }},
        {"no secret service", [](MemorySecretStore& s) { s.failing = s.unavailable = true; },
         [](MemorySecretStore& s) { s.failing = s.unavailable = false; }, PartnerService::LockReason::noSecretService},
        {"a secret service without any keyring", [](MemorySecretStore& s) { s.failing = s.noKeyring = true; },
         [](MemorySecretStore& s) { s.failing = s.noKeyring = false; }, PartnerService::LockReason::noKeyring},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.paired();
        c.hide(f.secrets);
        f.start();
        const qsizetype sent = f.net.sent.size();
        f.svc->restore();
        EXPECT_EQ(f.svc->status(), Status::locked) << c.name;
        EXPECT_EQ(f.svc->lockReason(), c.reason) << c.name;
        EXPECT_EQ(f.svc->code(), "ABCD2345") << c.name;
        EXPECT_EQ(f.defaults.text("partner.code"), "ABCD2345") << c.name;
        EXPECT_TRUE(f.defaults.boolValue("partner.everLinked")) << c.name;
        EXPECT_FALSE(f.svc->canSendGift()) << c.name;
        // Neither call may start a pairing while one is locked: a new one would overwrite the
        // stored record, which can still be used once the keyring answers.
        f.svc->create();
        f.svc->join("ZZZZ-2222");
        f.scheduler.advance(PartnerService::lockedRetry);
        EXPECT_EQ(f.svc->status(), Status::locked) << c.name;
        EXPECT_EQ(f.net.sent.size(), sent) << c.name << ": nothing is asked of the server, no new pairing replaces it";
        // Asked again after twice as long (each ask may show the keyring's
        // prompt), and the keyring answers now.
        c.bringBack(f.secrets);
        // The first retry came after one lockedRetry and failed, so the next is due after two
        // more. One step is therefore not enough although the credential is back, and the second
        // step links the pairing.
        f.scheduler.advance(PartnerService::lockedRetry);
        EXPECT_EQ(f.svc->status(), Status::locked) << c.name;
        f.scheduler.advance(PartnerService::lockedRetry);
        EXPECT_EQ(f.svc->status(), Status::linked) << c.name;
        EXPECT_EQ(f.net.last().action, A::sync) << c.name;
        EXPECT_EQ(f.net.last().body.value("secret").toString(), "s3cret") << c.name;
    }

    // A leave confirmed while locked removes the record; without the credential
    // nothing can be sent.
    Fixture g;
    g.paired();
    g.secrets.failing = true;
    g.start();
    g.svc->restore();
    ASSERT_EQ(g.svc->status(), Status::locked);
    const qsizetype sent = g.net.sent.size();
    g.svc->leave();
    EXPECT_EQ(g.svc->status(), Status::off);
    EXPECT_FALSE(g.defaults.contains("partner.code"));
    EXPECT_EQ(g.net.sent.size(), sent);
    // Leaving also has to stop the retries; a retry that still ran could bring back a pairing the
    // user has given up.
    g.scheduler.advance(10 * PartnerService::lockedRetry);
    EXPECT_EQ(g.svc->status(), Status::off);
}

// Before asking the server, the service writes a probe to the secret store. If that fails, no
// request is made, so the server holds no pairing whose secret this device could not keep.
TEST(PartnerService, NoPairingIsAskedForWhenTheCredentialCouldNotBeKept) {
    // What the message says for each way the secret service can refuse: the
    // three that the card of a stored pairing tells apart.
    const struct {
        const char* name;
        bool unavailable, noKeyring;
        QString said;
    } refusals[] = {
        {"a locked keyring", false, false, "Anahtarlık kilitli, bu yüzden eşleşme kurulmadı. Kilidini açıp yeniden dene."},
        {"no secret service", true, false,
         "Bu oturumda anahtarlık hizmeti yok, bu yüzden eşleşme kurulmadı. Bir anahtarlık hizmeti çalışınca yeniden dene."},
        {"no keyring at all", false, true,
         "Bu oturumda hiç anahtarlık yok, bu yüzden eşleşme kurulmadı. Bir anahtarlığı \"Parolalar ve Anahtarlar\" uygulamasında "
         "(Seahorse) + düğmesiyle oluşturabilirsin."},
    };
    for (const auto& k : refusals) {
        for (A action : {A::create, A::join}) {
            Fixture f;
            // failing alone stands for a locked keyring; the two flags below narrow the reason and
            // thereby choose the message.
            f.secrets.failing = true;
            f.secrets.unavailable = k.unavailable;
            f.secrets.noKeyring = k.noKeyring;
            if (action == A::create)
                f.svc->create();
            else
                f.svc->join(QStringLiteral("abcd-2345"));
            f.settle();
            EXPECT_TRUE(f.net.sent.isEmpty()) << k.name;
            EXPECT_EQ(f.svc->status(), Status::off) << k.name;
            EXPECT_FALSE(f.svc->busy()) << k.name;
            EXPECT_EQ(f.svc->message(), k.said) << k.name;
        }

        // The keyring took the probe, then refused the credential: the pairing is
        // left at once instead of being lost at the next start.
        Fixture f;
        f.svc->create();
        f.settle();
        ASSERT_EQ(f.net.sent.size(), 1);
        EXPECT_TRUE(f.secrets.items.isEmpty()) << "the probe is gone";
        // The store must start failing after the request is out. Had it failed earlier, the probe
        // would have stopped the create and the reply with the secret would never be reached.
        f.secrets.failing = true;
        f.secrets.unavailable = k.unavailable;
        f.secrets.noKeyring = k.noKeyring;
        f.net.answer(0, reply(200, {{"code", "ABCD2345"}, {"secret", "s3cret"}}));
        f.settle();
        EXPECT_EQ(f.svc->status(), Status::off) << k.name;
        EXPECT_EQ(f.svc->message(), k.said) << k.name;
        EXPECT_FALSE(f.defaults.contains("partner.code")) << k.name;
        ASSERT_EQ(f.net.last().action, A::leave) << k.name;
        // The secret comes straight from the reply, as the store has just refused it. Without it
        // the server could not be told which pairing to drop.
        EXPECT_EQ(f.net.last().body.value("secret").toString(), "s3cret") << k.name;
    }
}

// With a plain secret in Defaults, restore() copies it to the secret store and then removes the
// plain one. No everLinked flag is set, so the pairing comes back as waiting.
TEST(PartnerService, APlainLegacyCredentialMovesIntoTheSecretService) {
    Fixture f;
    f.defaults.setText("partner.code", "ABCD2345");
    f.defaults.setText("partner.slot", "B");
    f.defaults.setText("partner.secret", "old-secret");
    f.svc->restore();
    EXPECT_EQ(f.svc->status(), Status::waiting);
    EXPECT_EQ(f.svc->slot(), "B");
    EXPECT_EQ(f.secrets.items.value(kSecretKey), "old-secret");
    EXPECT_FALSE(f.defaults.contains("partner.secret"));
    EXPECT_EQ(f.net.last().body.value("secret").toString(), "old-secret");

    // When the secret service refuses it, the plain copy stays until it can move.
    Fixture g;
    g.defaults.setText("partner.code", "ABCD2345");
    g.defaults.setText("partner.secret", "old-secret");
    g.secrets.failing = true;
    g.svc->restore();
    // The status is waiting and not locked, because the plain copy still supplies the credential.
    // Removing it before the move has succeeded would lose the pairing.
    EXPECT_EQ(g.svc->status(), Status::waiting);
    EXPECT_TRUE(g.defaults.contains("partner.secret"));
}

// The gift and its number are stored when it is sent, not when the sync is answered. After the
// restart it goes out again under the same seq 1, so a partner that already got it does not take
// it for a second gift.
TEST(PartnerService, TheOutgoingGiftSurvivesARestart) {
    Fixture f;
    f.paired();
    f.svc->sendGift(PartnerGift::hello);
    // The app quits before the sync carrying the gift is answered.
    f.start();
    f.svc->restore();
    EXPECT_EQ(f.net.last().body.value("gift").toString(), "hello");
    EXPECT_EQ(f.net.last().body.value("seq").toInteger(), 1);
    EXPECT_EQ(f.svc->mySeq(), 1);
}

TEST(PartnerService, LateAnswersOfAnEndedPairingAreDropped) {
    // A 404 for the old pairing arrives after a new one began.
    Fixture f;
    f.paired();
    f.svc->sync();
    // The index is noted now, since the leave, the join and the new pairing's sync all add
    // requests after this one.
    const qsizetype oldSync = f.net.sent.size() - 1;
    f.svc->leave();
    f.svc->join(QStringLiteral("WXYZ6789"));
    f.net.answer(-1, reply(200, {{"secret", "new"}}));
    // In the current pairing a 404 would clear the record and the credential. This one answers a
    // request of the pairing that was left, so it must change neither the new pairing nor the
    // message.
    f.net.answer(oldSync, reply(404));
    f.settle();
    EXPECT_EQ(f.svc->status(), Status::waiting);
    EXPECT_EQ(f.svc->code(), "WXYZ6789");
    EXPECT_EQ(f.secrets.items.value(kSecretKey), "new");
    EXPECT_EQ(f.svc->message(), std::nullopt);
    // The new pairing's own sync was not blocked by the old one in flight.
    EXPECT_EQ(f.net.last().body.value("code").toString(), "WXYZ6789");

    // A 200 for a pairing that was left does not link it again.
    Fixture g;
    g.paired();
    g.svc->sync();
    g.svc->leave();
    ASSERT_EQ(g.net.last().action, A::leave);
    EXPECT_EQ(g.net.last().body.value("secret").toString(), "s3cret");
    // The last request is the leave, so -2 is the sync sent before it. Its partner would otherwise
    // set the status to linked and write everLinked again, after leave() had removed the record.
    g.net.answer(-2, reply(200, withPartner()));
    EXPECT_EQ(g.svc->status(), Status::off);
    EXPECT_FALSE(g.svc->partner().has_value());
    EXPECT_FALSE(g.defaults.contains("partner.everLinked"));
}

// The age of -3600 is taken as 0, so ts equals the local time. Used as it stands, it would put ts
// an hour ahead, and the partner would look online for 3750 s instead of 150.
TEST(PartnerService, ANegativeAgeDoesNotKeepThePartnerOnline) {
    Fixture f;
    f.paired();
    f.svc->sync();
    f.net.answer(-1, reply(200, withPartner(0, {}, -3600)));
    ASSERT_TRUE(f.svc->partner());
    EXPECT_EQ(f.svc->partner()->ts, f.clock.now());
    // Without news for 150 s the partner is offline, whatever the server's clock said.
    f.clock.advance(PartnerService::freshFor);
    EXPECT_GE(f.clock.now() - f.svc->partner()->ts, PartnerService::freshFor);
}

// Without a pairing, leave() sends nothing. With one, the request holds just what identifies it:
// code, slot and secret, without name or gift. Afterwards no key with \"partner.\" is left in
// Defaults and the secret store is empty, so a later restore() finds nothing to resume.
TEST(PartnerService, LeaveSendsTheCredentialOnlyWhenPaired) {
    Fixture f;
    f.svc->leave();
    EXPECT_TRUE(f.net.sent.isEmpty());
    f.paired(false);
    f.svc->leave();
    EXPECT_EQ(f.svc->status(), Status::off);
    ASSERT_EQ(f.net.last().action, A::leave);
    EXPECT_EQ(f.net.last().body, (QJsonObject{{"code", "ABCD2345"}, {"slot", "A"}, {"secret", "s3cret"}}));
    EXPECT_TRUE(f.defaults.keys().filter("partner.").isEmpty());
    EXPECT_TRUE(f.secrets.items.isEmpty());
}
