#pragma once

#include "server/PairingStore.h"

#include <QHash>
#include <QHostAddress>
#include <QJsonObject>
#include <QString>

#include <functional>

namespace zovaz::pairing {

// The server's limits. The defaults suit one machine serving a few thousand pairings.
struct Limits {
    qsizetype maxBodyBytes = 2048; // a request body; the largest valid one is well below
    int maxNameChars = 64;         // "name" (the client sends at most 20 characters)
    int maxWordChars = 32;         // "skin", "acc", "state", "gift"
    int maxSecretChars = 128;
    double unjoinedTtl = 24 * 3600.0;  // a code nobody joined lapses after a day
    double idleTtl = 30 * 24 * 3600.0; // a pairing neither side synced for 30 days lapses
    // Attempts that can be guessed at (create, join, and syncs or leaves whose code
    // or credential is wrong): per peer address, a burst of `attemptBurst`, then one
    // every `attemptEvery` seconds; and per network (clientNetwork), whose
    // addresses one client may take turns with, a burst of `networkAttemptBurst`,
    // then one every `networkAttemptEvery` seconds.
    double attemptBurst = 10;
    double attemptEvery = 6;
    double networkAttemptBurst = 20;
    double networkAttemptEvery = 2;
    // Wrong guesses from everywhere together (joins that find no code or a taken
    // one, syncs and leaves whose code or credential is wrong), which one client
    // holding many networks would otherwise multiply: a burst of `guessBurst`,
    // then one every `guessEvery` seconds.
    //
    // While those are spent, a real pairing from elsewhere (the right code, or a
    // typo and then the right code) still goes through, and a guesser gets no
    // more by moving from network to network. A network (an IPv4 /24, an IPv6
    // /48) is answered then only
    //  - once it has waited `crowdWait` seconds since its first attempt that was
    //    refused, with at most `crowdPatience` attempts in that time (a person
    //    tries again a little later; a guesser that moves on after a guess or
    //    two, or comes back every few seconds, never gets there);
    //  - while it has not guessed wrong lately: `crowdedNetworkBurst`, then one
    //    every `crowdedNetworkEvery` seconds;
    //  - within a bound for all such networks together, `crowdBurst`, then one
    //    every `crowdEvery` seconds, so that what they learn does not grow with
    //    their number.
    // Right answers never spend any of these.
    double guessBurst = 200;
    double guessEvery = 0.05; // 20 a second
    double crowdWait = 20;
    int crowdPatience = 4;
    double crowdedNetworkBurst = 2;
    double crowdedNetworkEvery = 600;
    double crowdBurst = 10;
    double crowdEvery = 6;
    // The waiting networks remembered: at most twice `crowdMemory`; a network is
    // forgotten a `crowdGeneration` or two after its last attempt, sooner when
    // many more ask.
    qsizetype crowdMemory = 1 << 17;
    double crowdGeneration = 60;
    // Syncs of one side: a burst of `syncBurst`, then one every `syncEvery` seconds
    // (the app syncs every 6 s, and at once after a gift).
    double syncBurst = 10;
    double syncEvery = 2;
};

// A token bucket per key: `burst` tokens, refilled at one per `every` seconds.
class RateLimiter {
public:
    RateLimiter(double burst, double every) : burst_(burst), every_(every) {}
    // Takes a token for `key`; false (and nothing taken) when there is none.
    bool take(const QString& key, double now);
    // Whether take() would succeed, without taking.
    bool available(const QString& key, double now) const;
    // Forgets keys whose bucket is full again.
    void prune(double now);
    qsizetype size() const { return buckets_.size(); }

private:
    struct Bucket {
        double tokens;
        double at;
    };
    double level(const Bucket& b, double now) const;
    double burst_;
    double every_;
    QHash<QString, Bucket> buckets_;
};

// The networks that asked while wrong guesses were crowded, each remembered
// from its first attempt: one is let in once it has waited `wait` seconds with at
// most `patience` attempts in that time. What it holds is bounded however many
// networks ask: two generations of at most `capacity` networks each; a new one
// begins every `generation` seconds or when the current one is full, and a
// network that asks again is carried into it.
class WaitingRoom {
public:
    WaitingRoom(double wait, int patience, qsizetype capacity, double generation)
        : wait_(wait), patience_(patience), capacity_(capacity), generation_(generation) {}
    // Counts an attempt of `network` (any key that names it); whether it has waited.
    bool admit(quint64 network, double now);
    // Begins a new generation when the current one is old, and forgets both
    // when nobody asked for two.
    void prune(double now);
    qsizetype size() const { return current_.size() + previous_.size(); }

private:
    struct Visitor {
        double since;
        int attempts;
    };
    void turn(double now);
    void age(double now);
    double wait_;
    int patience_;
    qsizetype capacity_;
    double generation_;
    double begun_ = 0;
    QHash<quint64, Visitor> current_;
    QHash<quint64, Visitor> previous_;
};

// A client's address as one text: an IPv4 address mapped into IPv6 (a
// dual-stack listener's view of an IPv4 client) is written as IPv4.
QString clientAddress(const QHostAddress& address);
// The network a client's address belongs to, as one text: its IPv4 /24 or its
// IPv6 /64, the block one client is likely to hold whole. A peer that is not
// an address is its own network.
QString clientNetwork(const QString& peer);

struct Reply {
    int status = 200;
    QJsonObject body;
};

// The four actions of the pairing protocol over a store: validation, credentials,
// rate limits, and the answers the app relies on.
//
//   create  -> 200 {"code", "secret"}            slot A
//   join    -> 200 {"secret"}; 400 malformed code; 404 no such code; 409 already joined
//   sync    -> 200 {"partner": {...}} or 200 {} (no partner: not joined yet, or left);
//              401 wrong or revoked credential; 404 no such pairing
//   leave   -> 200 {} (the same statuses as sync otherwise)
// Anywhere: 400 malformed body, 429 too many attempts, 503 the database failed.
class PairingRules {
public:
    using Clock = std::function<double()>;
    PairingRules(PairingStore& store, Clock clock, Limits limits = {});

