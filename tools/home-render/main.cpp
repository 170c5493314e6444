// zovaz-render-home: draws the home window in one state into a PNG.
//
//   zovaz-render-home --out home.png [--tab home|settings|market|achievements]
//       [--lang tr|en|es|fr|zh|hi] [--needs HUNGER,HYGIENE,ENERGY,HAPPINESS]
//       [--bones N] [--name NAME] [--skin ID] [--purchase TITLE:PRICE] [--toast TEXT]
//       [--dock-side [--dock-failed]] [--usage APP=MINUTES,...] [--scroll N|end]
//       [--market-page MODE,SUB] [--rich] [--preview-skin ID] [--visible-height H]
//       [--guide tour|help [--guide-page N]] [--welcome STEP [--dock ready|stopped|missing]]
//       [--partner off|entry|waiting|linked|left|locked] [--where OBJECT-NAME]
//
// The same arguments always give the same picture.
#include "HomeStage.h"

#include "app/life/Achievements.h"
#include "app/market/AccessoryCatalogue.h"
#include "app/room/DecorCatalogue.h"

#include "app/home/GuideView.h"
#include "app/home/WelcomeView.h"
#include "app/localisation/L10n.h"
#include "platform/core/CommandLine.h"
#include "platform/sim/MemorySecretStore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCommandLineParser>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>

#include <cstdio>

using namespace zovaz;

namespace {

// A pairing server that answers at once: a code for create and join, the
// partner Pamuk (a black cat seen 3 s ago) for sync, or nobody once `gone`.
struct StagedServer final : PartnerTransport {
    bool gone = false;
    void post(PartnerAction action, const QJsonObject&, Done done) override {
        // The body stays empty for other actions, and for a sync once `gone` is set. That still
        // goes out as status 200, so a missing partner is a normal answer without a "partner"
        // entry, not a failed request.
        QJsonObject body;
        if (action == PartnerAction::create || action == PartnerAction::join)
            body = {{"code", "K7MX4QPA"}, {"secret", "staged"}};
        if (action == PartnerAction::sync && !gone)
            body = {{"partner", QJsonObject{{"name", "Pamuk"}, {"skin", "black"}, {"age", 3}, {"state", "sit"}}}};
        // The reply is queued on the event loop, so `done` runs after post() has returned and only
        // once events are processed. The lambda holds its own copy of the body, because the local
        // one is gone by then.
        QTimer::singleShot(0, [done = std::move(done), body] { done(PartnerReply{200, body}); });
    }
};

} // namespace

