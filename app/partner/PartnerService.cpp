/*
 * Keeps one pairing with the partner's cat alive: it creates or joins one, stores it, polls the
 * server and passes gifts on. Settings go to Defaults and the credential to the secret store, and
 * restore() brings both back at the next start. Replies arrive later, so each request remembers
 * pairingTag_, and an answer whose tag no longer matches does not touch the current pairing.
 * timer_ serves both polling and the retries of a locked keyring, one at a time. wire() must come
 * before the other calls take effect.
 */
#include "app/partner/PartnerService.h"

#include "app/partner/PartnerHelpers.h"
#include "platform/core/Clock.h"
#include "platform/core/Defaults.h"
#include "platform/core/Scheduler.h"
#include "platform/core/SecretStore.h"

#include <QPointer>

#include <algorithm>

namespace zovaz {

namespace {

// A non-empty code is what marks a stored pairing; restore() looks at nothing else before asking
// for the credential.
const QString kCode = QStringLiteral("partner.code");
const QString kSlot = QStringLiteral("partner.slot");
const QString kEverLinked = QStringLiteral("partner.everLinked");
const QString kLastSeq = QStringLiteral("partner.lastSeq");
const QString kMySeq = QStringLiteral("partner.mySeq");
const QString kMyGift = QStringLiteral("partner.myGift");
const QString kLegacySecret = QStringLiteral("partner.secret"); // older versions kept the credential here

const QString kNoInternet = QStringLiteral("İnternet bağlantısı yok");
// What is written to the secret service to learn whether it keeps anything.
const QString kProbeAccount = QStringLiteral("probe");

} // namespace

const QString PartnerService::keychainService = QStringLiteral("partnerPairing");
const QString PartnerService::keychainAccount = QStringLiteral("credential");
const QString PartnerService::serverKey = QStringLiteral("partner.server");

// I, O, 0 and 1 are absent, as they are easily mistaken for one another.
const QString& pairingCodeAlphabet() {
    static const QString alphabet = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    return alphabet;
}

// Upper-cases first, then drops whatever is not in the alphabet: "abcd-2345" becomes "ABCD2345". A
// typed 0 is dropped, not replaced, which leaves the code too short.
QString normalizePairingCode(const QString& typed) {
    QString out;
    for (QChar c : typed.toUpper()) {
        if (pairingCodeAlphabet().contains(c))
            out.append(c);
    }
    return out;
}

// True only when normalizing changes nothing, so lower case or a hyphen fails here although a user
// may type them.
bool isPairingCode(const QString& code) { return code.size() == 8 && normalizePairingCode(code) == code; }

namespace {

// Why no pairing was made when the credential could not be kept: the three
// things the card of a stored pairing tells apart, and what to do about each.
QString unkeptText(SecretStore::Written why) {
    switch (why) {
    case SecretStore::Written::unavailable:
        return QStringLiteral("Bu oturumda anahtarlık hizmeti yok, bu yüzden eşleşme kurulmadı. Bir anahtarlık hizmeti çalışınca "
                              "yeniden dene.");
    case SecretStore::Written::noKeyring:
        return QStringLiteral("Bu oturumda hiç anahtarlık yok, bu yüzden eşleşme kurulmadı. Bir anahtarlığı \"Parolalar ve "
                              "Anahtarlar\" uygulamasında (Seahorse) + düğmesiyle oluşturabilirsin.");
    case SecretStore::Written::stored:
    case SecretStore::Written::failed: break;
    }
    return QStringLiteral("Anahtarlık kilitli, bu yüzden eşleşme kurulmadı. Kilidini açıp yeniden dene.");
}

// What a 200 answer issues, when this side can pair with it: a code of the
// protocol's form, a credential that is not empty.
std::optional<QString> issuedCode(const std::optional<PartnerReply>& r) {
    // A missing reply or a status other than 200 becomes an undefined value, which fails the
    // string test below like a missing key does.
    const QJsonValue v = r && r->status == 200 ? r->body.value(QLatin1String("code")) : QJsonValue();
    return v.isString() && isPairingCode(v.toString()) ? std::optional(v.toString()) : std::nullopt;
}
std::optional<QString> issuedSecret(const std::optional<PartnerReply>& r) {
    const QJsonValue v = r && r->status == 200 ? r->body.value(QLatin1String("secret")) : QJsonValue();
    return v.isString() && !v.toString().isEmpty() ? std::optional(v.toString()) : std::nullopt;
}

} // namespace

// Starting in the distant past lets the first gift through the cooldown.
PartnerService::PartnerService(QObject* parent) : QObject(parent), lastGiftSent_(Clock::distantPast) {}

PartnerService::PartnerService(const PartnerServices& services, QObject* parent) : PartnerService(parent) { wire(services); }

// The polling callback holds a plain `this`, so it must not fire after destruction.
PartnerService::~PartnerService() {
    if (services_ && timer_)
        services_->scheduler.cancel(timer_);
}

PartnerService& PartnerService::shared() {
    // Never deleted, so its destructor does not run while the program's statics are being torn
    // down.
    static PartnerService* instance = new PartnerService;
    return *instance;
}

void PartnerService::wire(const PartnerServices& services) {
    // The timer belongs to the scheduler being replaced and has to be cancelled there before the
    // services change. Polling is not started again here.
    if (services_ && timer_)
        services_->scheduler.cancel(timer_);
    timer_ = 0;
    services_.emplace(services);
}

QString PartnerService::serverAddress(const Defaults& defaults) {
    const QString stored = defaults.text(serverKey).trimmed();
    return stored.isEmpty() ? QString::fromLatin1(kDefaultPairingServer) : stored;
}

void PartnerService::setStatus(Status s) {
    status_ = s;
    Q_EMIT changed();
}

void PartnerService::setPartner(std::optional<PartnerSnapshot> p) {
    partner_ = std::move(p);
    Q_EMIT changed();
}

// Marks the text as not coming from a sync, so a later good sync leaves it standing.
void PartnerService::setMessage(std::optional<QString> text) {
    message_ = std::move(text);
    messageFromSync_ = false;
    Q_EMIT changed();
}

// Emits nothing itself: both ways on from a good sync answer emit changed() afterwards.
void PartnerService::clearSyncMessage() {
    if (messageFromSync_)
        message_.reset();
    messageFromSync_ = false;
}

// ---- what this side reports ----------------------------------------------------------

PartnerService::Mine PartnerService::mine() const {
    Mine m;
    // Each provider is optional; one that is unset, or asked before wiring, reports an empty
    // string.
    auto ask = [this](const std::function<QString()> PartnerServices::*provider) {
        return services_ && services_.value().*provider ? (services_.value().*provider)() : QString();
    };
    m.name = sanitizePartnerName(ask(&PartnerServices::catName));
    m.skin = ask(&PartnerServices::skinId);
    m.acc = ask(&PartnerServices::accessory);
    m.state = stateProvider ? stateProvider() : QStringLiteral("sit");
    return m;
}

QJsonObject PartnerService::mineBody() const {
    const Mine m = mine();
    return {{QStringLiteral("name"), m.name},
            {QStringLiteral("skin"), m.skin},
            {QStringLiteral("acc"), m.acc},
            {QStringLiteral("state"), m.state}};
}

// ---- deferred publishing -------------------------------------------------------------

void PartnerService::setBusy(bool on) {
    QPointer<PartnerService> self(this);
    // The comparison waits until the posted call runs, so it sees the value of that moment, and a
    // call that changes nothing emits nothing.
    services_->scheduler.post([self, on] {
        if (self && self->busy_ != on) {
            self->busy_ = on;
            Q_EMIT self->changed();
        }
    });
}

void PartnerService::showMessage(const QString& text, MessageFrom from) {
    QPointer<PartnerService> self(this);
    // The test is made when the call runs, because a message may have been set since it was
    // posted. A second sync error does not replace the first either; a good sync clears it.
    services_->scheduler.post([self, text, from] {
        // A sync's error never hides the reason a create or join failed.
        if (!self || (from == MessageFrom::sync && self->message_))
            return;
        self->message_ = text;
        self->messageFromSync_ = from == MessageFrom::sync;
        Q_EMIT self->changed();
    });
}

// ---- the pairing's life --------------------------------------------------------------

void PartnerService::restore() {
    if (!wired())
        return;
    Defaults& d = services_->defaults;
    if (d.text(kCode).isEmpty())
        return;
    readStoredSecret();
}

void PartnerService::readStoredSecret() {
    // The credential comes back from the secret service later; a pairing begun
    // or left in the meantime wins.
    const quint64 tag = pairingTag_;
    QPointer<PartnerService> self(this);
    services_->secrets.read(keychainService, keychainAccount, [self, tag](const SecretStore::Read& r) {
        // Off and locked are the only states still waiting for a credential. In any other state a
        // pairing is already running and must not be overwritten.
        if (!self || self->pairingTag_ != tag || (self->status_ != Status::off && self->status_ != Status::locked))
            return;
        if (r.outcome == SecretStore::Read::Outcome::found && !r.secret.isEmpty()) {
            self->finishRestore(r.secret);
            return;
        }
        Defaults& d = self->services_->defaults;
        // The pairing resumes with this copy at once, whatever the write brings. If the write
        // fails, the copy stays and the next start finds it again; the comparison spares a value
        // that has changed meanwhile.
        const QString legacy = d.text(kLegacySecret);
        if (!legacy.isEmpty()) {
            // Moved into the secret service; the plain copy goes once it is there.
            self->services_->secrets.write(keychainService, keychainAccount, legacy, [self, legacy](SecretStore::Written w) {
                if (w == SecretStore::Written::stored && self && self->services_->defaults.text(kLegacySecret) == legacy)
                    self->services_->defaults.remove(kLegacySecret);
            });
            self->finishRestore(legacy);
            return;
        }
        // A credential that cannot be read now (a locked keyring, a dismissed
        // prompt, which some keyrings report as no entry, no secret service,
        // no keyring at all in this session) says nothing about the pairing:
        // it is kept and asked for again. Asking may show the keyring's
        // prompt again: later each time, up to half an hour apart.
        const bool first = self->status_ != Status::locked;
        // Every other outcome, including an entry found but empty, counts as a locked keyring.
        const LockReason reason = r.outcome == SecretStore::Read::Outcome::unavailable ? LockReason::noSecretService
                                  : r.outcome == SecretStore::Read::Outcome::noKeyring ? LockReason::noKeyring
                                                                                       : LockReason::keyringLocked;
        const bool reasonChanged = reason != self->lockReason_;
        self->lockReason_ = reason;
        // With a first delay d the waits are d, 2d, 4d and so on up to the cap; a fresh lock
        // starts again at d.
        self->retryDelay_ = first ? lockedRetry : std::min(2 * self->retryDelay_, lockedRetryAtMost);
        self->timer_ = self->services_->scheduler.after(self->retryDelay_, [self] {
            if (!self || self->status_ != Status::locked)
                return;
            // This timer fires once, so its spent id is dropped before a new read may set another.
            self->timer_ = 0;
            self->readStoredSecret();
        });
        // On a repeated failure only a changed reason is worth telling the views.
        if (!first) {
            if (reasonChanged)
                Q_EMIT self->changed();
            return;
        }
        // The code is filled in but secret_ stays empty, so sync() does nothing while locked and
        // leave() clears the pairing without a request.
        self->code_ = d.text(kCode);
        self->status_ = Status::locked;
        Q_EMIT self->changed();
    });
}

void PartnerService::finishRestore(const QString& secret) {
    Defaults& d = services_->defaults;
    code_ = d.text(kCode);
    secret_ = secret;
    const QString slot = d.text(kSlot, QStringLiteral("A"));
    // Anything but "B" is read as "A", so a damaged setting still gives a valid slot.
    slot_ = slot == QLatin1String("B") ? slot : QStringLiteral("A");
    // A missing or mistyped counter becomes -1, and applySnapshot() reports no gift while it is
    // negative.
    lastSeq_ = d.type(kLastSeq) == Defaults::Type::Integer ? d.integer(kLastSeq) : -1;
    everLinked_ = d.boolValue(kEverLinked);
    mySeq_ = d.integer(kMySeq);
    myGift_ = d.text(kMyGift);
    status_ = everLinked_ ? Status::linked : Status::waiting;
    partner_.reset();
    syncing_ = false;
    Q_EMIT changed();
    // This also cancels a retry timer left from the locked state; the sync below then spares
    // waiting for the first interval.
    startPolling();
    sync();
}

void PartnerService::whenSecretsCanBeKept(std::function<void()> go) {
    // Writes a throwaway entry and runs `go` only if it was stored and no pairing began or ended
    // meanwhile. busy_ stays set when `go` runs, which must clear it in the end; the other paths
    // clear it here.
    const quint64 tag = pairingTag_;
    QPointer<PartnerService> self(this);
    SecretStore& secrets = services_->secrets;
    secrets.write(keychainService, kProbeAccount, QStringLiteral("zovaz"), [self, tag, go = std::move(go)](SecretStore::Written w) {
        if (!self)
            return;
        const bool ok = w == SecretStore::Written::stored;
        // Removed before the tag is compared, so the probe does not stay behind when the pairing
        // has changed.
        if (ok)
            self->services_->secrets.remove(keychainService, kProbeAccount, {});
        if (self->pairingTag_ != tag) {
            self->setBusy(false);
            return;
        }
        if (ok) {
            go();
            return;
        }
        // Without a place for the credential the pairing would be lost at the
        // next start while the partner stayed paired: none is made.
        self->showMessage(unkeptText(w), MessageFrom::pairing);
        self->setBusy(false);
    });
}

void PartnerService::create() {
    // Refused while locked, since a new pairing would overwrite the stored one that may still be
    // readable later.
    if (!wired() || busy_ || status_ == Status::locked)
        return;
    setBusy(true);
    setMessage(std::nullopt);
    whenSecretsCanBeKept([this] { postCreate(); });
}

void PartnerService::postCreate() {
    const quint64 tag = pairingTag_;
    QPointer<PartnerService> self(this);
    services_->transport.post(PartnerAction::create, mineBody(), [self, tag](std::optional<PartnerReply> r) {
        if (!self)
            return;
        const auto code = issuedCode(r);
        const auto secret = issuedSecret(r);
        // Both parts are needed. A 200 without a usable code or secret is a failure and gets the
        // general error text.
        if (self->pairingTag_ == tag && code && secret) {
            self->beginPairing(*code, *secret, QStringLiteral("A"));
            return;
        }
        if (self->pairingTag_ == tag)
            self->showMessage(partnerFailureText(PartnerAction::create, r ? std::optional(r->status) : std::nullopt), MessageFrom::pairing);
        self->setBusy(false);
    });
}

void PartnerService::join(const QString& typed) {
    if (!wired() || busy_ || status_ == Status::locked)
        return;
    const QString code = normalizePairingCode(typed);
    // Caught before any request, with the same text a server's 400 gives: "ABC-234" has only 6
    // usable characters.
    if (code.size() != 8) {
        setMessage(QStringLiteral("Kod 8 karakter olmalı"));
        return;
    }
    setBusy(true);
    setMessage(std::nullopt);
    whenSecretsCanBeKept([this, code] { postJoin(code); });
}

void PartnerService::postJoin(const QString& code) {
    QJsonObject body = mineBody();
    body.insert(QStringLiteral("code"), code);
    const quint64 tag = pairingTag_;
    QPointer<PartnerService> self(this);
    services_->transport.post(PartnerAction::join, body, [self, tag, code](std::optional<PartnerReply> r) {
        if (!self)
            return;
        // The answer need only bring the secret; the code is the one that was sent.
        const auto secret = issuedSecret(r);
        if (self->pairingTag_ == tag && secret) {
            self->beginPairing(code, *secret, QStringLiteral("B"));
            // The creator may already be there, so the joining side asks at once instead of
            // waiting for the first poll.
            self->sync();
            return;
        }
        if (self->pairingTag_ == tag)
            self->showMessage(partnerFailureText(PartnerAction::join, r ? std::optional(r->status) : std::nullopt), MessageFrom::pairing);
        self->setBusy(false);
    });
}

void PartnerService::beginPairing(const QString& code, const QString& secret, const QString& slot) {
    // From here on, answers still under way for the former pairing are ignored. They will not
    // clear syncing_ either, so it is cleared below; otherwise the new pairing would never sync.
    ++pairingTag_;
    code_ = code;
    secret_ = secret;
    slot_ = slot;
    everLinked_ = false;
    lastSeq_ = -1;
    mySeq_ = 0;
    myGift_.clear();
    syncing_ = false;
    status_ = Status::waiting;
    partner_.reset();
    busy_ = false;
    setBusy(false); // after a setBusy(true) still queued
    Q_EMIT changed();
    startPolling();
    persist(); // last: a secret service that refuses the credential ends the pairing
}

void PartnerService::persist() {
    Defaults& d = services_->defaults;
    d.setText(kCode, code_);
    d.setText(kSlot, slot_);
    d.setBool(kEverLinked, everLinked_);
    d.setInteger(kLastSeq, lastSeq_);
    d.setInteger(kMySeq, mySeq_);
    d.setText(kMyGift, myGift_);
    // Only in the secret service. It said it could keep it just before; if it
    // refuses now after all, the pairing is left at once rather than lost at
    // the next start while the partner stays paired.
    const quint64 tag = pairingTag_;
    QPointer<PartnerService> self(this);
    services_->secrets.write(keychainService, keychainAccount, secret_, [self, tag](SecretStore::Written w) {
        if (w == SecretStore::Written::stored || !self || self->pairingTag_ != tag)
            return;
        // The order matters: leave() needs the secret still in memory to tell the server, and its
        // reset clears the message, so the text is set afterwards.
        self->leave();
        self->setMessage(unkeptText(w));
    });
}

// Ends the pairing on this side only, in memory and in storage; leave() is what tells the server.
// lastGiftSent_ is kept, so the gift cooldown carries over into a new pairing.
void PartnerService::reset() {
    if (timer_)
        services_->scheduler.cancel(timer_);
    timer_ = 0;
    ++pairingTag_;
    partner_.reset();
    code_.clear();
    secret_.clear();
    status_ = Status::off;
    lockReason_ = LockReason::keyringLocked;
    message_.reset();
    messageFromSync_ = false;
    everLinked_ = false;
    lastSeq_ = -1;
    mySeq_ = 0;
    myGift_.clear();
    syncing_ = false;
    Defaults& d = services_->defaults;
    // The server address is a setting, not part of the pairing, and stays.
    for (const QString& key : {kCode, kSlot, kLastSeq, kEverLinked, kMySeq, kMyGift, kLegacySecret})
        d.remove(key);
    services_->secrets.remove(keychainService, keychainAccount, {});
    Q_EMIT changed();
}

void PartnerService::startPolling() {
    // Without this a second start would leave two timers running, with only the newer id known.
    if (timer_)
        services_->scheduler.cancel(timer_);
    timer_ = services_->scheduler.repeat(pollInterval, [this] { sync(); });
}

void PartnerService::leave() {
    if (!wired())
        return;
    // Copied first because reset() clears them. This side is unpaired before the request goes out,
    // so leaving works without a connection, and the answer is ignored.
    const QString code = code_;
    const QString slot = slot_;
    const QString secret = secret_;
    reset();
    if (!code.isEmpty() && !secret.isEmpty()) {
        services_->transport.post(PartnerAction::leave,
                                  {{QStringLiteral("code"), code}, {QStringLiteral("slot"), slot}, {QStringLiteral("secret"), secret}},
                                  [](std::optional<PartnerReply>) {});
    }
}

// ---- polling and gifts ---------------------------------------------------------------

void PartnerService::sync() {
    // One request at a time: a poll that falls due during a slow answer is skipped.
    if (!wired() || code_.isEmpty() || secret_.isEmpty() || syncing_)
        return;
    syncing_ = true;
    QJsonObject body = mineBody();
    body.insert(QStringLiteral("code"), code_);
    body.insert(QStringLiteral("slot"), slot_);
    body.insert(QStringLiteral("secret"), secret_);
    // The last gift goes out with every sync under an unchanged counter, so a lost request is made
    // good by the next one and the receiver can tell a repeat.
    body.insert(QStringLiteral("gift"), myGift_);
    body.insert(QStringLiteral("seq"), mySeq_);
    const quint64 tag = pairingTag_;
    QPointer<PartnerService> self(this);
    services_->transport.post(PartnerAction::sync, body, [self, tag](std::optional<PartnerReply> r) {
        // An answer about a pairing that has ended since is no news about the current one.
        if (!self || self->pairingTag_ != tag)
            return;
        // Cleared ahead of all outcomes, so a failed sync does not block the next.
        self->syncing_ = false;
        if (!r) {
            self->showMessage(kNoInternet, MessageFrom::sync);
            return;
        }
        // Only a whole answer can say that the partner is gone: one cut short,
        // empty or not a JSON object is the server failing, like a 500.
        if (r->status == 200 && r->whole) {
            self->clearSyncMessage();
            const QJsonValue partner = r->body.value(QLatin1String("partner"));
            if (partner.isObject()) {
                self->applySnapshot(PartnerSnapshot::fromJson(partner.toObject(), self->services_->clock.now()));
            } else {
                self->partner_.reset();
                // An empty place means the partner has left only if one was ever seen; before that
                // the code is still waiting to be used. Polling goes on in both cases.
                self->status_ = self->everLinked_ ? Status::partnerLeft : Status::waiting;
                Q_EMIT self->changed();
            }
            return;
        }
        // The server no longer accepts this pairing, so it is dropped here too. The text follows
        // reset(), which would clear it.
        if (r->status == 401 || r->status == 404) {
            self->reset();
            self->setMessage(partnerFailureText(PartnerAction::sync, r->status));
            return;
        }
        // Other failures keep the pairing, and the next poll tries again.
        self->showMessage(partnerFailureText(PartnerAction::sync, r->status), MessageFrom::sync);
    });
}

void PartnerService::applySnapshot(const PartnerSnapshot& s) {
    Defaults& d = services_->defaults;
    if (!everLinked_) {
        // The gift that the first snapshot of a pairing carries is old news.
        everLinked_ = true;
        d.setBool(kEverLinked, true);
        // Taking the counter over now makes the comparison below false for this snapshot: a first
        // seq of 5 gives no gift, a later 6 does.
        lastSeq_ = s.seq;
        d.setInteger(kLastSeq, lastSeq_);
    }
    status_ = Status::linked;
    partner_ = s;
    const bool fresh = services_->clock.now() - s.ts < freshFor;
    std::optional<PartnerGift> gift;
    // With lastSeq_ 5, a fresh 6 is a gift and another 6 is not. A stale 6 is recorded below but
    // brings no reaction, then or later.
    if (lastSeq_ >= 0 && s.seq > lastSeq_ && fresh)
        gift = partnerGiftFromWord(s.gift);
    // Any difference is stored, not just a rise: if the partner's counter goes from 7 back to 0,
    // the next 1 is still seen as new.
    if (s.seq != lastSeq_) {
        lastSeq_ = s.seq;
        d.setInteger(kLastSeq, lastSeq_);
    }
    Q_EMIT changed();
    // Called last, once status, snapshot and counter are up to date, so the handler sees the new
    // state.
    if (gift && onGift)
        onGift(*gift);
}

bool PartnerService::canSendGift() const {
    return wired() && status_ == Status::linked && services_->clock.now() - lastGiftSent_ > giftCooldown;
}

void PartnerService::sendGift(PartnerGift gift) {
    if (!canSendGift())
        return;
    // The cooldown runs from the attempt, whether or not the server answers.
    lastGiftSent_ = services_->clock.now();
    ++mySeq_;
    myGift_ = partnerGiftWord(gift);
    // Both survive a restart, so the gift is sent again, never counted twice.
    services_->defaults.setInteger(kMySeq, mySeq_);
    services_->defaults.setText(kMyGift, myGift_);
    Q_EMIT changed();
    // If a sync is already under way this returns at once, and the next poll carries the gift.
    sync();
}

} // namespace zovaz
