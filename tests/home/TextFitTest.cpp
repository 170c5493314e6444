// Every window, tab, page and card a user can open, in every language, drawn
// offscreen: a label must stay inside its widget, inside the border of the frame
// it stands in, and off the other labels; a text in the system font must fit its
// label. What does not is listed with its language and where it is.
#include "HomeStage.h"

#include "app/art/OverlayDecorations.h"
#include "app/home/GuideView.h"
#include "app/home/HomeWidgets.h"
#include "app/home/PageChangeFade.h"
#include "app/home/WelcomeView.h"
#include "app/life/Achievements.h"
#include "app/localisation/L10n.h"
#include "app/pixelkit/LanguagePicker.h"
#include "app/pixelkit/PixelFont.h"
#include "app/room/DecorCatalogue.h"
#include "app/roomview/RoomWindowView.h"
#include "app/shell/DockScanner.h"
#include "app/shell/MenuController.h"
#include "platform/sim/MemorySecretStore.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QTimer>

#include <gtest/gtest.h>

using namespace zovaz;

namespace {

struct PaintedText {
    QWidget* widget;
    QString text;
    QRectF ink; // widget coordinates
    QRectF row; // the label's row: its height is the size it is drawn at
};
struct PaintedFrame {
    QWidget* widget;
    QRectF outer, inner;
};

// Paints every widget of a window on its own and hears the labels and frames
// each one draws.
class FitCheck final : public PaintObserver {
public:
    explicit FitCheck(QString where) : where_(std::move(where)) {}

    void text(const QString& shown, const QRectF& ink, const QRectF& row) override { texts_.push_back({current_, shown, ink, row}); }
    void frame(const QRectF& outer, const QRectF& inner) override { frames_.push_back({current_, outer, inner}); }

    QStringList check(QWidget* window) {
        PaintObserver::install(this);
        QList<QWidget*> widgets{window};
        widgets += window->findChildren<QWidget*>();
        for (QWidget* w : widgets) {
            if (!w->isVisibleTo(window) && w != window)
                continue;
            if (w->width() <= 0 || w->height() <= 0)
                continue;
            current_ = w;
            QImage scratch(w->size(), QImage::Format_ARGB32_Premultiplied);
            w->render(&scratch, QPoint(), QRegion(), QWidget::RenderFlags());
            checkLabel(w);
        }
        PaintObserver::install(nullptr);
        checkTexts(window);
        return problems_;
    }

private:
    static QString name(QWidget* w) {
        QString n = w->objectName();
        for (QWidget* p = w->parentWidget(); n.isEmpty() && p; p = p->parentWidget())
            n = p->objectName().isEmpty() ? QString()
                                          : p->objectName() + QStringLiteral(" > ") + QString::fromLatin1(w->metaObject()->className());
        return n.isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : n;
    }
    static QString box(const QRectF& r) {
        return QStringLiteral("(%1,%2 %3x%4)")
            .arg(r.x(), 0, 'f', 1)
            .arg(r.y(), 0, 'f', 1)
            .arg(r.width(), 0, 'f', 1)
            .arg(r.height(), 0, 'f', 1);
    }
    void report(const QString& what) { problems_ << where_ + QStringLiteral(": ") + what; }

    // A text in the system font: all of it shown, at its widget's width.
    void checkLabel(QWidget* w) {
        if (auto* t = qobject_cast<SystemTextWidget*>(w)) {
            // Wrapped at its width: no word (a path, a long name) runs beyond it.
            QTextLayout layout(t->text(), t->block().font);
            QTextOption wrap;
            wrap.setWrapMode(QTextOption::WordWrap);
            layout.setTextOption(wrap);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(t->width());
                if (line.naturalTextWidth() > t->width() + 1)
                    report(QStringLiteral("\"%1\" runs beyond %2 (%3 wide)")
                               .arg(t->text().mid(line.textStart(), line.textLength()), name(w))
                               .arg(line.naturalTextWidth()));
            }
            layout.endLayout();
            return;
        }
        auto* label = qobject_cast<QLabel*>(w);
        if (!label || label->text().isEmpty() || !label->pixmap().isNull())
            return;
        const int needed = label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
        if (needed > label->height() + 1 || (!label->wordWrap() && label->sizeHint().width() > label->width() + 1))
            report(QStringLiteral("\"%1\" is cut off in %2").arg(label->text().left(40), name(w)));
    }

