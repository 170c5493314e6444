/*
 * Drives the market tab of a real home window with mouse clicks and checks both the widgets and
 * the profile behind them. Widgets are found by object name, such as market.state.bed.3, so those
 * names are a contract between the window and these tests. A click or a change of balance is
 * followed by settle, which lets the waiting rebuild run before anything is read. Since a rebuild
 * can replace widgets, a pointer taken before a click should be looked up again after it. The
 * tests go through pages, purchases, accessories, skins, dock decorations and the height of cards.
 */
#include "HomeStage.h"

#include "app/art/Skins.h"
#include "app/life/Achievements.h"
#include "app/market/AccessoryCatalogue.h"
#include "app/pixelkit/PixelWidgets.h"
#include "app/room/DecorCatalogue.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QMap>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

using namespace zovaz;

namespace {

// A home window on the market tab, shown on the private X server.
struct Market : HomeStage {
    // The tab is chosen before the window is shown, and the constructor waits until the window is
    // exposed and settled, so a test can click at once.
    Market() {
        view->state().setTab(HomeState::Tab::market);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        settle();
    }
    // Gives null when no descendant has both this name and this type. Tests use the null to show
    // that something is absent, and the type to tell a button from a label of the same name.
    template <class W = QWidget>
    W* child(const QString& name) const {
        return view->findChild<W*>(name);
    }
    void click(const QString& name) {
        settle(); // a rebuild waiting would delete the button under the pointer
        auto* b = child<PixelButtonWidget>(name);
        // A failed ASSERT leaves this function but not the calling test, which goes on with the
        // click missing. The name is printed so the failure can be traced.
        ASSERT_TRUE(b && b->isVisible()) << name.toStdString();
        // A button further down the page has to be scrolled into view before the mouse press can
        // reach it.
        view->tabArea()->ensureWidgetVisible(b);
        // Pressed in the middle across but 20 pixels from the top, so the button must be taller
        // than that.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(b->width() / 2, 20));
        settle();
    }
    void setBones(qint64 n) {
        profile.spendBones(profile.bones());
        profile.addBones(n);
        // The price buttons depend on the balance, so the page is brought up to date before the
        // caller looks at it.
        settle();
    }
    // An item in use shows a label under the name its button has otherwise. A missing label and a
    // different text both count as not selected. The row height test also calls this in Hindi, so
    // the text compared has to be the untranslated one.
    bool selected(const QString& stateName) const {
        auto* t = child<PixelTextWidget>(stateName);
        return t && t->pixelText().text() == QStringLiteral("SECILI");
    }
};

} // namespace

TEST(MarketWindow, ModesAndSubTabs) {
    Market m;
    EXPECT_TRUE(m.child(QStringLiteral("market.footnote")));
    m.click(QStringLiteral("market.sub.2"));
    EXPECT_TRUE(m.child(QStringLiteral("market.room.14")));
    // dark marks the chosen tab or entry, here and in the tests below.
    EXPECT_TRUE(m.child<PixelButtonWidget>(QStringLiteral("market.sub.2"))->button().dark);
    // The other mode starts at its first page; so does the mode already shown.
    m.click(QStringLiteral("market.mode.1"));
    EXPECT_EQ(m.view->state().mode, 1);
    EXPECT_EQ(m.view->state().sub, 0);
    // The footnote belongs to mode 0 and goes away with it.
    EXPECT_FALSE(m.child(QStringLiteral("market.footnote")));
    m.click(QStringLiteral("market.mode.0"));
    // Moves off the first page, so that pressing the mode already shown has something to reset:
    // sub goes from 1 back to 0.
    m.click(QStringLiteral("market.sub.1"));
    m.click(QStringLiteral("market.mode.0"));
    EXPECT_EQ(m.view->state().sub, 0);
    EXPECT_TRUE(m.child(QStringLiteral("market.bed.5")));
    // The state outlives a visit to another tab.
    m.click(QStringLiteral("market.sub.3"));
    m.view->state().setTab(HomeState::Tab::home);
    m.view->state().setTab(HomeState::Tab::market);
    m.settle();
    EXPECT_EQ(m.view->state().sub, 3);
}

