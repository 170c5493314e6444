/*
 * Answers the pairing requests create, join, sync and leave. The body is parsed once, then one
 * method per action checks the fields, asks the rate limiters, goes to the store and returns a
 * status with a JSON object. Create and join hand out a secret of which the store gets just the
 * hash; sync and leave must present it again, which authorise checks. The limiters are token
 * buckets keyed by address, network, site or one shared key, and a waiting room joins them once
 * the shared bucket of wrong guesses is empty. Idle buckets and expired pairs stay until sweep is
 * called.
 */
#include "server/PairingRules.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace zovaz::pairing {

namespace {

constexpr double kMaxSeq = 9007199254740992.0; // 2^53: every integer below is exact in JSON

Reply status(int code) { return Reply{code, {}}; }

// A code of 8 characters drawn uniformly from the alphabet (32 divides 2^32,
// so bounded() is exact) by the operating system's secure generator.
QString newCode() {
    const QString& alphabet = PairingRules::codeAlphabet();
    QString code;
    code.reserve(8);
    for (int i = 0; i < 8; ++i)
        code.append(alphabet.at(int(QRandomGenerator::system()->bounded(quint32(alphabet.size())))));
    return code;
}

// 256 random bits, as 43 characters of URL-safe base64.
QString newSecret() {
    quint32 words[8];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof words)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// A text field: absent gives `fallback`; another type or more than `max` characters fails.
bool readText(const QJsonObject& in, const char* key, int max, QString& out, const QString& fallback = {}) {
    const QJsonValue v = in.value(QLatin1String(key));
    // An explicit JSON null is not undefined, so it fails below as a wrong type instead of giving
    // the fallback.
    if (v.isUndefined()) {
        out = fallback;
        return true;
    }
    // size() counts UTF-16 units, so a character outside the basic plane, such as an emoji, uses
    // two of `max`.
    if (!v.isString() || v.toString().size() > max)
        return false;
    out = v.toString();
    return true;
}

} // namespace

// ---- clients ----------------------------------------------------------------------

QString clientAddress(const QHostAddress& address) {
    bool mapped = false;
    // `mapped` comes back true for plain IPv4 and for IPv4 written inside IPv6, so a client has
    // one key whichever kind of socket accepted it.
    const quint32 v4 = address.toIPv4Address(&mapped);
    return mapped ? QHostAddress(v4).toString() : address.toString();
}

QString clientNetwork(const QString& peer) {
    const QHostAddress address(peer);
    // Text that is no address becomes a network of its own, so it is still counted.
    if (address.isNull())
        return peer;
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    // The mask clears the last octet: hosts ending in .12 and .77 both become .0/24 and share one
    // count.
    if (isV4)
        return QHostAddress(v4 & 0xFFFFFF00u).toString() + QStringLiteral("/24");
    Q_IPV6ADDR v6 = address.toIPv6Address();
    for (int i = 8; i < 16; ++i)
        v6[i] = 0;
    return QHostAddress(v6).toString() + QStringLiteral("/64");
}

// ---- rate limiter ----------------------------------------------------------------

double RateLimiter::level(const Bucket& b, double now) const {
    // A clock that steps back counts as no time passed, so it never takes tokens away. With a
    // burst of 5 and `every_` 10, a bucket left at 1.5 holds 1.5 + 25/10 = 4 after 25, and stops
    // at 5 however long it rests.
    const double elapsed = std::max(0.0, now - b.at);
    return std::min(burst_, b.tokens + elapsed / every_);
}

bool RateLimiter::take(const QString& key, double now) {
    auto it = buckets_.find(key);
    // An unknown key starts with the full burst. A refusal writes nothing, so asking again and
    // again does not delay the refill.
    const double tokens = it == buckets_.end() ? burst_ : level(*it, now);
    if (tokens < 1.0)
        return false;
    // The refilled level is stored with the new time; storing one without the other would count
    // the elapsed time twice or lose it.
    buckets_.insert(key, Bucket{tokens - 1.0, now});
    return true;
}

