#include "CatFixture.h"

#include "app/localisation/L10n.h"
#include "platform/sim/MemorySecretStore.h"
#include "tests/partner/ScriptedTransport.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace zovaz;
using namespace zovaz::test;

namespace {

struct Gifted {
    CatFixture world;
    std::unique_ptr<CatBrain> cat = world.make();
    int meows = 0;

    Gifted() {
        L10n::setLanguage(L10n::Lang::tr);
        cat->art.meow = [this] { ++meows; };
        cat->x = 300;
        cat->happiness = 50;
    }
    // The visitor standing on the Dock at `at`, resting.
    void visitorAt(double at, const QString& name = QStringLiteral("Pamuk")) {
        PartnerCat& p = *cat->partnerCat;
        p.active = true;
        p.x = at;
        p.name = name;
        p.mode = PartnerCat::Mode::sit;
    }
};

} // namespace

// Each gift: happiness, the two effects (above the visitor and above the cat),
// what the cat and the visitor do, the meow, and the bubble naming the partner.
TEST(PartnerGiftReaction, EachGiftByWhatTheCatIsDoing) {
    struct Case {
        const char* name;
        PartnerGift gift;
        CatState before;
        double happiness;
        const char* sign;
        double riseA;
        CatState after;
        PartnerCat::Mode visitor;
        int meows;
        const char* bubble;
    };
    const Case cases[] = {
        {"heart while sitting", PartnerGift::heart, CatState::sitting, 56, "💖", 70, CatState::petted, PartnerCat::Mode::walk, 0,
         "💖 Pamuk sana kalp gönderdi"},
        {"heart while walking", PartnerGift::heart, CatState::walking, 56, "💖", 70, CatState::petted, PartnerCat::Mode::walk, 0,
         "💖 Pamuk sana kalp gönderdi"},
        {"heart while eating keeps the state", PartnerGift::heart, CatState::eating, 56, "💖", 70, CatState::eating, PartnerCat::Mode::walk,
         0, "💖 Pamuk sana kalp gönderdi"},
        {"fish", PartnerGift::fish, CatState::sitting, 54, "🐟", 60, CatState::sitting, PartnerCat::Mode::eat, 0,
         "🐟 Pamuk sana balık gönderdi"},
        {"hello", PartnerGift::hello, CatState::sitting, 50, "👋", 60, CatState::sitting, PartnerCat::Mode::meow, 1,
         "👋 Pamuk sana selam gönderdi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Gifted g;
        g.cat->setState(c.before, 0);
        g.visitorAt(500);
        g.cat->receiveGift(c.gift);
        EXPECT_EQ(g.cat->happiness(), c.happiness);
        ASSERT_EQ(g.cat->effects->size(), 2u);
        const Effect& a = g.cat->effects->at(0);
        const Effect& b = g.cat->effects->at(1);
        EXPECT_EQ(a.emoji, QString::fromUtf8(c.sign));
        EXPECT_EQ(b.emoji, QString::fromUtf8(c.sign));
        EXPECT_EQ(a.x, 500);
        EXPECT_EQ(a.startY, -90);
        EXPECT_EQ(a.rise, c.riseA);
        EXPECT_EQ(b.x, 300);
        EXPECT_EQ(b.startY, -105);
        EXPECT_EQ(g.cat->state(), c.after);
        EXPECT_EQ(g.cat->partnerCat->mode, c.visitor);
        EXPECT_EQ(g.meows, c.meows);
        EXPECT_EQ(L10n::translate(g.cat->bubble().value_or(QString())), QString::fromUtf8(c.bubble));
        EXPECT_DOUBLE_EQ(g.cat->play.bubbleUntil, g.world.clock.now() + 4);
    }
}

// With the visitor away the first effect rises 120 points right of the cat,
// an empty partner name reads as "Sevgilin" in the chosen language, and
// happiness stops at 100.
TEST(PartnerGiftReaction, AwayVisitorEmptyNameAndAFullCat) {
    Gifted g;
    g.cat->happiness = 97;
    g.cat->partnerCat->name.clear();
    L10n::setLanguage(L10n::Lang::en);
    g.cat->receiveGift(PartnerGift::heart);
    EXPECT_EQ(g.cat->happiness(), 100);
    EXPECT_EQ(g.cat->effects->at(0).x, 420);
    EXPECT_FALSE(g.cat->partnerCat->active);
    EXPECT_EQ(L10n::translate(g.cat->bubble().value_or(QString())), QStringLiteral("💖 Your sweetheart sent you a heart"));
    // The bubble is put together when it is shown: in the language of that moment.
    L10n::setLanguage(L10n::Lang::fr);
    EXPECT_EQ(L10n::translate(g.cat->bubble().value_or(QString())), QStringLiteral("💖 Ton amour t'a envoyé un cœur"));
    L10n::setLanguage(L10n::Lang::tr);
}

// A gift that arrives with the partner's new name says the new name, though
// the visiting cat takes it only on its next tick.
TEST(PartnerGiftReaction, AGiftSaysTheNameItCameWith) {
    Gifted g;
    MemorySecretStore secrets;
    ScriptedTransport net;
    PartnerService& partner = g.world.partner;
    partner.wire(PartnerServices{g.world.clock, g.world.scheduler, g.world.defaults, secrets, net, [] { return QStringLiteral("Tekir"); },
                                 [] { return QStringLiteral("zovaz"); }, [] { return QString(); }});
    partner.onGift = [&g](PartnerGift gift) { g.cat->receiveGift(gift); };
    const auto partnerAs = [](const char* name, qint64 seq, const char* gift) {
        return QJsonObject{
            {"partner",
             QJsonObject{{"age", 1}, {"name", name}, {"skin", "zovaz"}, {"acc", ""}, {"state", "sit"}, {"gift", gift}, {"seq", seq}}}};
    };
    partner.create();
    net.answer(-1, reply(200, {{"code", "ABCD2345"}, {"secret", "s3cret"}}));
    g.world.scheduler.runPosted();
    partner.sync();
    net.answer(-1, reply(200, partnerAs("Pamuk", 1, "")));
    g.world.scheduler.runPosted();
    g.visitorAt(500, QStringLiteral("Pamuk"));

    partner.sync();
    net.answer(-1, reply(200, partnerAs("Duman", 2, "fish")));
    g.world.scheduler.runPosted();
    EXPECT_EQ(g.cat->partnerCat->name, QStringLiteral("Pamuk")) << "the visitor has not ticked yet";
    EXPECT_EQ(L10n::translate(g.cat->bubble().value_or(QString())), QStringLiteral("🐟 Duman sana balık gönderdi"));
}
