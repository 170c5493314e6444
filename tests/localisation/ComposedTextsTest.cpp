// Texts the app puts together from pieces, as each language shows them: the
// pieces are translated whole and set in the language's own order.
#include "app/home/HomeState.h"
#include "app/home/MarketRules.h"
#include "app/localisation/L10n.h"
#include "app/photo/PhotoCards.h"
#include "app/profile/Extras.h"
#include "app/profile/Profile.h"
#include "app/room/DecorCatalogue.h"
#include "app/shell/DockScanner.h"
#include "app/shell/MenuController.h"
#include "app/shell/MenuModel.h"
#include "platform/core/Clock.h"
#include "platform/core/Defaults.h"
#include "platform/core/MemoryLoginItem.h"
#include "platform/core/Scheduler.h"

#include <QDateTime>

#include <algorithm>

#include <gtest/gtest.h>

using namespace zovaz;
using L10n::Lang;

namespace {

// The confirmation's title for another copy of the grey bed, as the purchase
// card draws it.
QString secondCopyTitle() {
    // Each object is built after those it is given and destroyed before them, so keep this order.
    // All are new on each call, so no question is left over from the language before.
    ManualClock clock{1'800'000'000.0};
    ManualScheduler scheduler{clock};
    Defaults defaults;
    MemoryLoginItem login;
    Profile profile{defaults, clock, login};
    Extras extras{defaults};
    HomeState state{profile, scheduler, defaults};
    profile.addBones(1000);
    const auto bed =
        std::find_if(decorCatalog().begin(), decorCatalog().end(), [](const Decor& d) { return d.id == QLatin1String("bed0"); });
    // Tested before the iterator is dereferenced below; the text returned matches no expected
    // title, so the row fails with a readable reason.
    if (bed == decorCatalog().end())
        return QStringLiteral("no grey bed");
    // The temporary only puts the question into the state, where the next line finds it; nothing
    // is confirmed or bought. The title is translated as it is read, in the language set at that
    // moment.
    MarketActions{state, profile, extras}.askBuyDecor(*bed, decorItemId(*bed), 1);
    return state.pending() ? L10n::translate(state.pending()->title) : QStringLiteral("nothing pending");
}

// The date is built in local time and passed as seconds, hence the division of Qt's milliseconds
// by 1000.0.
QString photoDate() { return photoDateText(QDateTime(QDate(2026, 12, 18), QTime(14, 30)).toMSecsSinceEpoch() / 1000.0); }

// The label of the menu's item that moves the Dock down, as the menu shows it.
QString moveDockItemLabel() {
    // The item is looked for in the menu of a Dock that is not horizontal, and by its action,
    // since its text differs in each language.
    MenuState side;
    side.dockHorizontal = false;
    for (const MenuEntry& e : buildMenu(side, [](const QString& t) { return L10n::translate(t); }))
        if (e.action == MenuAction::moveDockToBottom)
            return e.text;
    return QStringLiteral("no such item");
}

} // namespace

TEST(ComposedTexts, ReadInTheLanguagesOwnOrder) {
    enum Text { secondCopy, date, sideDock };
    // The rows hold whole sentences because order and punctuation change too: "YATAK GRI +1" turns
    // its two words round in English, "GREY BED +1", but keeps their order in French, "LIT GRIS
    // +1".
    const struct {
        Lang lang;
        Text text;
        const char* expected;
    } cases[] = {
        {Lang::tr, secondCopy, "YATAK GRI +1"},
        {Lang::en, secondCopy, "GREY BED +1"},
        {Lang::fr, secondCopy, "LIT GRIS +1"},
        {Lang::zh, secondCopy, "灰色床 +1"},
        {Lang::hi, secondCopy, "धूसर बिस्तर +1"},
        {Lang::tr, date, "18 Aralık 2026, 14:30"},
        {Lang::en, date, "18 December 2026, 14:30"},
        {Lang::es, date, "18 de diciembre de 2026, 14:30"},
        {Lang::fr, date, "18 décembre 2026, 14:30"},
        {Lang::zh, date, "2026年12月18日 14:30"},
        {Lang::hi, date, "18 दिसंबर 2026, 14:30"},
        {Lang::tr, sideDock, "Dock altta değil: menüden 'Dock'u alta al'ı seç."},
        {Lang::en, sideDock, "Dock not at the bottom: choose 'Move the Dock to the bottom' from the menu."},
        {Lang::es, sideDock, "El Dock no está abajo: elige 'Mover el Dock abajo' en el menú."},
        {Lang::fr, sideDock, "Le Dock n'est pas en bas : choisis « Placer le Dock en bas » dans le menu."},
        {Lang::zh, sideDock, "程序坞不在底部：在菜单中选择“将程序坞移到底部”。"},
        {Lang::hi, sideDock, "डॉक नीचे नहीं है: मेनू में 'डॉक को नीचे ले जाएँ' चुनें।"},
    };
    for (const auto& c : cases) {
        // Must come before the helpers are called, as they translate into the language current at
        // the call.
        L10n::setLanguage(c.lang);
        // The number is the kind of text, not the place in the table: "fr row 2" is the French
        // side Dock notice.
        const std::string where = L10n::rawValue(c.lang).toStdString() + " row " + std::to_string(int(c.text));
        switch (c.text) {
        case secondCopy: EXPECT_EQ(secondCopyTitle(), QString::fromUtf8(c.expected)) << where; break;
        case date: EXPECT_EQ(photoDate(), QString::fromUtf8(c.expected)) << where; break;
        case sideDock: {
            const QString notice = L10n::translate(DockScanner::sideDockText());
            EXPECT_EQ(notice, QString::fromUtf8(c.expected)) << where;
            // The notice names the item the menu really has.
            EXPECT_TRUE(notice.contains(moveDockItemLabel())) << where << " " << moveDockItemLabel().toStdString();
            break;
        }
        }
    }
    // The language is shared by the whole process, so it is put back for the tests that follow.
    // The checks above are EXPECTs, which let the test run on to this line when they fail.
    L10n::setLanguage(Lang::tr);
}

// Where no tray shows the menu, the cat sends the user to the home window's
// buttons: every language says it whole, naming each button as it reads there.
TEST(ComposedTexts, TheNoticesWithoutATrayNameTheHomeWindowsButtons) {
    // Filled once, before any language is set: these are the untranslated texts, and the loop
    // translates the same ones anew for each language.
    const struct {
        QString notice;
        QString button;
    } notices[] = {
        {DockScanner::sideDockTextWithoutTray(), moveDockButtonLabel()},
        {MenuController::hiddenCatText(), catVisibleButtonLabel()},
    };
    // The automatic choice is left out, since it only resolves to one of these six.
    for (const Lang lang : {Lang::tr, Lang::en, Lang::es, Lang::fr, Lang::zh, Lang::hi}) {
        L10n::setLanguage(lang);
        for (const auto& n : notices) {
            const QString shown = L10n::translate(n.notice);
            const std::string where = L10n::rawValue(lang).toStdString() + ": " + shown.toStdString();
            EXPECT_TRUE(shown.contains(L10n::translate(n.button))) << where;
            EXPECT_TRUE(shown.contains(QStringLiteral("Zovaz Dock"))) << where;
            // A hole that gets no value stays in the text, as "%@ / %@" filled with "a" alone
            // gives "a / %@".
            EXPECT_FALSE(shown.contains(QStringLiteral("%@"))) << where;
            // This Turkish word belongs in the Turkish notice; in another language it would mean
            // that a piece had no row and was shown as written.
            if (lang != Lang::tr) {
                EXPECT_FALSE(shown.contains(QStringLiteral("menüsünden"))) << where;
            }
        }
    }
    L10n::setLanguage(Lang::tr);
}
