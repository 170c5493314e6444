#include "HomeStage.h"

#include "app/art/Skins.h"
#include "app/home/GuidePages.h"
#include "app/home/GuideView.h"
#include "app/home/HomeCards.h"
#include "app/home/HomeWidgets.h"
#include "app/home/PageChangeFade.h"
#include "app/home/WelcomeView.h"
#include "app/localisation/L10n.h"
#include "app/pixelkit/PixelWidgets.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>
#include <gtest/gtest.h>

using namespace zovaz;

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << s.toStdString(); }
QT_END_NAMESPACE

namespace {

// A home window shown on the private X server; `onboarded` false shows the welcome.
struct Window : HomeStage {
    explicit Window(bool onboarded = true) {
        setLanguage(QStringLiteral("tr"));
        profile.setOnboarded(onboarded);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        settle();
    }
    // The shown widget `name` (a page that was left may wait to be deleted).
    template <class W = QWidget>
    W* child(const QString& name) const {
        W* w = nullptr;
        for (W* c : view->findChildren<W*>(name))
            if (c->isVisible())
                w = c;
        EXPECT_TRUE(w) << name.toStdString();
        return w;
    }
    // Clicks the visible widget `name` where a user would.
    void click(const QString& name) {
        QWidget* w = nullptr;
        for (QWidget* c : view->findChildren<QWidget*>(name))
            if (c->isVisible())
                w = c;
        ASSERT_TRUE(w) << "no visible " << name.toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, std::min(20, w->height() / 2)));
        settle();
    }
    void clickAt(QPoint at) {
        QTest::mouseClick(view->childAt(at) ? view->childAt(at) : view.get(), Qt::LeftButton, {},
                          view->childAt(at) ? view->childAt(at)->mapFrom(view.get(), at) : at);
        settle();
    }
    // Escape pressed in the window, wherever its focus is.
    void escape() {
        view->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(view.get()));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : view.get(), Qt::Key_Escape);
        settle();
    }
    GuideView* guide() { return view->guide(); }
    WelcomeView* welcome() { return view->welcome(); }
    // The card `name` stands in the middle of the window.
    void expectCentred(const QString& name) {
        QWidget* card = child(name);
        ASSERT_TRUE(card);
        const QPoint centre = card->mapTo(view.get(), card->rect().center());
        EXPECT_NEAR(centre.x(), view->width() / 2, 2) << name.toStdString();
        EXPECT_NEAR(centre.y(), view->height() / 2, 2) << name.toStdString();
    }
    bool tutorialSeen() const { return defaults.boolValue(QString::fromLatin1(HomeState::tutorialSeenKey)); }
    QString accessible(const QString& name) const {
        QWidget* w = child(name);
        return w ? w->accessibleName() : QString();
    }
};

qreal backOpacity(Window& w) {
    auto* back = w.child(QStringLiteral("guide.back"));
    auto* effect = back ? qobject_cast<QGraphicsOpacityEffect*>(back->graphicsEffect()) : nullptr;
    return effect ? effect->opacity() : -1;
}

} // namespace

TEST(Guide, TheTourGoesPageByPageAndItsLastPageClosesIt) {
    Window w;
    w.click(QStringLiteral("help"));
    ASSERT_TRUE(w.guide());
    EXPECT_EQ(w.guide()->mode(), HomeState::Guide::help);
    w.click(QStringLiteral("guide.startTour"));
    ASSERT_TRUE(w.guide());
    ASSERT_EQ(w.guide()->mode(), HomeState::Guide::tour);

    // The first page: a faint back button that does nothing, "ILERI".
    EXPECT_EQ(w.guide()->page(), 0);
    EXPECT_DOUBLE_EQ(backOpacity(w), 0.35);
    w.click(QStringLiteral("guide.back"));
    EXPECT_EQ(w.guide()->page(), 0);
    EXPECT_EQ(w.accessible(QStringLiteral("guide.next")), QStringLiteral("ILERI"));

    for (int page = 1; page <= 8; ++page) {
        w.click(QStringLiteral("guide.next"));
        ASSERT_TRUE(w.guide());
        EXPECT_EQ(w.guide()->page(), page);
        w.expectCentred(QStringLiteral("guide.panel"));
        EXPECT_EQ(w.child<PageDots>(QStringLiteral("guide.dots"))->current(), page);
        EXPECT_EQ(w.accessible(QStringLiteral("guide.body")), guidePages()[page].body);
        EXPECT_EQ(w.child<PixelTextWidget>(QStringLiteral("guide.title"))->pixelText().text(), guidePages()[page].title);
    }
    EXPECT_DOUBLE_EQ(backOpacity(w), 1.0);
    EXPECT_EQ(w.accessible(QStringLiteral("guide.next")), QStringLiteral("BASLA"));
    w.click(QStringLiteral("guide.back"));
    EXPECT_EQ(w.guide()->page(), 7);
    w.click(QStringLiteral("guide.next"));
    EXPECT_FALSE(w.tutorialSeen());
    w.click(QStringLiteral("guide.next"));
    EXPECT_FALSE(w.view->state().guide());
    EXPECT_TRUE(w.tutorialSeen());
    EXPECT_TRUE(w.tutorialSeen());
}