// Looks without taking, so that several buckets can be asked before any of them is charged.
bool RateLimiter::available(const QString& key, double now) const {
    auto it = buckets_.find(key);
    return it == buckets_.end() || level(*it, now) >= 1.0;
}

void RateLimiter::prune(double now) {
    for (auto it = buckets_.begin(); it != buckets_.end();) {
        // A full bucket behaves just like a missing one, so erasing it changes no later answer.
        if (level(*it, now) >= burst_)
            it = buckets_.erase(it);
        else
            ++it;
    }
}

// ---- waiting room ------------------------------------------------------------------

void WaitingRoom::turn(double now) {
    // Whoever was in `previous_` and has not come back since the last turn is forgotten here. With
    // the size check in age, this keeps memory to about two generations of `capacity_` entries.
    previous_ = std::move(current_);
    current_ = {};
    begun_ = now;
}

void WaitingRoom::age(double now) {
    // This must be tested before the single turn, which would keep the old `current_` for another
    // generation.
    if (now - begun_ >= 2 * generation_) {
        // Two generations without a word: nobody is waiting any more.
        current_.clear();
        previous_.clear();
        begun_ = now;
    } else if (current_.size() >= capacity_ || now - begun_ >= generation_) {
        turn(now);
    }
}

bool WaitingRoom::admit(quint64 network, double now) {
    age(now);
    auto it = current_.find(network);
    if (it == current_.end()) {
        const auto before = previous_.constFind(network);
        // A returning network takes its start time and attempts along into `current_`, so a turn
        // does not restart its wait. It is remembered as long as it returns before two turns have
        // passed.
        it = current_.insert(network, before == previous_.constEnd() ? Visitor{now, 0} : *before);
    }
    // Attempts count during the wait alone. With `wait_` 30 and `patience_` 3, tries at 0, 10 and
    // 20 make three and the one at 30 is admitted; another at 25 would make four, and the network
    // is then refused until its entry is forgotten.
    if (now - it->since < wait_)
        ++it->attempts;
    return now - it->since >= wait_ && it->attempts <= patience_;
}

void WaitingRoom::prune(double now) { age(now); }

// ---- rules -------------------------------------------------------------------------

PairingRules::PairingRules(PairingStore& store, Clock clock, Limits limits)
    : store_(store), clock_(std::move(clock)), limits_(limits), attempts_(limits.attemptBurst, limits.attemptEvery),
      networkAttempts_(limits.networkAttemptBurst, limits.networkAttemptEvery), wrongGuesses_(limits.guessBurst, limits.guessEvery),
      crowdedNetworks_(limits.crowdedNetworkBurst, limits.crowdedNetworkEvery), crowd_(limits.crowdBurst, limits.crowdEvery),
      waitingRoom_(limits.crowdWait, limits.crowdPatience, limits.crowdMemory, limits.crowdGeneration),
      syncs_(limits.syncBurst, limits.syncEvery) {}

namespace {

// The one key used in `wrongGuesses_` and `crowd_`, which makes each a single bucket shared by all
// clients.
const QString kEveryone = QStringLiteral("*");

// The block a client's network is taken from when guesses are crowded: its IPv4
// /24, or the IPv6 /48 a site is given (which holds 65 536 /64s to take turns with).
QString clientSite(const QString& peer) {
    const QHostAddress address(peer);
    bool isV4 = false;
    address.toIPv4Address(&isV4);
    if (address.isNull() || isV4)
        return clientNetwork(peer);
    // Keeps the first six bytes, 48 bits, and clears the other ten.
    Q_IPV6ADDR v6 = address.toIPv6Address();
    for (int i = 6; i < 16; ++i)
        v6[i] = 0;
    return QHostAddress(v6).toString() + QStringLiteral("/48");
}

// clientSite as a number, for the waiting room: an IPv4 /24 and an IPv6 /48 fit
// whole beside a tag telling them apart; anything else is hashed.
quint64 siteKey(const QString& peer) {
    // The top two bits hold the tag: 1 for IPv4, 2 for IPv6, 3 for a hash, which is masked to 62
    // bits so it cannot touch the tag. An IPv4 address starting 10.1.2 gives 0x0A0102 under tag 1.
    // Two texts with equal hashes would share one place in the waiting room.
    const QHostAddress address(peer);
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    if (address.isNull())
        return (quint64(3) << 62) | (quint64(qHash(peer)) & ((quint64(1) << 62) - 1));
    if (isV4)
        return (quint64(1) << 62) | (v4 >> 8);
    const Q_IPV6ADDR v6 = address.toIPv6Address();
    quint64 key = quint64(2) << 62;
    // The first byte lands highest, shifted by 40, and the sixth is not shifted, so the six fill
    // the low 48 bits without overlap.
    for (int i = 0; i < 6; ++i)
        key |= quint64(v6[i]) << (8 * (5 - i));
    return key;
}

} // namespace