TEST(MarketWindow, BuyingABedColourWithTheExactBalance) {
    Market m;
    // Exactly the price of a bed colour; the next test uses 19 to be one short.
    m.setBones(20);
    EXPECT_TRUE(m.selected(QStringLiteral("market.state.bed.0")));
    m.click(QStringLiteral("market.state.bed.3"));
    ASSERT_TRUE(m.view->state().pending());
    // Titles count from 1 and indexes from 0, so bed.3 is called YATAK 4.
    EXPECT_EQ(m.view->state().pending()->title, QStringLiteral("YATAK 4"));
    m.click(QStringLiteral("purchase.yes"));
    EXPECT_EQ(m.profile.bones(), 0);
    EXPECT_EQ(m.profile.bedStyle(), 3);
    EXPECT_TRUE(m.selected(QStringLiteral("market.state.bed.3")));
    // The colour used before is owned: its button uses it again, without any purchase.
    m.click(QStringLiteral("market.state.bed.0"));
    EXPECT_FALSE(m.view->state().pending());
    EXPECT_EQ(m.profile.bedStyle(), 0);
}

TEST(MarketWindow, TooFewBonesOnlyToasts) {
    Market m;
    m.setBones(19);
    auto* b = m.child<PixelButtonWidget>(QStringLiteral("market.state.bed.3"));
    ASSERT_TRUE(b);
    // The cast gives null for a missing effect as well as for one of another kind, and either must
    // stop the test before opacity is read.
    auto* faded = qobject_cast<QGraphicsOpacityEffect*>(b->graphicsEffect());
    ASSERT_TRUE(faded);
    EXPECT_DOUBLE_EQ(faded->opacity(), 0.5);
    // The faded button is still enabled: it takes the click and answers with the toast.
    m.click(QStringLiteral("market.state.bed.3"));
    EXPECT_FALSE(m.view->state().pending());
    EXPECT_EQ(m.view->state().toast().value_or(QString()), QStringLiteral("KILCIK YETMIYOR"));
    EXPECT_EQ(m.profile.bones(), 19);
}

TEST(MarketWindow, WearingAndRemovingAnAccessory) {
    Market m;
    const AccessoryDef& first = accessoryCatalog().at(0);
    const AccessoryDef& second = accessoryCatalog().at(1);
    // Granted straight to the profile without a settle; the next click settles first, so the cards
    // are current when it lands.
    m.profile.addOwned(QStringLiteral("acc.") + first.id);
    m.profile.addOwned(QStringLiteral("acc.") + second.id);
    m.click(QStringLiteral("market.sub.3"));
    m.click(QStringLiteral("market.state.acc.") + first.id);
    EXPECT_EQ(m.extras.accessory(), first.id);
    EXPECT_TRUE(m.selected(QStringLiteral("market.state.acc.") + first.id));
    m.click(QStringLiteral("market.state.acc.") + second.id);
    EXPECT_TRUE(m.selected(QStringLiteral("market.state.acc.") + second.id));
    // One accessory is worn at a time, so putting on the second releases the first.
    EXPECT_FALSE(m.selected(QStringLiteral("market.state.acc.") + first.id));
    m.click(QStringLiteral("market.acc.off"));
    EXPECT_EQ(m.extras.accessory(), QString());
    // The fallback "?" would come back if the key were missing, so an empty answer shows that
    // taking the accessory off stored an empty value.
    EXPECT_EQ(m.defaults.text(QStringLiteral("x.acc"), QStringLiteral("?")), QString());
    EXPECT_TRUE(m.profile.owns(QStringLiteral("acc.") + second.id));
}

TEST(MarketWindow, AchievementsCountWhatWasClaimed) {
    Market m;
    m.view->state().setTab(HomeState::Tab::achievements);
    m.settle();
    auto* count = m.child<PixelTextWidget>(QStringLiteral("achievements.count"));
    ASSERT_TRUE(count);
    // The total is written out, so adding or removing an achievement means changing both strings
    // here.
    EXPECT_EQ(count->pixelText().text(), QStringLiteral("0/18"));
    const Achievement& a = achievementCatalog().first();
    m.profile.grantAchievement(a);
    m.settle();
    // Looked up again because the rebuild after the grant may have replaced the label.
    count = m.child<PixelTextWidget>(QStringLiteral("achievements.count"));
    EXPECT_EQ(count->pixelText().text(), QStringLiteral("1/18"));
}