// Every way out marks the tour as seen; a click beside the card closes only the help list.
TEST(Guide, WaysOutOfTheGuide) {
    struct Case {
        const char* what;
        HomeState::Guide mode;
        std::function<void(Window&)> act;
        bool closes;
    };
    const Case cases[] = {
        {"skip on the third page", HomeState::Guide::tour,
         [](Window& w) {
             w.click(QStringLiteral("guide.next"));
             w.click(QStringLiteral("guide.next"));
             w.click(QStringLiteral("guide.skip"));
         },
         true},
        {"click beside the tour", HomeState::Guide::tour, [](Window& w) { w.clickAt(QPoint(8, 8)); }, false},
        {"click beside the help list", HomeState::Guide::help, [](Window& w) { w.clickAt(QPoint(8, 8)); }, true},
        {"the help list's close button", HomeState::Guide::help, [](Window& w) { w.click(QStringLiteral("guide.close")); }, true},
        {"Escape in the tour", HomeState::Guide::tour, [](Window& w) { w.escape(); }, true},
        {"Escape in the help list", HomeState::Guide::help, [](Window& w) { w.escape(); }, true},
        {"a click on the help card", HomeState::Guide::help, [](Window& w) { w.clickAt(w.guide()->panelRect().topLeft() + QPoint(30, 8)); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Window w;
        w.view->state().setGuide(c.mode);
        w.settle();
        ASSERT_TRUE(w.guide());
        c.act(w);
        EXPECT_EQ(!w.view->state().guide(), c.closes);
        EXPECT_EQ(w.tutorialSeen(), c.closes);
    }
}

TEST(Guide, TheMenusRequestTurnsTheTourIntoTheHelpList) {
    Window w;
    w.view->state().setGuide(HomeState::Guide::tour);
    w.settle();
    w.click(QStringLiteral("guide.next"));
    w.view->showHelpGuide();
    w.settle();
    ASSERT_TRUE(w.guide());
    EXPECT_EQ(w.guide()->mode(), HomeState::Guide::help);
    // Turning pages is the tour's: the help list has none to turn.
    w.guide()->next();
    w.guide()->back();
    ASSERT_TRUE(w.guide());
    EXPECT_EQ(w.guide()->page(), 0);
    // One row per page, each with its translated body.
    for (int i = 0; i < guidePages().size(); ++i)
        EXPECT_EQ(w.accessible(QStringLiteral("guide.body.%1").arg(i)), guidePages()[i].body);
    w.click(QStringLiteral("guide.startTour"));
    ASSERT_TRUE(w.guide());
    EXPECT_EQ(w.guide()->mode(), HomeState::Guide::tour);
    EXPECT_EQ(w.guide()->page(), 0);
}

TEST(Welcome, AFreshProfileIsGreetedAndNamesItsCat) {
    Window w(false);
    ASSERT_TRUE(w.welcome());
    EXPECT_EQ(w.welcome()->step(), 0);
    EXPECT_EQ(w.accessible(QStringLiteral("welcome.greeting")),
              QStringLiteral("Ben Zovaz. Dock'unda yaşayacağım, ikonlarınla oynayacağım ve sen çalışırken yanında "
                             "olacağım."));
    w.expectCentred(QStringLiteral("welcome.card"));
    w.click(QStringLiteral("welcome.meet"));
    ASSERT_EQ(w.welcome()->step(), 1);
    w.expectCentred(QStringLiteral("welcome.card"));

    // The second starter skin: chosen, highlighted and saved at once.
    const CatSkin second = starterSkins().at(1);
    w.click(QStringLiteral("welcome.skin.") + second.id);
    EXPECT_EQ(w.profile.skinID(), second.id);
    EXPECT_EQ(w.defaults.text(QStringLiteral("profile.skin")), second.id);

    // Letters and spaces only, at most ten; "GERI" keeps the stored name.
    auto* field = w.child<QLineEdit>(QStringLiteral("welcome.name"));
    ASSERT_TRUE(field);
    field->clear();
    QTest::keyClicks(field, QStringLiteral("ab1 cd!"));
    EXPECT_EQ(field->text(), QStringLiteral("AB CD"));
    w.click(QStringLiteral("welcome.back"));
    EXPECT_EQ(w.welcome()->step(), 0);
    EXPECT_EQ(w.profile.name(), QStringLiteral("ZOVAZ"));
    w.click(QStringLiteral("welcome.meet"));

    // A field of spaces goes on and keeps the name; a name is stored trimmed.
    field = w.child<QLineEdit>(QStringLiteral("welcome.name"));
    field->setText(QStringLiteral("   "));
    w.click(QStringLiteral("welcome.continue"));
    EXPECT_EQ(w.welcome()->step(), 2);
    w.expectCentred(QStringLiteral("welcome.card"));
    EXPECT_EQ(w.profile.name(), QStringLiteral("ZOVAZ"));
    w.click(QStringLiteral("welcome.back"));
    field = w.child<QLineEdit>(QStringLiteral("welcome.name"));
    field->clear();
    QTest::keyClicks(field, QStringLiteral(" Pamuk  "));
    w.click(QStringLiteral("welcome.continue"));
    EXPECT_EQ(w.profile.name(), QStringLiteral("PAMUK"));
    EXPECT_EQ(w.welcome()->step(), 2);
}

// The Dock step follows Plank within a second; finishing stores the flag and starts the tour.
TEST(Welcome, TheDockStepFollowsPlankAndFinishingOnboards) {
    Window w(false);
    w.dockReadiness = DockReadiness::notInstalled;
    w.welcome()->setStep(2);
    w.scheduler.advance(WelcomeView::recheckSeconds);
    w.settle();
    for (QWidget* c : w.view->findChildren<QWidget*>(QStringLiteral("welcome.startDock")))
        EXPECT_FALSE(c->isVisible());
    EXPECT_EQ(w.accessible(QStringLiteral("welcome.finish")), QStringLiteral("SONRA"));

    w.dockReadiness = DockReadiness::notRunning;
    w.scheduler.advance(WelcomeView::recheckSeconds);
    w.settle();
    w.click(QStringLiteral("welcome.startDock"));
    EXPECT_EQ(w.dockStarts, 1);
    ASSERT_TRUE(w.child(QStringLiteral("welcome.dockReady")));
    EXPECT_TRUE(w.child(QStringLiteral("welcome.dockReady"))->isVisible());
    EXPECT_EQ(w.accessible(QStringLiteral("welcome.finish")), QStringLiteral("BASLA"));

    // Plank quits again: the next check says so.
    w.dockReadiness = DockReadiness::notRunning;
    w.scheduler.advance(WelcomeView::recheckSeconds);
    w.settle();
    EXPECT_EQ(w.accessible(QStringLiteral("welcome.finish")), QStringLiteral("SONRA"));

    // The Dock card shows while the Dock stands on a side, and its button moves it.
    const auto dockCardShown = [&w] {
        for (QWidget* c : w.view->findChildren<QWidget*>(QStringLiteral("welcome.dockcard")))
            if (c->isVisible())
                return true;
        return false;
    };
    EXPECT_FALSE(dockCardShown());
    w.brain->setDockHorizontal(false);
    w.settle();
    EXPECT_TRUE(dockCardShown());
    w.click(QStringLiteral("welcome.dock.move"));
    EXPECT_EQ(w.dockMoveCalls, 1);
    w.brain->setDockHorizontal(true);
    w.settle();
    EXPECT_FALSE(dockCardShown());

    w.click(QStringLiteral("welcome.finish"));
    EXPECT_TRUE(w.profile.onboarded());
    EXPECT_TRUE(w.defaults.boolValue(QStringLiteral("profile.onboarded")));
    EXPECT_FALSE(w.welcome());
    ASSERT_TRUE(w.guide());
    EXPECT_EQ(w.guide()->mode(), HomeState::Guide::tour);
}

// Saved settings that could not be read at start: the welcome starts again,
// and its first page says what happened and where the file is, named in full;
// once the user is onboarded the home window says it too, until its "TAMAM",
// for the rest of the run (a view made again with the window's state shows it
// no more). Settings read as they were say nothing.
TEST(Welcome, SettingsThatCouldNotBeReadAreToldWithWhereTheFileIs) {
    QTemporaryDir home;
    const QString config = home.filePath(QStringLiteral("config/zovaz"));
    QDir().mkpath(config);
    const QString file = config + QStringLiteral("/defaults.json");
    {
        QFile torn(file);
        ASSERT_TRUE(torn.open(QIODevice::WriteOnly));
        torn.write("{ \"format\": 1, \"values\": { \"profile.name\": {\"text\": \"TEK");
    }
    Defaults setAside(file);
    QDir().mkpath(config + QStringLiteral("/unread/defaults.json"));
    Defaults unread(config + QStringLiteral("/unread/defaults.json"));
    const QString kept = setAside.setAsidePath();
    ASSERT_NE(kept, file);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(QFile::exists(kept));
    // What a notice shows, without the points where its path may break.
    const auto told = [](QWidget* notice) {
        auto* text = notice ? notice->findChild<QWidget*>(QStringLiteral("notice.text")) : nullptr;
        return text ? text->accessibleName().remove(QChar(0x200B)) : QString();
    };

    Window w(false);
    EXPECT_FALSE(w.view->findChild<QWidget*>(QStringLiteral("welcome.savedNotice")));
    EXPECT_FALSE(w.view->findChild<QWidget*>(QStringLiteral("savedNotice")));
    for (auto [store, name] : {std::pair{&setAside, kept}, {&unread, unread.setAsidePath()}}) {
        SCOPED_TRACE(name.toStdString());
        w.profile.setOnboarded(false);
        HomeState state(w.profile, w.scheduler, *store);
        w.view = w.makeView(&state, store);
        w.view->show();
        w.settle();
        ASSERT_TRUE(w.welcome());
        EXPECT_EQ(w.welcome()->step(), 0);
        EXPECT_TRUE(told(w.child(QStringLiteral("welcome.savedNotice"))).contains(name));

        w.profile.setOnboarded(true);
        w.settle();
        state.closeGuide();
        w.settle();
        QWidget* notice = w.child(QStringLiteral("savedNotice"));
        EXPECT_TRUE(told(notice).contains(name));
        w.click(QStringLiteral("notice.ok"));
        EXPECT_FALSE(notice->isVisible());
        w.view = w.makeView(&state, store);
        w.view->show();
        w.settle();
        EXPECT_FALSE(w.view->findChild<QWidget*>(QStringLiteral("savedNotice")));
        // Another run's window (a new state) tells it again.
        HomeState next(w.profile, w.scheduler, *store);
        w.view = w.makeView(&next, store);
        w.settle();
        EXPECT_TRUE(w.view->findChild<QWidget*>(QStringLiteral("savedNotice")));
        w.view.reset();
    }
    // The old file's text, as it was.
    QFile old(kept);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_TRUE(old.readAll().endsWith("TEK"));
}

// A new language relabels what is open: the settings tab under the welcome, and the guide over both.
TEST(Guide, ALanguageChangeRelabelsTheSettingsTheGuideAndTheWelcome) {
    Window w(false);
    w.view->state().setTab(HomeState::Tab::settings);
    w.view->state().setGuide(HomeState::Guide::help);
    w.settle();
    const QString relaxedHint = QStringLiteral("Açıkken kedinin açlık, hijyen ve enerjisi düşmez.");
    const auto shows = [&w](const QString& text) {
        for (QWidget* c : w.view->findChildren<QWidget*>())
            if (c->accessibleName() == text)
                return true;
        return false;
    };
    EXPECT_TRUE(shows(relaxedHint));
    EXPECT_TRUE(shows(guidePages()[3].body));

    w.setLanguage(QStringLiteral("en"));
    ASSERT_TRUE(w.guide());
    ASSERT_TRUE(w.welcome());
    EXPECT_EQ(w.guide()->mode(), HomeState::Guide::help);
    EXPECT_EQ(w.view->state().tab(), HomeState::Tab::settings);
    for (const QString& base : {relaxedHint, guidePages()[3].body}) {
        const QString english = L10n::translate(base);
        EXPECT_NE(english, base);
        EXPECT_TRUE(shows(english)) << english.toStdString();
        EXPECT_FALSE(shows(base)) << base.toStdString();
    }
    EXPECT_EQ(w.accessible(QStringLiteral("welcome.greeting")), welcomeGreeting(QStringLiteral("ZOVAZ")));
    EXPECT_TRUE(w.accessible(QStringLiteral("welcome.greeting")).startsWith(QStringLiteral("I'm Zovaz.")));
}

namespace {
// The page-change fades over `host` that are still there.
QList<PageChangeFade*> fades(QWidget* host) {
    QList<PageChangeFade*> out;
    for (PageChangeFade* f : host->findChildren<PageChangeFade*>(QString(), Qt::FindDirectChildrenOnly))
        if (f->isVisible())
            out << f;
    return out;
}
} // namespace

TEST(PageChange, TheOldPageFadesOutEasingInAndOut) {
    struct Case {
        double at, opacity;
    } cases[] = {{0, 1}, {0.35 * 0.25, 0.871}, {0.175, 0.5}, {0.35 * 0.75, 0.129}, {0.35, 0}, {1, 0}, {-1, 1}};
    for (const Case& c : cases)
        EXPECT_NEAR(pageChangeOldOpacity(c.at), c.opacity, 0.002) << c.at;
    for (double t = 0; t < 0.35; t += 0.01)
        EXPECT_GE(pageChangeOldOpacity(t), pageChangeOldOpacity(t + 0.01)) << t;
}

// The tour's pages and the welcome's steps cross-fade on the window's clock:
// the old page's picture lies over the new one, fades, and goes.
TEST(PageChange, TourPagesAndWelcomeStepsCrossFade) {
    Window w;
    w.click(QStringLiteral("help"));
    w.click(QStringLiteral("guide.startTour"));
    ASSERT_TRUE(w.guide());
    EXPECT_TRUE(fades(w.guide()).isEmpty());
    w.guide()->next();
    auto list = fades(w.guide());
    ASSERT_EQ(list.size(), 1);
    QPointer<PageChangeFade> fade = list.front();
    EXPECT_EQ(fade->geometry(), w.guide()->panelRect());
    EXPECT_DOUBLE_EQ(fade->opacity(), 1);
    w.clock.advance(0.175);
    EXPECT_NEAR(fade->opacity(), 0.5, 0.002);
    // A second change before the first is over replaces it.
    w.guide()->back();
    EXPECT_EQ(fades(w.guide()).size(), 1);
    fade = fades(w.guide()).front();
    w.clock.advance(0.35);
    fade->step();
    EXPECT_TRUE(fade.isNull() || fade->isHidden());
    EXPECT_TRUE(fades(w.guide()).isEmpty());

    Window fresh(false);
    ASSERT_TRUE(fresh.welcome());
    fresh.click(QStringLiteral("welcome.meet"));
    ASSERT_EQ(fresh.welcome()->step(), 1);
    ASSERT_EQ(fades(fresh.welcome()).size(), 1);
    EXPECT_DOUBLE_EQ(fades(fresh.welcome()).front()->opacity(), 1);
    fresh.clock.advance(0.1);
    EXPECT_NEAR(fades(fresh.welcome()).front()->opacity(), pageChangeOldOpacity(0.1), 1e-5);
}

// The tour's body keeps two points between its lines.
TEST(Guide, TheTourBodyHasTwoPointsBetweenLines) {
    const QFont font = homeSystemFont(14, QFont::Medium);
    const QString longText = guidePages()[4].body;
    for (const QString& text : {QStringLiteral("Kısa."), longText}) {
        const SystemTextBlock plain{text, font, Qt::black, Qt::AlignHCenter};
        SystemTextBlock spaced = plain;
        spaced.lineGap = 2;
        QTextLayout layout(text, font);
        layout.setTextOption(QTextOption(Qt::AlignHCenter));
        layout.beginLayout();
        int lines = 0;
        while (layout.createLine().isValid()) {
            layout.lineAt(lines).setLineWidth(300);
            ++lines;
        }
        layout.endLayout();
        EXPECT_EQ(spaced.heightForWidth(300) - plain.heightForWidth(300), 2 * (lines - 1)) << text.toStdString();
    }
    // Drawn: the second line's ink starts two points lower than without the gap.
    auto firstInkRows = [&](qreal gap) {
        SystemTextBlock b{longText, font, Qt::black, Qt::AlignLeft, gap};
        QImage image(300, int(b.heightForWidth(300)) + 4, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        b.paint(p, QRectF(0, 0, 300, image.height()));
        p.end();
        QList<int> starts; // the first row of each band of ink
        bool inInk = false;
        for (int y = 0; y < image.height(); ++y) {
            bool ink = false;
            for (int x = 0; x < image.width() && !ink; ++x)
                ink = qGray(image.pixel(x, y)) < 128;
            if (ink && !inInk)
                starts << y;
            inInk = ink;
        }
        return starts;
    };
    const QList<int> plain = firstInkRows(0), spaced = firstInkRows(2);
    ASSERT_GE(plain.size(), 2);
    ASSERT_EQ(plain.size(), spaced.size());
    EXPECT_EQ((spaced[1] - spaced[0]) - (plain[1] - plain[0]), 2);
}
