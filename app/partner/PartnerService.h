#pragma once

#include "app/partner/PartnerCat.h"
#include "app/partner/PartnerProtocol.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace zovaz {

class Clock;
class Defaults;
class Scheduler;
class SecretStore;

// What the partner service works with. The three providers describe the local
// cat (the app reads them from the profile); one left empty reports "".
struct PartnerServices {
    Clock& clock;
    Scheduler& scheduler;
    Defaults& defaults;
    SecretStore& secrets;
    PartnerTransport& transport;
    std::function<QString()> catName = {};
    std::function<QString()> skinId = {};
    std::function<QString()> accessory = {};
};

// This side of a pairing with a partner's cat: creating or joining it through the
// pairing server, keeping it across restarts, polling the partner's state every
// 6 s, and gifts both ways. One instance on the main thread; changed() on every
// change of what it publishes.
//
// Every request is tagged with the pairing it was sent for: an answer that comes
// back after that pairing ended (left, reset, or replaced) is dropped.
class PartnerService : public QObject {
    Q_OBJECT
public:
    // `locked`: a pairing is stored but its credential cannot be read now (the
    // keyring is locked, its prompt was dismissed, no secret service answers,
    // or the one that does holds no keyring); it is kept, asked for again
    // after `lockedRetry` seconds, then twice as long each time up to
    // `lockedRetryAtMost`, and only a leave removes it.
    enum class Status { off, waiting, linked, partnerLeft, locked };
    // Why a `locked` pairing's credential could not be read: the keyring is
    // locked (or its prompt dismissed), no secret service runs in the
    // session, or one runs but holds no keyring at all.
    enum class LockReason { keyringLocked, noSecretService, noKeyring };

    // What this side reports about its cat.
    struct Mine {
        QString name;
        QString skin;
        QString acc;
        QString state;
    };

    // Unwired: stays off and sends nothing until wire() (tests and tools set
    // status and partner by hand).
    explicit PartnerService(QObject* parent = nullptr);
    PartnerService(const PartnerServices& services, QObject* parent = nullptr);
    ~PartnerService() override;

    static PartnerService& shared();
    void wire(const PartnerServices& services);

    // Published state.
    Status status() const { return status_; }
    const std::optional<PartnerSnapshot>& partner() const { return partner_; }
    const QString& code() const { return code_; }
    bool busy() const { return busy_; }
    // A Turkish base text for the card: why a create or join failed (kept
    // until set again or cleared), or why a sync failed (gone with the next
    // sync that succeeds).
    const std::optional<QString>& message() const { return message_; }
    void setMessage(std::optional<QString> text);
    double lastGiftSent() const { return lastGiftSent_; }
    // While `locked`: what the last ask for the credential found.
    LockReason lockReason() const { return lockReason_; }

    // Operations.
    void restore();
    void create();
    void join(const QString& typed);
    void leave();
    void sendGift(PartnerGift gift);
    bool canSendGift() const;
    void sync();

    Mine mine() const;
    QJsonObject mineBody() const;

    // Installed by the application at launch.
    std::function<void(PartnerGift)> onGift;
    std::function<QString()> stateProvider;

    // Plain state, readable for tests.
    const QString& slot() const { return slot_; }
    qint64 lastSeq() const { return lastSeq_; }
    bool everLinked() const { return everLinked_; }
    qint64 mySeq() const { return mySeq_; }
    const QString& myGift() const { return myGift_; }
    bool syncing() const { return syncing_; }
    bool polling() const { return timer_ != 0 && status_ != Status::locked; }

    // For tests and tools.
    void setStatus(Status s);
    void setPartner(std::optional<PartnerSnapshot> p);

    static constexpr double pollInterval = 6.0;
    static constexpr double giftCooldown = 4.0;
    static constexpr double freshFor = 150.0;
    static constexpr double lockedRetry = 60.0;
    static constexpr double lockedRetryAtMost = 1800.0;
    // Where the credential lives in the secret service.
    static const QString keychainService;
    static const QString keychainAccount;
    // The setting that holds the pairing server's base address.
    static const QString serverKey;
    static QString serverAddress(const Defaults& defaults);

Q_SIGNALS:
    void changed();

private:
    void beginPairing(const QString& code, const QString& secret, const QString& slot);
    void readStoredSecret();
    void finishRestore(const QString& secret);
    // Asks the secret service to keep something before a pairing is asked for;
    // `go` runs only when it can, else the card says it cannot.
    void whenSecretsCanBeKept(std::function<void()> go);
    void postCreate();
    void postJoin(const QString& code);
    void persist();
    void reset();
    void startPolling();
    void applySnapshot(const PartnerSnapshot& s);
    void setBusy(bool on);
    // Who asks: a create or join shows its message whatever is shown; a sync
    // only when none is, and its message goes with the next sync that succeeds.
    enum class MessageFrom { pairing, sync };
    void showMessage(const QString& text, MessageFrom from);
    // A whole answer to a sync: what a failed one said is over.
    void clearSyncMessage();
    bool wired() const { return services_.has_value(); }

    std::optional<PartnerServices> services_;

    Status status_ = Status::off;
    std::optional<PartnerSnapshot> partner_;
    QString code_;
    bool busy_ = false;
    std::optional<QString> message_;
    bool messageFromSync_ = false; // the message shown is a failed sync's
    double lastGiftSent_;

    QString slot_ = QStringLiteral("A");
    QString secret_;
    quint64 timer_ = 0;
    qint64 lastSeq_ = -1;
    bool everLinked_ = false;
    qint64 mySeq_ = 0;
    QString myGift_;
    bool syncing_ = false;
    LockReason lockReason_ = LockReason::keyringLocked;
    double retryDelay_ = 0; // while locked: until the credential is asked for again
    // Which pairing is current: raised whenever one begins or ends.
    quint64 pairingTag_ = 0;
};

// The pairing code's 32 characters: A to Z without I and O, then 2 to 9.
const QString& pairingCodeAlphabet();
// Upper-cases `typed` and drops every character outside the alphabet.
QString normalizePairingCode(const QString& typed);
// Exactly 8 characters of the alphabet: the only codes the server issues.
bool isPairingCode(const QString& code);

} // namespace zovaz