// Sets the stage up in layers: profile and needs first, then tab and market page, then what lies
// over them (Dock card, purchase, toast, welcome, guide), then pairing, and scrolling last, when
// the content is final. Bad arguments end with exit code 2, a PNG that cannot be written with 1,
// and success with 0. Values are checked as their turn comes, so a bad one may be found after
// earlier ones were applied to the stage.
int main(int argc, char** argv) {
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Draws the home window in one state into a PNG."));
    const QCommandLineOption out(QStringLiteral("out"), QStringLiteral("PNG file to write."), QStringLiteral("FILE"));
    // Options with a default value, like this one, are read and checked on every run. Those
    // without one are looked at only behind isSet().
    const QCommandLineOption tab(QStringLiteral("tab"), QStringLiteral("home, settings, market or achievements."), QStringLiteral("TAB"),
                                 QStringLiteral("home"));
    const QCommandLineOption lang(QStringLiteral("lang"), QStringLiteral("Language code."), QStringLiteral("CODE"), QStringLiteral("tr"));
    const QCommandLineOption needs(QStringLiteral("needs"), QStringLiteral("Hunger, hygiene, energy, happiness."),
                                   QStringLiteral("H,Y,E,P"), QStringLiteral("72,55,38,90"));
    const QCommandLineOption bones(QStringLiteral("bones"), QStringLiteral("Bones in the profile."), QStringLiteral("N"),
                                   QStringLiteral("125"));
    const QCommandLineOption name(QStringLiteral("name"), QStringLiteral("The cat's name."), QStringLiteral("NAME"));
    const QCommandLineOption skin(QStringLiteral("skin"), QStringLiteral("The skin the cat wears."), QStringLiteral("ID"));
    const QCommandLineOption purchase(QStringLiteral("purchase"), QStringLiteral("A purchase waiting for confirmation."),
                                      QStringLiteral("TITLE:PRICE"));
    const QCommandLineOption toast(QStringLiteral("toast"), QStringLiteral("A toast text (a base text)."), QStringLiteral("TEXT"));
    const QCommandLineOption dockSide(QStringLiteral("dock-side"), QStringLiteral("The Dock stands on a side."));
    const QCommandLineOption dockFailed(QStringLiteral("dock-failed"), QStringLiteral("With --dock-side: a move that failed."));
    const QCommandLineOption usage(QStringLiteral("usage"), QStringLiteral("Minutes of use per application."),
                                   QStringLiteral("APP=MIN,..."));
    const QCommandLineOption scroll(QStringLiteral("scroll"), QStringLiteral("Scroll the tab area by this many points, or to its end."),
                                    QStringLiteral("N|end"));
    const QCommandLineOption page(QStringLiteral("market-page"), QStringLiteral("The market's mode and page, e.g. 0,3."),
                                  QStringLiteral("MODE,SUB"), QStringLiteral("0,0"));
    const QCommandLineOption preview(QStringLiteral("preview-skin"), QStringLiteral("With --tab market: the preview sheet of this skin."),
                                     QStringLiteral("ID"));
    const QCommandLineOption rich(QStringLiteral("rich"),
                                  QStringLiteral("A profile that bought much: colours, accessories, decorations, achievements."));
    const QCommandLineOption visible(QStringLiteral("visible-height"), QStringLiteral("The screen's visible height."), QStringLiteral("H"),
                                     QStringLiteral("900"));
    const QCommandLineOption guide(QStringLiteral("guide"), QStringLiteral("The guide open: tour or help."), QStringLiteral("MODE"));
    const QCommandLineOption guidePage(QStringLiteral("guide-page"), QStringLiteral("With --guide tour: the page, 0 to 8."),
                                       QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption welcome(QStringLiteral("welcome"), QStringLiteral("The welcome (not onboarded) on this step, 0 to 2."),
                                     QStringLiteral("STEP"));
    const QCommandLineOption dock(QStringLiteral("dock"), QStringLiteral("With --welcome: Plank ready, stopped or missing."),
                                  QStringLiteral("STATE"), QStringLiteral("ready"));
    const QCommandLineOption partner(QStringLiteral("partner"),
                                     QStringLiteral("The pairing card's face: off, entry, waiting, linked, left or locked."),
                                     QStringLiteral("FACE"));
    const QCommandLineOption where(QStringLiteral("where"),
                                   QStringLiteral("Print the centre of the widget of this object name in window points, then draw."),
                                   QStringLiteral("NAME"));
    p.addOptions({out,    tab,  lang, needs,   bones,   name,  skin,      purchase, toast, dockSide, dockFailed, usage,
                  scroll, page, rich, preview, visible, guide, guidePage, welcome,  dock,  partner,  where});
    // This also parses the arguments, as nothing later does, and it comes before the QApplication
    // exists. A value in the result is the exit code of a run that is already finished.
    if (const auto answered = answerCommandLine(p, argc, argv, QtOptions::gui))
        return *answered;
    // Qt picks its platform plugin while QApplication is constructed, so the variable has to be
    // set before that. A value already in the environment wins, which lets the window appear on a
    // real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zovaz-render-home"));
    if (!p.isSet(out)) {
        std::fprintf(stderr, "zovaz-render-home: give --out\n");
        return 2;
    }
    const auto fail = [](const char* what) {
        std::fprintf(stderr, "zovaz-render-home: %s\n", what);
        return 2;
    };

    bool ok = false;
    // `ok` is shared by the number checks further down, and each conversion overwrites it, so it
    // must be tested before the next one.
    const int vh = p.value(visible).toInt(&ok);
    if (!ok || vh < 0)
        return fail("--visible-height must be a whole number");
    HomeStage stage(vh);
    if (!L10n::fromRawValue(p.value(lang)))
        return fail("--lang must be one of auto, tr, en, es, fr, zh, hi");
    stage.setLanguage(p.value(lang));

    const QStringList n = p.value(needs).split(QLatin1Char(','));
    // Exactly four parts are needed for n[0] to n[3] to exist: "72,55,38" stops here.
    if (n.size() != 4)
        return fail("--needs takes four numbers");
    CatBrain& cat = *stage.brain;
    cat.hunger = n[0].toInt();
    cat.hygiene = n[1].toInt();
    cat.energy = n[2].toInt();
    cat.happiness = n[3].toInt();
    const qint64 b = p.value(bones).toLongLong(&ok);
    if (!ok || b < 0)
        return fail("--bones must be a whole number");
    // addBones() takes a difference, so the target is turned into one: with 100 bones in the
    // profile and --bones 125 it adds 25, and with --bones 40 it adds -60.
    stage.profile.addBones(b - stage.profile.bones());
    if (p.isSet(name))
        stage.profile.setName(p.value(name));
    if (p.isSet(skin))
        stage.profile.setSkinID(p.value(skin));
    if (p.isSet(usage)) {
        for (const QString& entry : p.value(usage).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            // The last '=' splits the entry, so an application name may contain one itself:
            // "a=b=30" is 30 minutes, or 1800 seconds, for "a=b". A position of 0 or -1 means an
            // empty name or no '=', and both are refused.
            const int eq = entry.lastIndexOf(QLatin1Char('='));
            const double minutes = eq > 0 ? entry.mid(eq + 1).toDouble(&ok) : 0;
            if (eq <= 0 || !ok)
                return fail("--usage takes APP=MINUTES entries");
            stage.usage.addSeconds(entry.left(eq), minutes * 60);
        }
    }

    static const QHash<QString, HomeState::Tab> tabs = {{QStringLiteral("home"), HomeState::Tab::home},
                                                        {QStringLiteral("settings"), HomeState::Tab::settings},
                                                        {QStringLiteral("market"), HomeState::Tab::market},
                                                        {QStringLiteral("achievements"), HomeState::Tab::achievements}};
    if (!tabs.contains(p.value(tab)))
        return fail("--tab must be home, settings, market or achievements");
    // This is the live state of the stage's view, held by reference, so the changes below act on
    // the window that gets drawn.
    HomeState& state = stage.view->state();
    const QStringList pg = p.value(page).split(QLatin1Char(','));
    if (pg.size() != 2)
        return fail("--market-page takes MODE,SUB");
    // Mode, page and preview skin are written before setTab(), so they are in place when the tab
    // is switched.
    state.mode = pg[0].toInt();
    state.sub = pg[1].toInt();
    if (p.isSet(rich)) {
        // The items put in use below are among these: bed style 2, room 9 and carrier 5 match
        // "bed.2", "room.9" and "carrier.5".
        for (const char* id : {"bed.2", "bed.4", "room.3", "room.9", "tub.1", "carrier.5", "acc.crown", "acc.bow"})
            stage.profile.addOwned(QString::fromLatin1(id));
        stage.profile.setBedStyle(2);
        stage.profile.setRoomID(9);
        stage.profile.setCarrierStyle(5);
        // first() may not be called on an empty list, so an empty catalogue leaves the cat without
        // an accessory.
        if (!accessoryCatalog().isEmpty()) {
            stage.profile.addOwned(QStringLiteral("acc.") + accessoryCatalog().first().id);
            stage.extras.setAccessory(accessoryCatalog().first().id);
        }
        const QList<Decor>& decor = decorCatalog();
        // At most three decorations, fewer if the catalogue is shorter, with counters of 1, 2 and
        // 3 so that different quantities show.
        for (int i = 0; i < std::min<int>(3, decor.size()); ++i) {
            stage.profile.addOwned(QStringLiteral("decor.") + decor[i].id);
            stage.profile.setCounter(QStringLiteral("dq.") + decor[i].id, i + 1);
        }
        const QList<Achievement>& all = achievementCatalog();
        // Grants entries 0, 3, 6 and so on, so earned and unearned achievements appear side by
        // side.
        for (int i = 0; i < all.size(); i += 3)
            stage.profile.grantAchievement(all[i]);
        stage.profile.addToCounter(QStringLiteral("pets"), 14);
    }
    if (p.isSet(preview))
        state.previewSkin = p.value(preview);
    state.setTab(tabs.value(p.value(tab)));

    if (p.isSet(dockSide)) {
        cat.setDockHorizontal(false);
        if (p.isSet(dockFailed)) {
            // The failure is queued before the click, because the Dock callback takes its result
            // as soon as it is called. The answer is scheduled 2.0 seconds ahead on the manual
            // scheduler, and advancing by that much delivers it.
            stage.dockMoves = {false};
            stage.view->findChild<QAbstractButton*>(QStringLiteral("dock.move"))->click();
            stage.scheduler.advance(2.0);
        }
    }
    if (p.isSet(purchase)) {
        const QString v = p.value(purchase);
        // The last colon splits the text, so a title may hold colons: "Hat: red:40" gives the
        // title "Hat: red" and the price 40. A missing title or a price that is not a number is
        // refused.
        const int colon = v.lastIndexOf(QLatin1Char(':'));
        const qint64 price = colon > 0 ? v.mid(colon + 1).toLongLong(&ok) : 0;
        if (colon <= 0 || !ok)
            return fail("--purchase takes TITLE:PRICE");
        state.setPending(PendingPurchase{QStringLiteral("render.item"), price, v.left(colon), {}, false});
    }
    if (p.isSet(toast))
        state.showToast(p.value(toast));
    if (p.isSet(welcome)) {
        static const QHash<QString, DockReadiness> docks = {{QStringLiteral("ready"), DockReadiness::ready},
                                                            {QStringLiteral("stopped"), DockReadiness::notRunning},
                                                            {QStringLiteral("missing"), DockReadiness::notInstalled}};
        if (!docks.contains(p.value(dock)))
            return fail("--dock must be ready, stopped or missing");
        // Set before the welcome is brought up, since its Dock check reads this field through the
        // stage's callback.
        stage.dockReadiness = docks.value(p.value(dock));
        stage.profile.setOnboarded(false);
        // The view reacts to the profile change while events run, and welcome() is tested for null
        // below before it is used.
        stage.settle();
        const int step = p.value(welcome).toInt(&ok);
        if (!ok || step < 0 || step > 2 || !stage.view->welcome())
            return fail("--welcome takes a step from 0 to 2");
        stage.view->welcome()->setStep(step);
    }
    if (p.isSet(guide)) {
        if (p.value(guide) != QStringLiteral("tour") && p.value(guide) != QStringLiteral("help"))
            return fail("--guide must be tour or help");
        state.setGuide(p.value(guide) == QStringLiteral("tour") ? HomeState::Guide::tour : HomeState::Guide::help);
        if (p.isSet(guidePage) && p.value(guide) != QStringLiteral("tour"))
            return fail("--guide-page goes with --guide tour");
        const int n = p.value(guidePage).toInt(&ok);
        if (!ok || n < 0 || n > 8)
            return fail("--guide-page takes a page from 0 to 8");
        // Pages are reached by stepping from the first, so page 3 takes three next() calls. The
        // guide is looked up again on each round, and the loop ends if there is none. For help the
        // page is 0 and nothing is stepped.
        for (int i = 0; i < n && stage.view->guide(); ++i)
            stage.view->guide()->next();
    }

    // Both stand outside the block below because the partner service is wired to them and events
    // still run after it, when the picture is taken.
    StagedServer server;
    MemorySecretStore secrets;
    if (p.isSet(partner)) {
        static const QStringList faces = {QStringLiteral("off"),    QStringLiteral("entry"), QStringLiteral("waiting"),
                                          QStringLiteral("linked"), QStringLiteral("left"),  QStringLiteral("locked")};
        // The index into `faces` drives the comparisons below, so the order of that list matters:
        // off is 0, entry 1, waiting 2, linked 3, left 4, locked 5. An unknown word gives -1. Off
        // only wires the service and goes no further.
        const int face = int(faces.indexOf(p.value(partner)));
        if (face < 0)
            return fail("--partner must be off, entry, waiting, linked, left or locked");
        stage.partner.wire(PartnerServices{stage.clock, stage.scheduler, stage.defaults, secrets, server});
        // The server answers through Qt's event loop, while other work is posted to the stage's
        // scheduler. Either can give rise to the other, so the two are run in turn, three times
        // over.
        const auto settle = [&] {
            for (int i = 0; i < 3; ++i) {
                stage.settle();
                stage.scheduler.runPosted();
            }
        };
        const auto press = [&](const char* button) {
            // A button that is not there is passed over without an error, but the waiting work
            // still runs.
            if (auto* b = stage.view->findChild<QAbstractButton*>(QLatin1String(button)))
                b->click();
            settle();
        };
        if (face == 1) {
            press("partner.enter");
            if (auto* field = stage.view->findChild<QLineEdit*>(QStringLiteral("partner.field")))
                field->setText(QStringLiteral("k7mx-4qp"));
            press("partner.join");
        }
        if (face == 5) { // a stored pairing, the keyring locked
            stage.defaults.setText(QStringLiteral("partner.code"), QStringLiteral("K7MX4QPR"));
            // The store is made to fail before restore() runs, so the code is found in the
            // defaults while the secret cannot be read.
            secrets.failing = true;
            stage.partner.restore();
            settle();
        }
        // Faces 2 to 4 are stages of one pairing, each building on the one before: waiting stops
        // after create, linked adds a sync that finds the partner, and left adds a second sync
        // that finds nobody.
        if (face >= 2 && face <= 4)
            press("partner.create");
        if (face >= 3 && face <= 4) {
            stage.partner.sync();
            settle();
        }
        if (face == 4) {
            // Switched only after the first sync has settled, so the service has seen a partner
            // before that partner disappears.
            server.gone = true;
            stage.partner.sync();
            settle();
        }
    }

    if (p.isSet(scroll)) {
        stage.picture(); // laid out first
        // The bar's maximum depends on the laid-out content, so it is read after a picture has
        // been taken.
        QScrollBar* bar = stage.view->tabArea()->verticalScrollBar();
        const int by = p.value(scroll).toInt(&ok);
        if (!ok && p.value(scroll) != QStringLiteral("end"))
            return fail("--scroll takes a number or end");
        // "end" does not convert to a number, so `ok` is false and the bar goes to its maximum.
        // QScrollBar keeps a number beyond its range within it.
        bar->setValue(ok ? by : bar->maximum());
    }
    if (p.isSet(where)) {
        stage.picture(); // laid out first
        QWidget* w = stage.view->findChild<QWidget*>(p.value(where));
        // isVisible() is also false for a widget inside a hidden parent, so one on a page not
        // shown counts as missing.
        if (!w || !w->isVisible())
            return fail("--where: no such widget shown");
        // Mapped to the view's own coordinates, with 0,0 at its top left corner. Scrolling is
        // already done, so the point fits the picture written below.
        const QPoint c = w->mapTo(stage.view.get(), w->rect().center());
        std::printf("%d %d\n", c.x(), c.y());
    }
    if (!stage.picture().save(p.value(out), "PNG")) {
        std::fprintf(stderr, "zovaz-render-home: cannot write %s\n", qPrintable(p.value(out)));
        return 1;
    }
    return 0;
}
