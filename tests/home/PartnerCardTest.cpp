// The pairing card over a partner service whose requests the test answers.

#include "app/home/PartnerCard.h"
#include "app/localisation/L10n.h"
#include "app/pixelkit/PixelWidgets.h"
#include "platform/core/Clock.h"
#include "platform/core/Defaults.h"
#include "platform/core/Scheduler.h"
#include "platform/sim/MemorySecretStore.h"
#include "tests/partner/ScriptedTransport.h"

#include <QApplication>
#include <QClipboard>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zovaz;
using Status = PartnerService::Status;

namespace {

struct Card {
    ManualClock clock{1'800'000'000.0};
    ManualScheduler scheduler{clock};
    Defaults defaults;
    MemorySecretStore secrets;
    ScriptedTransport transport;
    PartnerService svc{PartnerServices{clock, scheduler, defaults, secrets, transport}};
    std::unique_ptr<PartnerCard> card;
    int asked = 0;
    bool answer = false;

    Card() {
        Defaults::setShared(&defaults);
        L10n::setLanguage(L10n::Lang::tr);
        card = std::make_unique<PartnerCard>(svc, clock, scheduler, 504);
        card->askToLeave = [this] {
            ++asked;
            return answer;
        };
        card->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(card.get()));
    }
    ~Card() {
        card.reset();
        Defaults::setShared(nullptr);
    }
    void settle() {
        scheduler.runPosted();
        QApplication::processEvents();
    }
    template <class W = QWidget>
    W* child(const QString& name) const {
        auto* w = card->findChild<W*>(QStringLiteral("partner.") + name);
        EXPECT_TRUE(w) << name.toStdString();
        return w;
    }
    void click(const QString& name) {
        auto* b = child<QAbstractButton>(name);
        ASSERT_TRUE(b);
        ASSERT_TRUE(b->isVisible()) << name.toStdString();
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(b->width() / 2, 20));
        settle();
    }
    QString label(const QString& name) const { return child(name)->accessibleName(); }
    QString face() const {
        for (const char* f : {"off", "waiting", "linked", "left", "locked"})
            if (child(QStringLiteral("face.") + QLatin1String(f))->isVisible())
                return QLatin1String(f);
        return {};
    }
    // A pairing made by this side's code, answered by the server.
    void created(const QString& code = QStringLiteral("ABCDEFGH")) {
        click(QStringLiteral("create"));
        transport.answer(-1, reply(200, {{"code", code}, {"secret", "s3cret"}}));
        settle();
    }
    // Linked to a partner last seen `ago` seconds before now.
    void linked(const QString& name = QStringLiteral("Pamuk"), double ago = 0) {
        created();
        svc.sync();
        QJsonObject partner{{"name", name}, {"age", ago}, {"skin", ""}};
        transport.answer(-1, reply(200, {{"partner", partner}}));
        settle();
    }
    QString text(const QString& name) const {
        auto* w = child(name);
        return w ? w->property("text").toString() : QString();
    }
};

} // namespace

TEST(PartnerCard, WhatTheCodeFieldKeepsAndHowACodeIsShown) {
    struct Case {
        const char* typed;
        const char* kept;
    };
    const Case typed[] = {
        {"abcd 2345", "ABCD2345"},
        {"abcd-2345-xyz", "ABCD-2345"},
        {"ç", "Ç"},
        {"ab😀cd", "ABCD"},
        {"x.y_z!", "XYZ"},
        {"", ""},
        {"١٢٣", "١٢٣"}, // digits in the Unicode sense stay; joining drops them
    };
    for (const Case& c : typed)
        EXPECT_EQ(PartnerCard::filterInput(QString::fromUtf8(c.typed)), QString::fromUtf8(c.kept)) << c.typed;
    EXPECT_EQ(PartnerCard::shownCode(QStringLiteral("ABCD2345")), QStringLiteral("ABCD-2345"));
    EXPECT_EQ(PartnerCard::shownCode(QStringLiteral("ABCD234")), QStringLiteral("ABCD234"));
    EXPECT_EQ(PartnerCard::shownCode(QString()), QString());
    PartnerSnapshot p;
    p.ts = 1000;
    EXPECT_TRUE(PartnerCard::isOnline(p, 1149));
    EXPECT_FALSE(PartnerCard::isOnline(p, 1150));
}