    // Whether a widget stacked above the text's widget (a later sibling of it or
    // of one of its parents: a sheet, a page over the tabs) hides the text.
    static bool covered(QWidget* w, const QRectF& inWindow, QWidget* window) {
        for (QWidget* a = w; a && a != window; a = a->parentWidget()) {
            QWidget* parent = a->parentWidget();
            const QObjectList& kids = parent->children();
            const QPoint origin = parent->mapTo(window, QPoint());
            for (qsizetype i = kids.indexOf(a) + 1; i < kids.size(); ++i) {
                auto* s = qobject_cast<QWidget*>(kids[i]);
                if (s && !s->isWindow() && s->isVisibleTo(window) && QRectF(s->geometry()).translated(origin).contains(inWindow))
                    return true;
            }
        }
        return false;
    }

    void checkTexts(QWidget* window) {
        constexpr qreal slack = 0.5;
        struct Placed {
            const PaintedText* t;
            QRectF inWindow;
        };
        QList<Placed> shown;
        for (const PaintedText& t : texts_) {
            if (t.text.trimmed().isEmpty())
                continue;
            const QRectF own = QRectF(t.widget->rect()).adjusted(-slack, -slack, slack, slack);
            if (!own.contains(t.ink))
                report(QStringLiteral("\"%1\" %2 is cut off by %3 %4").arg(t.text, box(t.ink), name(t.widget), box(t.widget->rect())));
            // The innermost frame the label stands in.
            const PaintedFrame* in = nullptr;
            for (const PaintedFrame& f : frames_)
                if (f.widget == t.widget && f.outer.contains(t.ink.center()) && (!in || in->outer.contains(f.outer)))
                    in = &f;
            if (in && !in->inner.adjusted(-slack, -slack, slack, slack).contains(t.ink))
                report(QStringLiteral("\"%1\" %2 runs over the border of its frame %3 in %4")
                           .arg(t.text, box(t.ink), box(in->outer), name(t.widget)));
            const QRectF inWindow = t.ink.translated(t.widget->mapTo(window, QPoint()));
            if ((t.widget == window || t.widget->visibleRegion().boundingRect().intersects(t.ink.toAlignedRect())) &&
                !covered(t.widget, inWindow, window))
                shown.push_back({&t, inWindow});
        }
        // Buttons side by side of one size (the tabs, the care buttons) show their
        // labels at one size: none shrinks below the others.
        QHash<QWidget*, QList<const PaintedText*>> byRow;
        for (const PaintedText& t : texts_)
            if (qobject_cast<QAbstractButton*>(t.widget) && t.widget->parentWidget() && !hasNonLatinScript(t.text))
                byRow[t.widget->parentWidget()].push_back(&t);
        for (const auto& row : std::as_const(byRow)) {
            for (const PaintedText* a : row)
                for (const PaintedText* b : row)
                    if (a->widget != b->widget && a->widget->size() == b->widget->size() && a->widget->y() == b->widget->y() &&
                        a->row.height() < b->row.height() - 0.5)
                        report(
                            QStringLiteral("\"%1\" is drawn smaller than \"%2\" beside it in %3").arg(a->text, b->text, name(a->widget)));
        }
        for (int i = 0; i < shown.size(); ++i)
            for (int j = i + 1; j < shown.size(); ++j) {
                const QRectF both = shown[i].inWindow.intersected(shown[j].inWindow);
                if (both.width() > 1 && both.height() > 1)
                    report(QStringLiteral("\"%1\" and \"%2\" overlap at %3").arg(shown[i].t->text, shown[j].t->text, box(both)));
            }
    }

    QString where_;
    QWidget* current_ = nullptr;
    std::vector<PaintedText> texts_;
    std::vector<PaintedFrame> frames_;
    QStringList problems_;
};