// While the shared bucket has a token, everyone passes and the waiting room is not touched. No
// token is taken here; spendGuess does that once the guess has proved wrong.
bool PairingRules::guessAvailable(const QString& peer, double now) {
    if (wrongGuesses_.available(kEveryone, now))
        return true;
    // Every attempt while crowded counts toward the network's wait, whatever
    // else refuses it.
    const bool waited = waitingRoom_.admit(siteKey(peer), now);
    return waited && crowdedNetworks_.available(clientSite(peer), now) && crowd_.available(kEveryone, now);
}

// Charges the buckets in the order guessAvailable asked them: the shared one first, and the site's
// and the crowd's when that is empty. Callers pass the same `now` to both, so both see the same
// levels.
void PairingRules::spendGuess(const QString& peer, double now) {
    if (wrongGuesses_.take(kEveryone, now))
        return;
    crowdedNetworks_.take(clientSite(peer), now);
    crowd_.take(kEveryone, now);
}

bool PairingRules::attemptAvailable(const QString& peer, double now) const {
    return attempts_.available(peer, now) && networkAttempts_.available(clientNetwork(peer), now);
}

// Both buckets are checked before either is charged; otherwise a full network would cost the
// client a token for a refused request.
bool PairingRules::takeAttempt(const QString& peer, double now) {
    if (!attemptAvailable(peer, now))
        return false;
    attempts_.take(peer, now);
    networkAttempts_.take(clientNetwork(peer), now);
    return true;
}

const QString& PairingRules::codeAlphabet() {
    // I, O, 0 and 1 are left out, which leaves 24 letters and 8 digits. newCode relies on the
    // count being 32.
    static const QString alphabet = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    return alphabet;
}

// The match is exact: lower case or surrounding spaces make a code invalid.
bool PairingRules::isValidCode(const QString& code) {
    if (code.size() != 8)
        return false;
    for (QChar c : code) {
        if (!codeAlphabet().contains(c))
            return false;
    }
    return true;
}

