#pragma once

#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>

namespace zovaz {

// What the pairing server last reported about the partner's cat.
struct PartnerSnapshot {
    QString name{}; // sanitised on arrival
    QString skin{};
    QString acc{};                         // "" for none
    QString state = QStringLiteral("sit"); // an activity word: walk, eat, sleep, dance, sit
    QString gift{};                        // the word of the partner's last gift, "" for none
    qint64 seq = 0;                        // the partner's gift counter
    double ts = 0;                         // when the partner was last seen (Clock seconds)

    bool operator==(const PartnerSnapshot&) const = default;

    // From the "partner" object of a sync answer that arrived at `arrival`. A key
    // that is missing or of another type takes its default; "age" defaults to
    // 9999 s and is never taken as negative.
    static PartnerSnapshot fromJson(const QJsonObject& partner, double arrival);
};

enum class PartnerGift { heart, fish, hello };

// "heart", "fish" or "hello"; any other word (other case, spaces, "") is no gift.
std::optional<PartnerGift> partnerGiftFromWord(const QString& word);
QString partnerGiftWord(PartnerGift gift);
// The sign of a gift wherever it is shown (menu, pairing card, the cat's
// reaction), and its name as a Turkish base text ("Kalp", "Balık", "Selam").
QString partnerGiftEmoji(PartnerGift gift);
QString partnerGiftTitle(PartnerGift gift);
inline constexpr PartnerGift kPartnerGifts[] = {PartnerGift::heart, PartnerGift::fish, PartnerGift::hello};

// The four actions of the pairing protocol, sent as POST <server>/api/partner/<word>.
enum class PartnerAction { create, join, sync, leave };
QString partnerActionWord(PartnerAction action);

// An HTTP answer: its status and its body when that is a JSON object (else empty).
struct PartnerReply {
    int status = 0;
    QJsonObject body;
    // The body came whole and is a JSON object. False for a body cut at the
    // reply's bound, an empty one, or one that is not a JSON object: then
    // `body` is empty, which says nothing about the pairing.
    bool whole = true;
};

// An HTTP answer as the protocol reads it: the body counts when it is a JSON
// object of at most 64 KiB (answers are a few hundred bytes); anything else
// gives an empty body that is not whole.
PartnerReply partnerReply(int status, const QByteArray& bytes);
inline constexpr qsizetype kPartnerReplyLimit = 65536;

// The transport of the pairing protocol. It never retries; no reply (nullopt)
// means the request could not be sent or no HTTP answer came back.
class PartnerTransport {
public:
    using Done = std::function<void(std::optional<PartnerReply>)>;
    virtual ~PartnerTransport() = default;
    // Calls `done` once, later, on the main thread.
    virtual void post(PartnerAction action, const QJsonObject& body, Done done) = 0;
};

// Not an HTTP status: what a transport reports when the server's certificate
// was not trusted, so no request was sent. It is shown as such, not as a
// missing connection.
inline constexpr int kPartnerCertificateNotTrusted = -1;
// Not an HTTP status either: the server began to answer (or took the request)
// but the answer had not ended by the request's deadline, as from a server
// that sends a byte now and then. The server is slow, the connection is not gone.
inline constexpr int kPartnerNoAnswerInTime = -2;

// The Turkish base text shown for an answer that did not start or keep a
// pairing: no reply (nullopt), a status other than 200, or a 200 without the
// keys the action needs or whose body is not whole.
QString partnerFailureText(PartnerAction action, std::optional<int> status);

// The base address of the project's pairing server.
inline constexpr const char* kDefaultPairingServer = "https://pairing.zovaz.app";

} // namespace zovaz