const char* const languages[] = {"tr", "en", "es", "fr", "zh", "hi"};

// A pairing server that answers at once: a code for create and join, then the
// partner Pamuk for a sync.
struct AnsweringServer final : PartnerTransport {
    void post(PartnerAction action, const QJsonObject&, Done done) override {
        QJsonObject body;
        if (action == PartnerAction::create || action == PartnerAction::join)
            body = {{"code", "K7MX4QPA"}, {"secret", "fit"}};
        if (action == PartnerAction::sync)
            body = {{"partner", QJsonObject{{"name", "Pamuk"}, {"skin", "black"}, {"age", 3}, {"state", "sit"}}}};
        QTimer::singleShot(0, [done = std::move(done), body] { done(PartnerReply{200, body}); });
    }
};

// A profile that has bought something of everything, so the cards show their
// owned and chosen faces too.
void ownMuch(HomeStage& stage) {
    for (const char* id : {"bed.2", "room.3", "room.9", "tub.1", "carrier.5"})
        stage.profile.addOwned(QString::fromLatin1(id));
    const QList<Decor>& decor = decorCatalog();
    for (int i = 0; i < decor.size(); i += 4) {
        stage.profile.addOwned(QStringLiteral("decor.") + decor[i].id);
        stage.profile.setCounter(QStringLiteral("dq.") + decor[i].id, 2);
    }
    const QList<Achievement>& all = achievementCatalog();
    for (int i = 0; i < all.size(); i += 3)
        stage.profile.grantAchievement(all[i]);
}

class TextFit : public ::testing::TestWithParam<const char*> {
protected:
    QStringList problems;
    // With ZOVAZ_FIT_PICTURES naming a folder, every window checked is also
    // saved there as a picture, to be looked at.
    void check(QWidget* window, const QString& where) {
        QApplication::processEvents();
        const QString name = QString::fromLatin1(GetParam()) + QLatin1Char(' ') + where;
        problems += FitCheck(name).check(window);
        if (const QString folder = qEnvironmentVariable("ZOVAZ_FIT_PICTURES"); !folder.isEmpty())
            window->grab().save(folder + QLatin1Char('/') + QString(name).replace(QLatin1Char('/'), QLatin1Char('-')) +
                                QStringLiteral(".png"));
    }
};