TEST(MarketWindow, SkinsCompanionsAndThePreviewSheet) {
    Market m;
    m.click(QStringLiteral("market.mode.1"));
    const CatSkin& kitten = kittenSkins().first();
    m.click(QStringLiteral("market.companion.") + kitten.id);
    EXPECT_EQ(m.profile.companionID(), kitten.id);
    EXPECT_TRUE(m.child<PixelButtonWidget>(QStringLiteral("market.companion.") + kitten.id)->button().dark);
    // The same button is a toggle: the first press sets the companion and the second clears it.
    m.click(QStringLiteral("market.companion.") + kitten.id);
    EXPECT_EQ(m.profile.companionID(), QString());
    // Wearing the kitten: its cell says so and offers no companion button.
    m.click(QStringLiteral("market.state.skin.") + kitten.id);
    EXPECT_EQ(m.profile.skinID(), kitten.id);
    EXPECT_TRUE(m.selected(QStringLiteral("market.state.skin.") + kitten.id));
    EXPECT_FALSE(m.child(QStringLiteral("market.companion.") + kitten.id));

    // The preview opens over the window, starts at the first animation and closes.
    const CatSkin& adult = allSkins().first();
    m.click(QStringLiteral("market.preview.") + adult.id);
    ASSERT_TRUE(m.child(QStringLiteral("skinpreview")));
    EXPECT_TRUE(m.child<PixelButtonWidget>(QStringLiteral("skinpreview.anim.0"))->button().dark);
    // The pattern is anchored and its dots are escaped, so the close button is not counted. An
    // adult with two special moves would give 11 + 2 = 13 buttons.
    EXPECT_EQ(m.view->findChildren<PixelButtonWidget*>(QRegularExpression(QStringLiteral("^skinpreview\\.anim\\."))).size(),
              11 + adult.specials.size());
    m.click(QStringLiteral("skinpreview.anim.3"));
    EXPECT_TRUE(m.child<PixelButtonWidget>(QStringLiteral("skinpreview.anim.3"))->button().dark);
    EXPECT_FALSE(m.child<PixelButtonWidget>(QStringLiteral("skinpreview.anim.0"))->button().dark);
    m.click(QStringLiteral("skinpreview.close"));
    EXPECT_FALSE(m.child(QStringLiteral("skinpreview")));
    // The state is checked as well as the widget, since a skin left there would mean the preview
    // still counts as open.
    EXPECT_FALSE(m.view->state().previewSkin);
}

TEST(MarketWindow, DockDecorationsAndTheBunny) {
    Market m;
    m.click(QStringLiteral("market.mode.1"));
    m.click(QStringLiteral("market.sub.1"));
    ASSERT_GE(dockDecorCatalog().size(), 2);
    const Decor& a = dockDecorCatalog().at(0);
    const Decor& b = dockDecorCatalog().at(1);
    // Pressed in the reverse of catalogue order, so the list b, a below proves that decorations
    // are kept in the order they were chosen.
    m.click(QStringLiteral("market.state.dock.") + b.id);
    m.click(QStringLiteral("market.state.dock.") + a.id);
    EXPECT_EQ(m.profile.dockDecor(), (QStringList{b.id, a.id}));
    EXPECT_TRUE(m.child<PixelButtonWidget>(QStringLiteral("market.state.dock.") + a.id)->button().dark);
    // A second press takes a decoration out again and leaves the others in place.
    m.click(QStringLiteral("market.state.dock.") + b.id);
    EXPECT_EQ(m.profile.dockDecor(), QStringList{a.id});
    m.click(QStringLiteral("market.dockedit"));
    // The switch is read in two places, the mode itself and the figures handed to the menu, which
    // must agree.
    EXPECT_TRUE(m.brain->dockEditMode);
    EXPECT_TRUE(m.brain->menuStats().dockEdit);

    m.click(QStringLiteral("market.sub.2"));
    m.click(QStringLiteral("market.state.bunny.7"));
    EXPECT_EQ(m.profile.bunnyStyle(), 7);
    EXPECT_TRUE(m.selected(QStringLiteral("market.state.bunny.7")));
}