// Goes through all bytes even after a difference, so the time taken does not show where the first
// one lies. The early return on length tells nothing about SHA-256 hashes, which are all 32 bytes.
bool PairingRules::sameBytes(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

QByteArray PairingRules::hashSecret(const QString& secret) {
    // The secret is 256 random bits, so a plain hash cannot be searched.
    return QCryptographicHash::hash(secret.toUtf8(), QCryptographicHash::Sha256);
}

Reply PairingRules::handle(const QString& action, const QByteArray& body, const QString& peer) {
    // The size is checked before parsing, and the action last: an unknown action with a malformed
    // body gets 400, not 404.
    if (body.size() > limits_.maxBodyBytes)
        return status(413);
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return status(400);
    const QJsonObject in = doc.object();
    if (action == QLatin1String("create"))
        return create(in, peer);
    if (action == QLatin1String("join"))
        return join(in, peer);
    if (action == QLatin1String("sync"))
        return sync(in, peer);
    if (action == QLatin1String("leave"))
        return leave(in, peer);
    return status(404);
}

// On failure `out` may be partly filled, so callers must drop it.
bool PairingRules::readInfo(const QJsonObject& in, SideInfo& out) const {
    return readText(in, "name", limits_.maxNameChars, out.name) && readText(in, "skin", limits_.maxWordChars, out.skin) &&
           readText(in, "acc", limits_.maxWordChars, out.acc) &&
           readText(in, "state", limits_.maxWordChars, out.state, QStringLiteral("sit"));
}

Reply PairingRules::create(const QJsonObject& in, const QString& peer) {
    SideInfo info;
    if (!readInfo(in, info))
        return status(400);
    const double now = clock_();
    // Taken after the fields are checked, so a malformed request costs no attempt. One attempt
    // covers all the draws below.
    if (!takeAttempt(peer, now))
        return status(429);
    const QString secret = newSecret();
    const QByteArray hash = hashSecret(secret);
    // 32^8 codes: a collision is rare; a few draws settle it.
    for (int tries = 0; tries < 5; ++tries) {
        const QString code = newCode();
        // On a conflict, `continue` goes on with the loop and a new code, while the secret stays
        // the same. Any other failure ends at once.
        switch (store_.insertCreator(code, hash, info, now)) {
        case PairingStore::Outcome::ok: return Reply{200, QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("secret"), secret}}};
        case PairingStore::Outcome::conflict: continue;
        default: return status(503);
        }
    }
    return status(503);
}

Reply PairingRules::join(const QJsonObject& in, const QString& peer) {
    SideInfo info;
    const QJsonValue code = in.value(QLatin1String("code"));
    if (!readInfo(in, info) || !code.isString() || !isValidCode(code.toString()))
        return status(400);
    const double now = clock_();
    // Guesses are asked first, so a client held back by the crowd loses no attempt. The attempt is
    // spent even if the join then succeeds.
    if (!guessAvailable(peer, now) || !takeAttempt(peer, now))
        return status(429);
    const QString secret = newSecret();
    switch (store_.insertJoiner(code.toString(), hashSecret(secret), info, now)) {
    case PairingStore::Outcome::ok: return Reply{200, QJsonObject{{QStringLiteral("secret"), secret}}};
    // A missing code and a conflict both tell the client something about the code, so each costs a
    // guess. A success or a store failure costs none.
    case PairingStore::Outcome::missing: spendGuess(peer, now); return status(404);
    case PairingStore::Outcome::conflict: spendGuess(peer, now); return status(409);
    default: return status(503);
    }
}

// On success gives the sides as they were before the caller's own write, with `code` and `slot`
// filled in. On failure gives nothing, and `fail` holds the reply to send.
std::optional<QList<Side>> PairingRules::authorise(const QJsonObject& in, const QString& peer, QString& code, QString& slot, Reply& fail) {
    const QJsonValue c = in.value(QLatin1String("code"));
    const QJsonValue s = in.value(QLatin1String("slot"));
    const QJsonValue secret = in.value(QLatin1String("secret"));
    if (!c.isString() || !isValidCode(c.toString()) || !s.isString() ||
        (s.toString() != QLatin1String("A") && s.toString() != QLatin1String("B")) || !secret.isString() || secret.toString().isEmpty() ||
        secret.toString().size() > limits_.maxSecretChars) {
        fail = status(400);
        return std::nullopt;
    }
    code = c.toString();
    slot = s.toString();
    const double now = clock_();
    // No value means the store failed; an empty list means the code has no sides, which ends in
    // 404 below.
    std::optional<QList<Side>> sides = store_.sides(code);
    if (!sides) {
        fail = status(503);
        return std::nullopt;
    }
    // The side's own credential cannot be guessed: it goes through whatever
    // guessing went on from its address or from anywhere, and spends nothing.
    const QByteArray hash = hashSecret(secret.toString());
    // A side that has left no longer matches, even with its right secret.
    for (const Side& side : *sides) {
        if (side.slot == slot && !side.left && sameBytes(side.secretHash, hash))
            return sides;
    }
    // A wrong code or credential is a guess, answered as such only within the
    // bounds on guesses; beyond them no code is told from another.
    if (!attemptAvailable(peer, now) || !guessAvailable(peer, now)) {
        fail = status(429);
        return std::nullopt;
    }
    takeAttempt(peer, now);
    spendGuess(peer, now);
    fail = status(sides->isEmpty() ? 404 : 401);
    return std::nullopt;
}

