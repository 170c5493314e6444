/*
 * Checks what passes between the app and the pairing server without sending anything: reading the
 * partner object of a reply, choosing the text for a failed action, and building the address of a
 * request. All three are tables, so a new case is a new row. The snapshot test passes in the local
 * time, which keeps its timestamps exact.
 */
#include "app/partner/PartnerProtocol.h"
#include "app/partner/HttpPartnerTransport.h"

#include <gtest/gtest.h>

using namespace zovaz;

TEST(PartnerProtocol, SnapshotFromThePartnerObject) {
    const double at = 1'800'000'000.0;
    struct Case {
        const char* name;
        QJsonObject in;
        PartnerSnapshot want;
    } cases[] = {
        {"empty: every default", {}, {"", "", "", "sit", "", 0, at - 9999}},
        {"age and name", {{"age", 30}, {"name", "Pamuk"}}, {"Pamuk", "", "", "sit", "", 0, at - 30}},
        {"all",
         {{"age", 12.5}, {"name", "P"}, {"skin", "s"}, {"acc", "a"}, {"state", "sleep"}, {"gift", "fish"}, {"seq", 3}},
         {"P", "s", "a", "sleep", "fish", 3, at - 12.5}},
        {"seq with a fraction", {{"age", 1}, {"seq", 3.5}}, {"", "", "", "sit", "", 0, at - 1}},
        {"age as text", {{"age", "12"}}, {"", "", "", "sit", "", 0, at - 9999}},
        {"wrong types", {{"age", 0}, {"name", 5}, {"state", QJsonValue::Null}, {"gift", true}}, {"", "", "", "sit", "", 0, at}},
        // A server clock ahead of ours never puts the partner in the future.
        {"negative age", {{"age", -500}}, {"", "", "", "sit", "", 0, at}},
        {"long name", {{"age", 0}, {"name", "abcdefghij\nklmnopqrstuvwxy"}}, {"abcdefghijklmnopqrst", "", "", "sit", "", 0, at}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PartnerSnapshot::fromJson(c.in, at), c.want) << c.name;
}

// The same status can mean different things: 404 is an unknown code for a join, an ended pairing
// for a sync and a generic failure for a create. No status at all means no connection, while
// kPartnerNoAnswerInTime stands for a server that was too slow. A 200 gives the generic text,
// which the service needs when a successful reply lacks usable fields.
TEST(PartnerProtocol, TextForEveryStatusOfEveryAction) {
    const QString generic = QStringLiteral("Bir hata oluştu, tekrar dene");
    const QString ended = QStringLiteral("Eşleşme sona erdi, yeniden eşleşebilirsin");
    const QString many = QStringLiteral("Çok fazla deneme yaptın, biraz sonra tekrar dene");
    const QString busy = QStringLiteral("Sunucu şu an yoğun, biraz sonra tekrar dene");
    const QString offline = QStringLiteral("İnternet bağlantısı yok");
    const QString slow = QStringLiteral("Eşleşme sunucusu yanıt vermedi, biraz sonra tekrar dene");
    using A = PartnerAction;
    struct Case {
        A action;
        std::optional<int> status;
        QString want;
    } cases[] = {
        {A::create, 200, generic},
        {A::create, 400, generic},
        {A::create, 401, generic},
        {A::create, 404, generic},
        {A::create, 409, generic},
        {A::create, 429, many},
        {A::create, 503, busy},
        {A::create, 500, generic},
        {A::create, std::nullopt, offline},
        {A::join, 200, generic},
        {A::join, 400, "Kod 8 karakter olmalı"},
        {A::join, 401, generic},
        {A::join, 404, "Kod bulunamadı"},
        {A::join, 409, "Bu kod başka biriyle eşleşmiş"},
        {A::join, 429, many},
        {A::join, 503, busy},
        {A::join, 500, generic},
        {A::join, std::nullopt, offline},
        {A::sync, 400, generic},
        {A::sync, 401, ended},
        {A::sync, 404, ended},
        {A::sync, 409, generic},
        {A::sync, 429, many},
        {A::sync, 503, busy},
        {A::sync, 302, generic},
        {A::sync, std::nullopt, offline},
        {A::create, kPartnerNoAnswerInTime, slow},
        {A::join, kPartnerNoAnswerInTime, slow},
        {A::sync, kPartnerNoAnswerInTime, slow},
    };
    for (const Case& c : cases)
        EXPECT_EQ(partnerFailureText(c.action, c.status), c.want)
            << partnerActionWord(c.action).toStdString() << " " << c.status.value_or(-1);
}

// Plain http is accepted for the loopback hosts and refused for a remote one, since sync requests
// carry the pairing's secret. A port and a path prefix are kept, a trailing slash does not double,
// and an address with a user and password is refused.
TEST(PartnerProtocol, EndpointsOnlyOverHttpsOrToThisMachine) {
    struct Case {
        const char* base;
        const char* want; // "" for none
    } cases[] = {
        {"https://pairing.example.org", "https://pairing.example.org/api/partner/sync"},
        {"https://pairing.example.org:8443/", "https://pairing.example.org:8443/api/partner/sync"},
        {"https://example.org/zovaz/", "https://example.org/zovaz/api/partner/sync"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080/api/partner/sync"},
        {"http://[::1]:8080", "http://[::1]:8080/api/partner/sync"},
        {"http://localhost:8080", "http://localhost:8080/api/partner/sync"},
        {"http://pairing.example.org", ""},
        {"ftp://pairing.example.org", ""},
        {"https://user:pw@pairing.example.org", ""},
        {"not a url", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        const auto url = HttpPartnerTransport::endpoint(QString::fromUtf8(c.base), PartnerAction::sync);
        EXPECT_EQ(url ? url->toString() : QString(), QString::fromUtf8(c.want)) << c.base;
    }
}