// The bunny's page promises a visit only where the Dock gives the bunny room
// (a walking range over 500 points); elsewhere it says why none comes.
TEST(MarketWindow, TheBunnyPageSaysWhenTheDockIsTooShortForAVisit) {
    // The ranges are 734 - 350 = 384, 570 - 70 = 500 and 571 - 70 = 501. The last two pin the
    // limit: 500 is still too short and one point more is enough.
    const struct {
        const char* name;
        double minX, maxX;
        bool told;
    } cases[] = {
        {"seven launchers of Plank", 350, 734, true},
        {"a range of exactly 500", 70, 570, true},
        {"one point more", 70, 571, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Market m;
        // Set before the bunny page is opened, so the page is built from these ends of the range.
        m.brain->dock.minX = c.minX;
        m.brain->dock.maxX = c.maxX;
        m.click(QStringLiteral("market.mode.1"));
        m.click(QStringLiteral("market.sub.2"));
        ASSERT_TRUE(m.child(QStringLiteral("market.bunny")));
        EXPECT_EQ(m.child(QStringLiteral("market.bunny.short")) != nullptr, c.told);
    }
}

TEST(MarketWindow, DecorationsCanBeBoughtAgainAndShowTheirCount) {
    Market m;
    const Decor& d = decorCatalog().first();
    // Enough for exactly two copies, so the balance reaches 0 after the loop and the third press
    // has to be refused.
    m.setBones(2 * d.price);
    m.click(QStringLiteral("market.sub.1"));
    EXPECT_FALSE(m.child(QStringLiteral("market.owned.") + d.id));
    for (int n = 1; n <= 2; ++n) {
        m.click(QStringLiteral("market.state.decor.") + d.id);
        ASSERT_TRUE(m.view->state().pending());
        m.click(QStringLiteral("purchase.yes"));
        auto* owned = m.child<PixelTextWidget>(QStringLiteral("market.owned.") + d.id);
        ASSERT_TRUE(owned);
        // The ending is compared alone: " X1" after the first purchase and " X2" after the second.
        EXPECT_TRUE(owned->pixelText().text().endsWith(QStringLiteral(" X") + QString::number(n)));
    }
    EXPECT_EQ(m.profile.bones(), 0);
    // Now the price button is faint and only tells there are too few bones.
    m.click(QStringLiteral("market.state.decor.") + d.id);
    EXPECT_FALSE(m.view->state().pending());
    // The refused press must not raise the count.
    EXPECT_EQ(m.profile.counter(QStringLiteral("dq.") + d.id), 2);
}

// The cards of one row stand as tall as each other: the selected colour's card
// (whose row has no price button) and a decoration's card that says how many
// were bought (a line more) included.
TEST(MarketWindow, TheCardsOfARowShareItsHeight) {
    // One page in one language; bought asks for a decoration to be purchased first, which adds the
    // line with its count to the card.
    struct Case {
        const char* lang;
        int sub;
        bool bought;
    };
    for (const Case c : {Case{"tr", 0, false}, Case{"hi", 0, false}, Case{"fr", 1, true}, Case{"hi", 1, true}}) {
        SCOPED_TRACE(std::string(c.lang) + " page " + std::to_string(c.sub));
        Market m;
        m.setLanguage(QString::fromLatin1(c.lang));
        m.click(QStringLiteral("market.sub.%1").arg(c.sub));
        const Decor& d = decorCatalog().first();
        if (c.bought) {
            m.setBones(2 * d.price);
            for (int n = 0; n < 2; ++n) {
                m.click(QStringLiteral("market.state.decor.") + d.id);
                m.click(QStringLiteral("purchase.yes"));
            }
            ASSERT_TRUE(m.child(QStringLiteral("market.owned.") + d.id));
        }
        // A card's y is relative to its parent, so the parent is part of the key; otherwise cards
        // from different sections with the same y would fall into one row.
        QMap<std::pair<QWidget*, int>, QList<QWidget*>> rows;
        for (auto* card : m.child(QStringLiteral("market.page"))->findChildren<SlicedFrameWidget*>())
            if (card->objectName().startsWith(QStringLiteral("market.")))
                rows[{card->parentWidget(), card->y()}] << card;
        int checked = 0;
        // A flag starts true where the case does not need it. On page 0 a selected card must be
        // found, and on page 1 the bought decoration.
        bool sawBought = !c.bought, sawSelected = c.sub != 0;
        for (const QList<QWidget*>& row : std::as_const(rows)) {
            // A card alone in its row has nothing to be compared with.
            if (row.size() < 2)
                continue;
            ++checked;
            for (QWidget* card : row) {
                EXPECT_EQ(card->height(), row.first()->height())
                    << card->objectName().toStdString() << " beside " << row.first()->objectName().toStdString();
                sawBought |= card->objectName() == QStringLiteral("market.decor.") + d.id;
                // mid(7) drops the leading "market.", so market.bed.0 becomes bed.0 and the label
                // looked up is market.state.bed.0.
                sawSelected |= m.selected(QStringLiteral("market.state.") + card->objectName().mid(7));
            }
        }
        // Without these three checks the test would pass when no row was found, or when the
        // special cards stood alone and were skipped.
        EXPECT_GT(checked, 0);
        EXPECT_TRUE(sawBought);
        EXPECT_TRUE(sawSelected);
    }
}