TEST_P(TextFit, TheHomeWindowsTabsPagesAndSheets) {
    HomeStage stage;
    ownMuch(stage);
    stage.setLanguage(QString::fromLatin1(GetParam()));
    stage.picture();
    HomeState& state = stage.view->state();
    const struct {
        HomeState::Tab tab;
        const char* name;
    } tabs[] = {{HomeState::Tab::home, "home"}, {HomeState::Tab::settings, "settings"}, {HomeState::Tab::achievements, "achievements"}};
    for (const auto& t : tabs) {
        state.setTab(t.tab);
        stage.settle();
        check(stage.view.get(), QString::fromLatin1(t.name));
    }
    for (const auto& [mode, sub] : {std::pair{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}, {1, 2}}) {
        state.mode = mode;
        state.sub = sub;
        state.setTab(HomeState::Tab::home);
        state.setTab(HomeState::Tab::market);
        stage.settle();
        check(stage.view.get(), QStringLiteral("market %1,%2").arg(mode).arg(sub));
    }
    state.setPending(PendingPurchase{QStringLiteral("fit.item"), 40, QStringLiteral("KONAK SEFTALI"), {}, false});
    stage.settle();
    check(stage.view.get(), QStringLiteral("purchase"));
    state.setPending(std::nullopt);
    const QString toast = QStringLiteral("DEPOYA EKLENDI");
    state.showToast(toast);
    stage.settle();
    check(stage.view.get(), QStringLiteral("toast"));
    // Gone before the next pictures: a longer translation stays longer.
    stage.scheduler.advance(HomeState::toastDuration(L10n::translate(toast)) + 0.1);
    ASSERT_FALSE(state.toast().has_value());
    stage.settle();

    // The language picker open, and the album.
    state.setTab(HomeState::Tab::settings);
    stage.settle();
    if (auto* picker = stage.view->findChild<LanguagePicker*>()) {
        picker->setOpen(true);
        stage.settle();
        check(stage.view.get(), QStringLiteral("settings, languages open"));
    } else {
        ADD_FAILURE() << "no language picker";
    }
    state.setAlbumOpen(true);
    stage.settle();
    if (auto* album = stage.view->findChild<QDialog*>()) {
        check(album, QStringLiteral("album"));
    } else {
        ADD_FAILURE() << "no album sheet";
    }
    state.setAlbumOpen(false);

    // The pairing card's faces, in the settings tab.
    AnsweringServer server;
    MemorySecretStore secrets;
    stage.partner.wire(PartnerServices{stage.clock, stage.scheduler, stage.defaults, secrets, server});
    state.setTab(HomeState::Tab::settings);
    const auto press = [&](const char* button) {
        if (auto* b = stage.view->findChild<QAbstractButton*>(QLatin1String(button)))
            b->click();
        for (int i = 0; i < 3; ++i) {
            stage.settle();
            stage.scheduler.runPosted();
        }
    };
    // A create that the keyring refuses, for each reason told apart.
    const struct {
        const char* name;
        bool unavailable, noKeyring;
    } refusals[] = {{"locked", false, false}, {"no keyring service", true, false}, {"no keyring", false, true}};
    for (const auto& r : refusals) {
        secrets.failing = true;
        secrets.unavailable = r.unavailable;
        secrets.noKeyring = r.noKeyring;
        press("partner.create");
        EXPECT_TRUE(stage.partner.message().has_value()) << r.name;
        check(stage.view.get(), QStringLiteral("pairing, the keyring refused: ") + QLatin1String(r.name));
    }
    secrets.failing = false;
    press("partner.enter");
    const auto* field = stage.view->findChild<QLineEdit*>(QStringLiteral("partner.field"));
    EXPECT_TRUE(field && field->isVisibleTo(stage.view.get())); // the check sees the face it means to
    check(stage.view.get(), QStringLiteral("pairing, entering a code"));
    press("partner.cancel");
    press("partner.create");
    check(stage.view.get(), QStringLiteral("pairing, waiting"));
    stage.partner.sync();
    press("none");
    EXPECT_TRUE(stage.partner.everLinked());
    check(stage.view.get(), QStringLiteral("pairing, linked"));

    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

TEST_P(TextFit, TheGuideAndTheWelcome) {
    HomeStage stage;
    stage.setLanguage(QString::fromLatin1(GetParam()));
    stage.view->show();
    HomeState& state = stage.view->state();
    // Each page once the old one has faded out (on the stage's clock).
    const auto settled = [&stage] {
        stage.settle();
        stage.clock.advance(pageChangeSeconds);
        for (PageChangeFade* fade : stage.view->findChildren<PageChangeFade*>())
            fade->step();
    };
    state.setGuide(HomeState::Guide::tour);
    settled();
    for (int page = 0; stage.view->guide() && page < 9; ++page) {
        check(stage.view.get(), QStringLiteral("guide page %1").arg(page));
        stage.view->guide()->next();
        settled();
    }
    state.setGuide(std::nullopt);
    stage.profile.setOnboarded(false);
    settled();
    for (int step = 0; stage.view->welcome() && step < 3; ++step) {
        stage.view->welcome()->setStep(step);
        settled();
        check(stage.view.get(), QStringLiteral("welcome step %1").arg(step));
    }
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

// Settings that could not be read at start, a torn file set aside and a folder
// where the file should be: the home window's notice and the welcome's first
// page name the file in full, however long its path, and the welcome's card
// stays within the window.
TEST_P(TextFit, TheNoticeOfUnreadSettings) {
    HomeStage stage;
    stage.setLanguage(QString::fromLatin1(GetParam()));
    QTemporaryDir home;
    const QString config = home.filePath(QStringLiteral("home/someone-with-a-rather-long-name/.config/zovaz"));
    QDir().mkpath(config);
    {
        QFile torn(config + QStringLiteral("/defaults.json"));
        ASSERT_TRUE(torn.open(QIODevice::WriteOnly));
        torn.write("{ \"format\": 1, \"values\": { trunc");
    }
    Defaults setAside(config + QStringLiteral("/defaults.json"));
    QDir().mkpath(config + QStringLiteral("/other/defaults.json"));
    Defaults unread(config + QStringLiteral("/other/defaults.json"));
    const auto settled = [&stage] {
        stage.settle();
        stage.clock.advance(pageChangeSeconds);
        for (PageChangeFade* fade : stage.view->findChildren<PageChangeFade*>())
            fade->step();
    };
    for (auto [store, name] : {std::pair{&setAside, "set aside"}, {&unread, "not read"}}) {
        ASSERT_FALSE(savedSettingsNotice(*store).isEmpty()) << name;
        stage.profile.setOnboarded(true);
        stage.view = stage.makeView(nullptr, store);
        stage.view->show();
        settled();
        EXPECT_TRUE(stage.view->findChild<QWidget*>(QStringLiteral("savedNotice"))) << name;
        check(stage.view.get(), QStringLiteral("home, %1").arg(QString::fromLatin1(name)));
        stage.profile.setOnboarded(false);
        settled();
        ASSERT_TRUE(stage.view->welcome()) << name;
        EXPECT_TRUE(stage.view->findChild<QWidget*>(QStringLiteral("welcome.savedNotice"))) << name;
        check(stage.view.get(), QStringLiteral("welcome step 0, %1").arg(QString::fromLatin1(name)));
        const QWidget* card = stage.view->findChild<QWidget*>(QStringLiteral("welcome.card"));
        ASSERT_TRUE(card);
        const QRect inWindow(card->mapTo(stage.view.get(), QPoint()), card->size());
        EXPECT_TRUE(stage.view->rect().contains(inWindow)) << name << ": the card " << inWindow.y() << "+" << inWindow.height();
    }
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

TEST_P(TextFit, TheRoomWindowAndItsEditor) {
    HomeStage stage;
    ownMuch(stage);
    stage.setLanguage(QString::fromLatin1(GetParam()));
    RoomWindowView room(stage.profile, stage.clock);
    room.resize(620, 800);
    room.show();
    stage.settle();
    check(&room, QStringLiteral("room"));
    room.toggleEditing();
    stage.settle();
    check(&room, QStringLiteral("room editor, items"));
    room.setInvTab(1);
    stage.settle();
    check(&room, QStringLiteral("room editor, colours"));
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

// A painter of the overlay on a widget of its own size, so the check can look at
// it; at `scale`, the size of the cat's world on a Dock of smaller or larger icons.
class Painted final : public QWidget {
public:
    Painted(QRectF bounds, std::function<void(QPainter&)> paint, qreal scale = 1)
        : bounds_(bounds), paint_(std::move(paint)), scale_(scale) {
        resize((bounds.size() * scale).toSize() + QSize(1, 1));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.scale(scale_, scale_);
        p.translate(-bounds_.topLeft());
        paint_(p);
    }

private:
    QRectF bounds_;
    std::function<void(QPainter&)> paint_;
    qreal scale_ = 1;
};

TEST_P(TextFit, TheCatsBubblesAndEditBanners) {
    HomeStage stage;
    stage.setLanguage(QString::fromLatin1(GetParam()));
    const QString bubbles[] = {
        QStringLiteral("ADI NE OLSUN?"),
        QStringLiteral("BULDUN! +6"),
        QStringLiteral("DOGUM GUNUN KUTLU OLSUN!"),
        QStringLiteral("KAYDEDEMIYORUM!"),
        QStringLiteral("PIL AZ... HALSIZIM"),
        QStringLiteral("KILITLI! BASARIM KAZAN"),
        QStringLiteral("NADIR AN! ALBUME EKLENDI"),
        L10n::compose(QStringLiteral("BASARIM: %@"), {QStringLiteral("FARE EFSANESI")}),
        L10n::compose(QStringLiteral("%@ %@ %@"),
                      {L10n::verbatim(QStringLiteral("OYMYAKON")), QStringLiteral("KARLI"), L10n::verbatim(QStringLiteral("-40°C"))}),
        L10n::compose(QStringLiteral("%@ +%@"), {QStringLiteral("ODAK BITTI!"), L10n::verbatim(QStringLiteral("25"))}),
    };
    for (const QString& text : bubbles) {
        const SpeechBubble bubble{text};
        Painted w(QRectF(QPointF(0, 0), bubble.size()), [bubble](QPainter& p) { bubble.paint(p, QPointF(0, 0)); });
        check(&w, QStringLiteral("bubble ") + L10n::translate(text));
    }
    // The notices that stand in for a missing tray, on a screen too narrow for
    // them: lines that neither touch one another nor leave the card.
    for (const QString& text : {MenuController::hiddenCatText(), DockScanner::sideDockTextWithoutTray()}) {
        const SpeechBubble bubble{text, {}, 400};
        Painted w(QRectF(QPointF(0, 0), bubble.size()), [bubble](QPainter& p) { bubble.paint(p, QPointF(0, 0)); });
        check(&w, QStringLiteral("bubble on lines ") + L10n::translate(text));
    }
    for (const auto& [edit, dock] : {std::pair{true, false}, {false, true}, {true, true}}) {
        const EditBanner banner{editBannerText(edit, dock)};
        Painted w(banner.bounds(), [banner](QPainter& p) { banner.paint(p); });
        check(&w, QStringLiteral("edit banner ") + L10n::translate(banner.text));
    }
    // The shapes once more at the sizes the cat takes on a Dock of 24 to 128
    // pixel icons (icon / 58): two bubbles (the second with accents in
    // Spanish and French), the focus pill and a banner.
    const SpeechBubble bubble{bubbles[3]}, marked{bubbles[4]};
    const FocusPill pill{1000 + 754};
    const EditBanner banner{editBannerText(true, true)};
    for (int icon = 24; icon <= 128; icon += 4) {
        const qreal scale = icon / 58.0;
        const QString at = QStringLiteral(" at %1").arg(scale);
        for (const SpeechBubble& v : {bubble, marked}) {
            Painted b(
                QRectF(QPointF(0, 0), v.size()), [v](QPainter& p) { v.paint(p, QPointF(0, 0)); }, scale);
            check(&b, QStringLiteral("bubble ") + L10n::translate(v.text) + at);
        }
        Painted f(
            QRectF(QPointF(0, 0), pill.size(1000)), [pill](QPainter& p) { pill.paint(p, QPointF(0, 0), 1000); }, scale);
        check(&f, QStringLiteral("focus pill") + at);
        Painted e(
            banner.bounds(), [banner](QPainter& p) { banner.paint(p); }, scale);
        check(&e, QStringLiteral("edit banner ") + L10n::translate(banner.text) + at);
        // and laid out for the screen's pixels, as the overlay draws them
        const QString onGrid = at + QStringLiteral(" on the pixel grid");
        for (const SpeechBubble& v : {bubble, marked}) {
            const SpeechBubble gridBubble{v.text, {scale, 1}};
            Painted gb(
                QRectF(QPointF(0, 0), gridBubble.size()), [gridBubble](QPainter& p) { gridBubble.paint(p, QPointF(0, 0)); }, scale);
            check(&gb, QStringLiteral("bubble ") + L10n::translate(v.text) + onGrid);
        }
        const FocusPill gridPill{pill.end, {scale, 1}};
        Painted gf(
            QRectF(QPointF(0, 0), gridPill.size(1000)), [gridPill](QPainter& p) { gridPill.paint(p, QPointF(0, 0), 1000); }, scale);
        check(&gf, QStringLiteral("focus pill") + onGrid);
        const EditBanner gridBanner{banner.text, {scale, 1}};
        Painted ge(
            gridBanner.bounds(), [gridBanner](QPainter& p) { gridBanner.paint(p); }, scale);
        check(&ge, QStringLiteral("edit banner ") + L10n::translate(banner.text) + onGrid);
    }
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, TextFit, ::testing::ValuesIn(languages));

} // namespace