Reply PairingRules::sync(const QJsonObject& in, const QString& peer) {
    SideInfo info;
    const QJsonValue seq = in.value(QLatin1String("seq"));
    if (!readInfo(in, info) || !readText(in, "gift", limits_.maxWordChars, info.gift))
        return status(400);
    if (!seq.isUndefined()) {
        const double d = seq.toDouble(-1);
        // The range is checked before the cast, because converting a double that qint64 cannot
        // hold is undefined. The floor test refuses fractions such as 1.5.
        if (!seq.isDouble() || d < 0 || d > kMaxSeq || std::floor(d) != d)
            return status(400);
        info.seq = qint64(d);
    }
    QString code, slot;
    Reply fail;
    const std::optional<QList<Side>> sides = authorise(in, peer, code, slot, fail);
    if (!sides)
        return fail;
    const double now = clock_();
    // Asked after authorise, so nobody without the secret can use up a side's tokens. Codes have a
    // fixed length, so code and slot joined cannot be mistaken for another pair.
    if (!syncs_.take(code + slot, now))
        return status(429);
    const PairingStore::Outcome updated = store_.updateSide(code, slot, info, now);
    if (updated == PairingStore::Outcome::missing)
        return status(404); // removed between the read and the write
    if (updated != PairingStore::Outcome::ok)
        return status(503);
    QJsonObject out;
    // `sides` was read before the update, which changed just the caller's own slot, skipped here.
    // With no partner, or one that has left, the reply is 200 with an empty object.
    for (const Side& other : *sides) {
        if (other.slot == slot || other.left)
            continue;
        out.insert(QStringLiteral("partner"), QJsonObject{
                                                  // Clocks may step back: a partner is never seen in the future.
                                                  {QStringLiteral("age"), std::max(0.0, now - other.seen)},
                                                  {QStringLiteral("name"), other.info.name},
                                                  {QStringLiteral("skin"), other.info.skin},
                                                  {QStringLiteral("acc"), other.info.acc},
                                                  {QStringLiteral("state"), other.info.state},
                                                  {QStringLiteral("gift"), other.info.gift},
                                                  {QStringLiteral("seq"), double(other.info.seq)},
                                              });
    }
    return Reply{200, out};
}

Reply PairingRules::leave(const QJsonObject& in, const QString& peer) {
    QString code, slot;
    Reply fail;
    const std::optional<QList<Side>> sides = authorise(in, peer, code, slot, fail);
    if (!sides)
        return fail;
    // If A leaves while B is present, A is just marked and B can go on syncing; when B leaves too,
    // or nobody ever joined, the whole code is removed.
    const bool otherStays = std::any_of(sides->begin(), sides->end(), [&](const Side& s) { return s.slot != slot && !s.left; });
    const PairingStore::Outcome done = otherStays ? store_.markLeft(code, slot) : store_.removeCode(code);
    // A side or code already missing counts as success, since the caller wanted it gone.
    return done == PairingStore::Outcome::failed ? status(503) : Reply{200, {}};
}

void PairingRules::sweep() {
    const double now = clock_();
    // The store gets points in time, not durations: at 10000 with a limit of 600, the cut-off is
    // 9400.
    store_.expire(now - limits_.unjoinedTtl, now - limits_.idleTtl);
    attempts_.prune(now);
    networkAttempts_.prune(now);
    wrongGuesses_.prune(now);
    crowdedNetworks_.prune(now);
    crowd_.prune(now);
    waitingRoom_.prune(now);
    syncs_.prune(now);
}

} // namespace zovaz::pairing
