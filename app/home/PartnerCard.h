#pragma once

#include "app/partner/PartnerService.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QLineEdit;

namespace zovaz {

class Clock;
class PartnerCardText;
class PartnerCodeLabel;
class PixelButtonWidget;
class Scheduler;

// The pairing card of the settings tab: one face for each state of the partner
// service (not paired: create a code or type one; waiting with the code on
// show; linked with the partner's cat and the gift buttons; partner left; a
// pairing kept while the keyring is locked, which only a leave ends),
// then the service's last message and the privacy line. It shows what the
// service publishes and calls its operations; `mode` and `input` are the
// card's own and survive the service's changes.
class PartnerCard : public QWidget {
    Q_OBJECT
public:
    // `clock` tells whether the partner is online; `scheduler` turns the
    // "copied" label back after 2 s.
    PartnerCard(PartnerService& svc, const Clock& clock, Scheduler& scheduler, qreal width, QWidget* parent = nullptr);

    int mode() const { return mode_; }
    const QString& input() const { return input_; }
    bool copied() const { return copied_; }

    // What the code field keeps of a typed text: upper case, only letters,
    // digits and "-", at most 9 characters.
    static QString filterInput(const QString& text);
    // The code as XXXX-XXXX when it has 8 characters, else as it is.
    static QString shownCode(const QString& code);
    // The partner was seen less than 150 s before `now`.
    static bool isOnline(const PartnerSnapshot& partner, double now);

    // Puts the shown code on the clipboard; "KOPYALANDI" for 2 s.
    void copyCode();
    // Asks first; only "Ayrıl" ends the pairing.
    void confirmLeave();
    // How the leave is confirmed: the modal alert unless replaced (tests).
    std::function<bool()> askToLeave;
    // The modal alert: true only for "Ayrıl".
    static bool leaveAlert(QWidget* parent);

private:
    void buildOffFace();
    void buildWaitingFace();
    void buildLinkedFace();
    void buildLeftFace();
    void buildLockedFace();
    void refresh();
    void refreshPartnerRow();
    void setMode(int mode);

    PartnerService& svc_;
    const Clock& clock_;
    Scheduler& scheduler_;
    qreal width_;
    int mode_ = 0;
    QString input_;
    bool copied_ = false;
    quint64 copyResets_ = 0;

    QWidget* offFace_ = nullptr;
    QWidget* startRow_ = nullptr;
    QWidget* entry_ = nullptr;
    PixelButtonWidget* createButton_ = nullptr;
    PixelButtonWidget* joinButton_ = nullptr;
    QLineEdit* field_ = nullptr;

    QWidget* waitingFace_ = nullptr;
    PartnerCodeLabel* codeLabel_ = nullptr;
    PixelButtonWidget* copyButton_ = nullptr;

    QWidget* linkedFace_ = nullptr;
    QWidget* partnerHolder_ = nullptr;
    QPointer<QWidget> partnerRow_;
    QString partnerRowLook_;
    QList<PixelButtonWidget*> giftButtons_;

    QWidget* leftFace_ = nullptr;
    QWidget* lockedFace_ = nullptr;
    QWidget* keyringLocked_ = nullptr;   // the locked face's words for a locked keyring
    QWidget* noSecretService_ = nullptr; // for a session without a secret service
    QWidget* noKeyring_ = nullptr;       // and for a secret service without a keyring

    PartnerCardText* message_ = nullptr;
};

} // namespace zovaz