    // `peer` identifies the client for the attempt limit (its address).
    Reply handle(const QString& action, const QByteArray& body, const QString& peer);

    // Drops lapsed codes and idle pairings and forgets full rate buckets.
    void sweep();

    const Limits& limits() const { return limits_; }

    static const QString& codeAlphabet();
    static bool isValidCode(const QString& code);
    // Constant-time comparison of two byte strings of the same length.
    static bool sameBytes(const QByteArray& a, const QByteArray& b);
    static QByteArray hashSecret(const QString& secret);

private:
    Reply create(const QJsonObject& in, const QString& peer);
    Reply join(const QJsonObject& in, const QString& peer);
    Reply sync(const QJsonObject& in, const QString& peer);
    Reply leave(const QJsonObject& in, const QString& peer);
    // Reads the Mine keys; false when one is present with a wrong type or too long.
    bool readInfo(const QJsonObject& in, SideInfo& out) const;
    // The side that `in` names and proves; sets `fail` to the reply otherwise.
    std::optional<QList<Side>> authorise(const QJsonObject& in, const QString& peer, QString& code, QString& slot, Reply& fail);
    // The peer's attempts, counted against its address and its network.
    bool attemptAvailable(const QString& peer, double now) const;
    bool takeAttempt(const QString& peer, double now);
    // Whether a wrong guess of the peer may be answered (counting its wait when
    // guesses are crowded), and spending one when it was wrong.
    bool guessAvailable(const QString& peer, double now);
    void spendGuess(const QString& peer, double now);

    PairingStore& store_;
    Clock clock_;
    Limits limits_;
    RateLimiter attempts_;
    RateLimiter networkAttempts_;
    RateLimiter wrongGuesses_;     // one bucket for everyone
    RateLimiter crowdedNetworks_;  // per network, while that one is empty
    RateLimiter crowd_;            // those networks together
    WaitingRoom waitingRoom_;
    RateLimiter syncs_;
};

} // namespace zovaz::pairing