// Not paired: create asks the server (the label reads BEKLE meanwhile); a code
// answered turns the card to the waiting face with the code in two halves;
// cancelling there leaves at once, without asking.
TEST(PartnerCard, CreateWaitCopyAndCancel) {
    Card c;
    EXPECT_EQ(c.face(), QStringLiteral("off"));
    EXPECT_EQ(c.label(QStringLiteral("create")), QStringLiteral("KOD OLUSTUR"));
    c.click(QStringLiteral("create"));
    EXPECT_EQ(c.transport.count(PartnerAction::create), 1);
    EXPECT_EQ(c.label(QStringLiteral("create")), QStringLiteral("BEKLE"));
    c.transport.answer(-1, reply(200, {{"code", "ABCD2345"}, {"secret", "s"}}));
    c.settle();
    EXPECT_EQ(c.face(), QStringLiteral("waiting"));
    EXPECT_EQ(c.text(QStringLiteral("code")), QStringLiteral("ABCD-2345"));

    // Copy: the shown code on the clipboard; each press turns the label back 2 s later.
    c.click(QStringLiteral("copy"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("ABCD-2345"));
    EXPECT_EQ(c.label(QStringLiteral("copy")), QStringLiteral("KOPYALANDI"));
    c.scheduler.advance(1);
    c.click(QStringLiteral("copy"));
    c.scheduler.advance(1.01);
    EXPECT_FALSE(c.card->copied());
    EXPECT_EQ(c.label(QStringLiteral("copy")), QStringLiteral("KOPYALA"));

    c.click(QStringLiteral("cancel"));
    EXPECT_EQ(c.asked, 0);
    EXPECT_EQ(c.transport.count(PartnerAction::leave), 1);
    EXPECT_EQ(c.face(), QStringLiteral("off"));
}

// The code entry: typing is filtered, join sends the normalised code, the
// mode and the typed text survive the service going back to off, and GERI
// clears both with the message.
TEST(PartnerCard, EnteringACode) {
    Card c;
    c.click(QStringLiteral("enter"));
    EXPECT_EQ(c.card->mode(), 1);
    auto* field = c.child<QLineEdit>(QStringLiteral("field"));
    ASSERT_TRUE(field);
    QTest::keyClicks(field, QStringLiteral("abcd-2345-xyz"));
    EXPECT_EQ(field->text(), QStringLiteral("ABCD-2345"));
    EXPECT_EQ(c.card->input(), QStringLiteral("ABCD-2345"));

    c.click(QStringLiteral("join"));
    ASSERT_EQ(c.transport.count(PartnerAction::join), 1);
    EXPECT_EQ(c.transport.last().body.value("code").toString(), QStringLiteral("ABCD2345"));
    EXPECT_EQ(c.label(QStringLiteral("join")), QStringLiteral("BEKLE"));
    c.transport.answer(-1, reply(200, {{"secret", "s"}}));
    c.settle();
    EXPECT_EQ(c.face(), QStringLiteral("waiting"));
    EXPECT_EQ(c.text(QStringLiteral("code")), QStringLiteral("ABCD-2345"));

    c.click(QStringLiteral("cancel"));
    EXPECT_EQ(c.face(), QStringLiteral("off"));
    EXPECT_TRUE(c.child(QStringLiteral("field"))->isVisible());
    EXPECT_EQ(field->text(), QStringLiteral("ABCD-2345"));

    // A code too short: the service's message under the face, in red text.
    field->setText(QStringLiteral("ABC"));
    c.click(QStringLiteral("join"));
    auto* message = c.child(QStringLiteral("message"));
    EXPECT_TRUE(message->isVisible());
    EXPECT_EQ(c.svc.message(), QStringLiteral("Kod 8 karakter olmalı"));

    c.click(QStringLiteral("back"));
    EXPECT_EQ(c.card->mode(), 0);
    EXPECT_EQ(c.card->input(), QString());
    EXPECT_FALSE(c.svc.message().has_value());
    EXPECT_FALSE(message->isVisible());
    EXPECT_TRUE(c.child(QStringLiteral("create"))->isVisible());
}

// Linked: the partner's name ("—" when empty), online for less than 150 s,
// the gift buttons dimmed for 4 s after a gift, and leaving only when confirmed.
TEST(PartnerCard, LinkedFaceGiftsAndLeaving) {
    Card c;
    c.linked(QString(), 149);
    EXPECT_EQ(c.face(), QStringLiteral("linked"));
    ASSERT_TRUE(c.card->findChild<QWidget*>(QStringLiteral("partner.row")));
    EXPECT_EQ(c.child(QStringLiteral("name"))->accessibleName(), QStringLiteral("—"));
    EXPECT_EQ(c.child<PixelTextWidget>(QStringLiteral("online"))->pixelText().text(), QStringLiteral("CEVRIMICI"));
    EXPECT_TRUE(c.child(QStringLiteral("about"))->accessibleName().startsWith(QStringLiteral(" şu an çevrimiçi")));
    c.clock.advance(1);
    c.svc.setMessage(std::nullopt); // any publication redraws
    EXPECT_EQ(c.child<PixelTextWidget>(QStringLiteral("online"))->pixelText().text(), QStringLiteral("CEVRIMDISI"));

    auto opacity = [&](const char* gift) {
        auto* b = c.child(QStringLiteral("gift.") + QLatin1String(gift));
        return static_cast<QGraphicsOpacityEffect*>(b->graphicsEffect())->opacity();
    };
    EXPECT_EQ(opacity("heart"), 1.0);
    c.click(QStringLiteral("gift.fish"));
    EXPECT_EQ(c.svc.myGift(), QStringLiteral("fish"));
    for (const char* g : {"heart", "fish", "hello"})
        EXPECT_EQ(opacity(g), 0.5) << g;
    c.click(QStringLiteral("gift.heart")); // pressable, but nothing is sent during the cool-down
    EXPECT_EQ(c.svc.myGift(), QStringLiteral("fish"));
    c.clock.advance(4.01);
    c.svc.setMessage(std::nullopt);
    EXPECT_EQ(opacity("hello"), 1.0);

    c.answer = false;
    c.click(QStringLiteral("leave"));
    EXPECT_EQ(c.asked, 1);
    EXPECT_EQ(c.face(), QStringLiteral("linked"));
    c.answer = true;
    c.click(QStringLiteral("leave"));
    EXPECT_EQ(c.face(), QStringLiteral("off"));
    EXPECT_EQ(c.transport.count(PartnerAction::leave), 1);
}

// The partner left: a notice and TAMAM, which clears the pairing. Only a whole
// answer without a partner says so: an answer cut at its bound or not a JSON
// object is the server failing, shown under the partner, with nothing to press
// that would end the pairing.
TEST(PartnerCard, PartnerLeftFace) {
    Card c;
    c.linked();
    L10n::setLanguage(L10n::Lang::en);
    const struct {
        const char* name;
        PartnerReply answer;
        QString said;
    } failing[] = {
        {"cut at its bound or not an object", PartnerReply{200, {}, false}, QStringLiteral("Something went wrong, try again")},
        {"given up at its deadline", PartnerReply{kPartnerNoAnswerInTime, {}},
         QStringLiteral("The pairing server did not answer, try again in a bit")},
    };
    for (const auto& k : failing) {
        c.svc.setMessage(std::nullopt);
        c.svc.sync();
        c.transport.answer(-1, k.answer);
        c.settle();
        EXPECT_EQ(c.face(), QStringLiteral("linked")) << k.name;
        EXPECT_TRUE(c.child(QStringLiteral("row"))->isVisible()) << k.name;
        EXPECT_TRUE(c.child(QStringLiteral("message"))->isVisible()) << k.name;
        EXPECT_EQ(c.child(QStringLiteral("message"))->accessibleName(), k.said) << k.name;
    }
    L10n::setLanguage(L10n::Lang::tr);
    EXPECT_EQ(c.transport.count(PartnerAction::leave), 0);

    c.svc.sync();
    c.transport.answer(-1, reply(200, {}));
    c.settle();
    EXPECT_EQ(c.face(), QStringLiteral("left"));
    c.click(QStringLiteral("ok"));
    EXPECT_EQ(c.face(), QStringLiteral("off"));
    EXPECT_EQ(c.svc.code(), QString());
}

// A stored pairing whose credential the keyring does not give now: the card
// says so in the user's language and offers only a confirmed leave; pairing
// anew is not offered over it.
TEST(PartnerCard, KeyringLockedFace) {
    Card c;
    c.defaults.setText("partner.code", "ABCD2345");
    c.secrets.failing = true;
    c.svc.restore();
    c.settle();
    EXPECT_EQ(c.face(), QStringLiteral("locked"));
    const QString locked =
        QStringLiteral("Anahtarlık kilitli olduğu için eşleşme şu an kullanılamıyor. Kilidi açınca kendiliğinden devam eder.");
    bool said = false;
    for (QWidget* w : c.child(QStringLiteral("face.locked"))->findChildren<QWidget*>())
        said = said || w->accessibleName() == locked;
    EXPECT_TRUE(said);
    // The view is built again in another language; the text is in the tables.
    L10n::setLanguage(L10n::Lang::en);
    EXPECT_TRUE(L10n::translate(locked).startsWith(QStringLiteral("The pairing cannot be used right now because the keyring is locked.")));
    c.answer = false;
    c.click(QStringLiteral("leaveLocked"));
    EXPECT_EQ(c.face(), QStringLiteral("locked"));
    EXPECT_TRUE(c.defaults.contains("partner.code"));
    c.answer = true;
    c.click(QStringLiteral("leaveLocked"));
    EXPECT_EQ(c.asked, 2);
    EXPECT_EQ(c.face(), QStringLiteral("off"));
    EXPECT_FALSE(c.defaults.contains("partner.code"));

    // With the keyring still locked, creating a code says why nothing happened.
    c.click(QStringLiteral("create"));
    EXPECT_EQ(c.child(QStringLiteral("message"))->accessibleName(),
              QStringLiteral("The keyring is locked, so no pairing was made. Unlock it and try again."));
    EXPECT_EQ(c.transport.sent.size(), 0);
    L10n::setLanguage(L10n::Lang::tr);
}

// Why the pairing is unusable: a locked keyring, a session without any secret
// service and a secret service without any keyring are told apart, in the
// user's language; and left, a create or a join that the keyring refuses
// says the same of it, and that no pairing was made.
TEST(PartnerCard, TheLockedFaceSaysWhetherTheKeyringIsLockedOrMissing) {
    struct Case {
        const char* name;
        bool unavailable;
        QString said, english;
        bool noKeyring = false;
        QString unpaired = {}; // what a create or join says, in English
    } cases[] = {
        {"locked", false,
         QStringLiteral("Anahtarlık kilitli olduğu için eşleşme şu an kullanılamıyor. Kilidi açınca kendiliğinden devam eder."),
         QStringLiteral("The pairing cannot be used right now because the keyring is locked."), false,
         QStringLiteral("The keyring is locked, so no pairing was made. Unlock it and try again.")},
        {"no secret service", true,
         QStringLiteral("Bu oturumda anahtarlık hizmeti yok, bu yüzden eşleşme şu an kullanılamıyor. Bir anahtarlık hizmeti çalışınca "
                        "kendiliğinden devam eder."),
         QStringLiteral("The pairing cannot be used right now because this session has no keyring service."), false,
         QStringLiteral("This session has no keyring service, so no pairing was made. Try again once one is running.")},
        {"no keyring", false,
         QStringLiteral("Bu oturumda hiç anahtarlık yok, bu yüzden eşleşme şu an kullanılamıyor. Bir anahtarlığı \"Parolalar ve "
                        "Anahtarlar\" uygulamasında (Seahorse) + düğmesiyle oluşturabilirsin."),
         QStringLiteral("The pairing cannot be used right now because this session has no keyring at all."), true,
         QStringLiteral("This session has no keyring at all, so no pairing was made. You can make one in the Passwords and Keys app "
                        "(Seahorse) with its + button.")},
    };
    for (const Case& k : cases) {
        Card c;
        c.defaults.setText("partner.code", "ABCD2345");
        c.secrets.failing = true;
        c.secrets.unavailable = k.unavailable;
        c.secrets.noKeyring = k.noKeyring;
        c.svc.restore();
        c.settle();
        ASSERT_EQ(c.face(), QStringLiteral("locked")) << k.name;
        QStringList shown;
        for (QWidget* w : c.child(QStringLiteral("face.locked"))->findChildren<QWidget*>()) {
            if (w->isVisible() && w->accessibleName().size() > 40)
                shown.append(w->accessibleName());
        }
        EXPECT_EQ(shown, QStringList{k.said}) << k.name;
        L10n::setLanguage(L10n::Lang::en);
        EXPECT_TRUE(L10n::translate(k.said).startsWith(k.english)) << k.name;

        c.answer = true;
        c.click(QStringLiteral("leaveLocked"));
        c.click(QStringLiteral("create"));
        EXPECT_EQ(c.child(QStringLiteral("message"))->accessibleName(), k.unpaired) << k.name;
        c.click(QStringLiteral("enter"));
        EXPECT_FALSE(c.child(QStringLiteral("message"))->isVisible()) << k.name;
        c.child<QLineEdit>(QStringLiteral("field"))->setText(QStringLiteral("ABCD-2345"));
        c.click(QStringLiteral("join"));
        EXPECT_EQ(c.child(QStringLiteral("message"))->accessibleName(), k.unpaired) << k.name;
        EXPECT_EQ(c.face(), QStringLiteral("off")) << k.name;
        EXPECT_TRUE(c.transport.sent.isEmpty()) << k.name;
        L10n::setLanguage(L10n::Lang::tr);
    }
}

// A sync without a reply shows why under the card; the next sync that is
// answered takes the message away, on the face that answer brings: the
// partner there, or gone.
TEST(PartnerCard, AFailedSyncsMessageGoesWithTheNextAnsweredSync) {
    for (const bool partnerThere : {true, false}) {
        Card c;
        c.linked();
        c.svc.sync();
        c.transport.answer(-1, std::nullopt);
        c.settle();
        EXPECT_TRUE(c.child(QStringLiteral("message"))->isVisible());
        EXPECT_EQ(c.child(QStringLiteral("message"))->accessibleName(), QStringLiteral("İnternet bağlantısı yok"));
        c.scheduler.advance(PartnerService::pollInterval);
        QJsonObject answer;
        if (partnerThere)
            answer = {{"partner", QJsonObject{{"name", "Pamuk"}, {"age", 0}, {"skin", ""}}}};
        c.transport.answer(-1, reply(200, answer));
        c.settle();
        EXPECT_EQ(c.face(), partnerThere ? QStringLiteral("linked") : QStringLiteral("left"));
        EXPECT_FALSE(c.child(QStringLiteral("message"))->isVisible()) << partnerThere;
        EXPECT_FALSE(c.svc.message().has_value()) << partnerThere;
        if (partnerThere) {
            EXPECT_EQ(c.child<PixelTextWidget>(QStringLiteral("online"))->pixelText().text(), QStringLiteral("CEVRIMICI"));
        }
    }
}

// Why a create failed stays under the card through the syncs that follow,
// here those of a stored pairing whose credential came from the keyring only
// after the button was pressed, until a button clears it.
TEST(PartnerCard, ACreatesMessageStaysThroughSyncsUntilAButton) {
    Card c;
    c.click(QStringLiteral("create"));
    ASSERT_EQ(c.transport.count(PartnerAction::create), 1);
    c.defaults.setText("partner.code", "ABCD2345");
    c.defaults.setBool("partner.everLinked", true);
    c.secrets.items.insert(MemorySecretStore::key(PartnerService::keychainService, PartnerService::keychainAccount), "s3cret");
    c.svc.restore();
    c.settle();
    ASSERT_EQ(c.face(), QStringLiteral("linked"));
    c.transport.answer(0, std::nullopt); // the create: the same words a failed sync says
    c.settle();
    EXPECT_EQ(c.child(QStringLiteral("message"))->accessibleName(), QStringLiteral("İnternet bağlantısı yok"));
    c.transport.answer(-1, reply(200, {{"partner", QJsonObject{{"name", "Pamuk"}, {"age", 0}}}}));
    c.settle();
    for (int i = 0; i < 3; ++i) {
        c.scheduler.advance(PartnerService::pollInterval);
        c.transport.answer(-1, reply(200, {{"partner", QJsonObject{{"name", "Pamuk"}, {"age", 0}}}}));
        c.settle();
    }
    EXPECT_EQ(c.transport.count(PartnerAction::sync), 4);
    EXPECT_EQ(c.face(), QStringLiteral("linked"));
    EXPECT_TRUE(c.child(QStringLiteral("message"))->isVisible());
    EXPECT_EQ(c.svc.message(), QStringLiteral("İnternet bağlantısı yok"));

    c.answer = true;
    c.click(QStringLiteral("leave"));
    EXPECT_EQ(c.face(), QStringLiteral("off"));
    EXPECT_FALSE(c.child(QStringLiteral("message"))->isVisible());
}

// A server whose certificate is not trusted is not a missing connection.
TEST(PartnerCard, AServerCertificateNotTrustedIsSaidSo) {
    Card c;
    L10n::setLanguage(L10n::Lang::en);
    c.click(QStringLiteral("create"));
    ASSERT_EQ(c.transport.sent.size(), 1);
    c.transport.answer(-1, reply(kPartnerCertificateNotTrusted));
    c.settle();
    EXPECT_EQ(c.face(), QStringLiteral("off"));
    EXPECT_EQ(c.child(QStringLiteral("message"))->accessibleName(), QStringLiteral("The pairing server's certificate is not trusted"));
    L10n::setLanguage(L10n::Lang::tr);
}

// The leave alert itself, in the chosen language: "Vazgeç" is the default and
// keeps the pairing; "Ayrıl" ends it.
TEST(PartnerCard, TheLeaveAlert) {
    for (bool leave : {false, true}) {
        Card c;
        L10n::setLanguage(L10n::Lang::en);
        QString seen;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_TRUE(box);
            seen = box->text() + QLatin1Char('|') + box->defaultButton()->text();
            box->findChild<QPushButton*>(leave ? QStringLiteral("partner.leaveAlert.leave") : QStringLiteral("partner.leaveAlert.stay"))
                ->click();
        });
        EXPECT_EQ(PartnerCard::leaveAlert(c.card.get()), leave);
        EXPECT_EQ(seen, QStringLiteral("Do you want to leave the pairing?|Cancel"));
        L10n::setLanguage(L10n::Lang::tr);
    }
}
