/*
 * Leads a new user through three pages inside one centred card: a greeting, the choice of skin and
 * name, and the state of the Dock. The step decides which page buildPage makes, and a page is
 * never updated in place: it is thrown away and built again from the profile, the name draft and
 * the last known Dock state. Buttons change the step or the profile, while a repeating check and a
 * watch on the cat's stats rebuild the Dock page when its facts change. What must outlive a
 * rebuild therefore belongs in the view or the profile, not in a page's widgets.
 */
#include "app/home/WelcomeView.h"

#include "app/art/Skins.h"
#include "app/cat/CatBrain.h"
#include "app/cat/MenuStatsWatch.h"
#include "app/home/HeaderPlates.h"
#include "app/home/HomeWidgets.h"
#include "app/home/MakerLogo.h"
#include "app/home/PageChangeFade.h"
#include "app/home/SettingsTab.h"
#include "app/localisation/L10n.h"
#include "app/model/StripLayout.h"
#include "app/pixelkit/PixelFont.h"
#include "app/pixelkit/PixelWidgets.h"
#include "app/profile/Profile.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace zovaz {

namespace {

constexpr int cardWidth = 480;
constexpr int cardPadding = 28;
// The width left for content between the card's paddings: 480 - 2 * 28 = 424.
constexpr int inner = cardWidth - 2 * cardPadding;

PixelItem label(const QString& text, qreal scale, const QColor& color) { return PixelItem::of(PixelText(text, scale, color)); }

QWidget* pixelText(const QString& text, qreal scale, const QColor& color, const QString& name = {}) {
    auto* w = new PixelTextWidget(PixelText(text, scale, color));
    if (!name.isEmpty())
        w->setObjectName(name);
    return w;
}

// Takes text that is already translated and wraps it at the card's inner width. The opacity goes
// into the ink colour's alpha, so 0.7 gives the paler hints.
SystemTextWidget* plainText(const QString& translated, qreal size, QFont::Weight weight, qreal opacity, const QString& name = {}) {
    QColor c = PixelPalette::ink();
    c.setAlphaF(opacity);
    auto* w = new SystemTextWidget(SystemTextBlock{translated, homeSystemFont(size, weight), c, Qt::AlignHCenter}, inner);
    if (!name.isEmpty())
        w->setObjectName(name);
    return w;
}

// No margins here, since the card already pads its content and nested columns would add theirs on
// top.
QVBoxLayout* column(QWidget* w, int spacing) {
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(spacing);
    v->setAlignment(Qt::AlignHCenter);
    return v;
}

// Each word of the name with its first letter upper case and the rest lower case.
QString capitalised(const QString& name) {
    QString out = name.toLower();
    bool start = true;
    for (QChar& ch : out) {
        if (ch.isSpace()) {
            start = true;
        } else if (start) {
            ch = ch.toUpper();
            start = false;
        }
    }
    return out;
}

// A starter skin to pick: its cat sitting and its name, on the highlighted
// frame while it is the chosen one.
class SkinButton : public QAbstractButton {
public:
    // Whether the skin is chosen is fixed for the button's life; a new choice shows because the
    // page is rebuilt with new buttons.
    SkinButton(const CatSkin& skin, bool chosen, const Clock& clock) : chosen_(chosen) {
        setObjectName(QStringLiteral("welcome.skin.") + skin.id);
        setCheckable(false);
        auto* v = new QVBoxLayout(this);
        v->setContentsMargins(10, 10, 10, 10);
        v->setSpacing(6);
        // The sprite's function keeps its own copy of the sheet, so it does not depend on the skin
        // reference after the constructor returns.
        const QString sheet = skin.sheet;
        auto* sprite = new SpriteBox(
            catStrip(QStringLiteral("sit"), 6), 110, QSize(120, 110), [sheet] { return sheet; }, clock);
        // Mouse events pass through the sprite, and the title below, to the button, which makes
        // the whole tile one click area.
        sprite->setAttribute(Qt::WA_TransparentForMouseEvents);
        v->addWidget(sprite, 0, Qt::AlignHCenter);
        auto* title = new PixelTextWidget(PixelText(skin.title, 2, PixelPalette::ink()));
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        v->addWidget(title, 0, Qt::AlignHCenter);
        // Has to follow both addWidget calls, because the size hint counts only what is in the
        // layout by then.
        setFixedSize(v->sizeHint());
    }
    bool chosen() const { return chosen_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Only the frame moves down by 2 while pressed; the sprite and the title are child widgets
        // and paint themselves where they are.
        if (isDown())
            p.translate(0, 2);
        (chosen_ ? Frames::highlightedCard(3) : Frames::card(3)).paint(p, QRectF(rect()));
    }

private:
    bool chosen_;
};

// The name field: letters and spaces only, at most 10, centred, the cursor staying where it was.
class NameField : public QLineEdit {
public:
    // The text is set before textChanged is connected, so the starting draft does not come back
    // through the changed function.
    explicit NameField(const QString& text, std::function<void(const QString&)> changed) : changed_(std::move(changed)) {
        setObjectName(QStringLiteral("welcome.name"));
        setText(text);
        setFrame(false);
        setAlignment(Qt::AlignHCenter);
        setFont(homeSystemFont(18, QFont::Black, true));
        QPalette pal = palette();
        pal.setColor(QPalette::Text, PixelPalette::ink());
        setPalette(pal);
        setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
        setTextMargins(12, 10, 12, 10);
        setFixedWidth(240);
        // Cleans every change, typed or pasted, before it is reported. When cleaning alters the
        // text, setText raises this signal again with the clean text, and that inner call does the
        // reporting; the outer one must return so the raw text is never passed on.
        connect(this, &QLineEdit::textChanged, this, [this](const QString& t) {
            const QString clean = sanitizeCatName(t);
            if (clean != t) {
                // The new cursor is the length of the cleaned text before the old one. For "Mi3a"
                // with the cursor after the 3, "Mi3" cleans to "Mi", so it lands at 2. It is
                // worked out before setText, which moves the cursor to the end.
                const int cursor = sanitizeCatName(t.left(cursorPosition())).size();
                setText(clean);
                setCursorPosition(std::min<int>(cursor, clean.size()));
                return;
            }
            changed_(t);
        });
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        {
            // The braces end this painter before the base class opens its own on the same widget;
            // two painters cannot be active on one widget at once.
            QPainter p(this);
            Frames::highlightedCard(3).paint(p, QRectF(rect()));
        }
        QLineEdit::paintEvent(e);
    }

private:
    std::function<void(const QString&)> changed_;
};

// The Dock card, only while the Dock stands on a side.
class DockCard : public QWidget {
public:
    // The view draws the card and leaves a place for the button, which is a real child widget put
    // there so that it takes clicks and focus.
    DockCard(QString note, std::function<void(std::function<void(bool)>)> move, std::function<void(bool)> moved)
        : view_{std::move(note), inner} {
        setObjectName(QStringLiteral("welcome.dockcard"));
        setFixedSize(inner, int(std::ceil(view_.height())));
        auto* b =
            new PixelButtonWidget(moveDockButtonLabel(), DockOrientationCardView::buttonWidth, DockOrientationCardView::buttonHeight, this);
        b->setObjectName(QStringLiteral("welcome.dock.move"));
        b->move(view_.buttonRect().topLeft().toPoint());
        // Both functions are captured by value, so an answer that arrives late does not need this
        // card to be alive. Without a move function the button stays visible but disabled.
        if (move)
            connect(b, &QAbstractButton::clicked, this, [move, moved] { move(moved); });
        else
            b->setEnabled(false);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        view_.paint(p, QPointF(0, 0));
    }

private:
    DockOrientationCardView view_;
};

// The maker's logo with some room above it.
class LogoWidget : public QWidget {
public:
    LogoWidget(VeltoLogo mark, int above) : mark_(mark), above_(above) {
        setObjectName(QStringLiteral("welcome.logo"));
        setAccessibleName(VeltoLogo::accessibleName());
        // toSize rounds to the nearest pixel and may round down, so one more pixel each way keeps
        // the logo's edge from being cut: a width of 14.4 gives 14 + 1 = 15.
        setFixedSize(mark_.size().toSize() + QSize(1, above + 1));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        mark_.paint(p, QPointF(0, above_));
    }

private:
    VeltoLogo mark_;
    int above_;
};

} // namespace

// The name is capitalised for this sentence only; the stored name stays as it is.
QString welcomeGreeting(const QString& name) {
    return L10n::fill(L10n::translate(QStringLiteral("Ben %@.")), {capitalised(name)}) + QLatin1Char(' ') +
           L10n::translate(QStringLiteral("Dock'unda yaşayacağım, ikonlarınla oynayacağım ve sen çalışırken yanında olacağım."));
}

WelcomeView::WelcomeView(Services services, QWidget* parent) : QWidget(parent), s_(std::move(services)), draft_(s_.profile.name()) {
    setObjectName(QStringLiteral("welcome"));
    card_ = new SlicedFrameWidget(Frames::card(4), this);
    card_->setObjectName(QStringLiteral("welcome.card"));
    card_->setFixedWidth(cardWidth);
    // The card stays in the middle whatever size its page gives it.
    auto* outer = new QGridLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    outer->addWidget(card_, 0, 0, Qt::AlignCenter);
    auto* v = new QVBoxLayout(card_);
    v->setContentsMargins(cardPadding, cardPadding, cardPadding, cardPadding);
    v->setSpacing(16);
    // Holds the card to its layout's size hint, so it grows and shrinks as pages of different
    // heights come and go.
    v->setSizeConstraint(QLayout::SetFixedSize);
    dots_ = new PageDots(3, 0);
    dots_->setObjectName(QStringLiteral("welcome.dots"));
    v->addWidget(dots_, 0, Qt::AlignHCenter);
    // There is no page yet, so this only stores the readiness that the first buildPage can rely
    // on. The dots have to exist before buildPage, which sets them.
    recheckDock();
    // The Dock card comes and goes with the Dock's side.
    connect(new MenuStatsWatch(s_.brain, this), &MenuStatsWatch::changed, this, [this] {
        // The watch reports other changes of the stats too, so the page is rebuilt only when the
        // side differs from the one it was last drawn for.
        if (step_ >= 2 && dockSideways_ != !s_.brain.menuStats().dockHorizontal)
            buildPage();
    });
    QPointer<WelcomeView> self(this);
    // The scheduler holds this function, not the widget tree, so the destructor cancels it and the
    // guarded pointer covers a call that comes after the view is gone.
    tick_ = s_.scheduler.repeat(recheckSeconds, [self] {
        if (self)
            self->recheckDock();
    });
    buildPage();
}

WelcomeView::~WelcomeView() { s_.scheduler.cancel(tick_); }

// Asks for the Dock's readiness again; without a function to ask, it counts as ready. An unchanged
// answer ends here, which keeps the repeating check from replacing the page on every tick. On the
// first two pages a change is only remembered, and the Dock page reads it when it is built.
void WelcomeView::recheckDock() {
    const DockReadiness now = s_.dockReadiness ? s_.dockReadiness() : DockReadiness::ready;
    if (now == readiness_)
        return;
    readiness_ = now;
    if (step_ >= 2 && page_)
        buildPage();
}

void WelcomeView::setStep(int step) {
    // The fade starts while the card still shows the old page, so this call must stay ahead of
    // buildPage. Rebuilds within a step call buildPage directly and do not fade.
    PageChangeFade::start(this, card_, s_.clock);
    step_ = step;
    buildPage();
}

// A draft of nothing but spaces comes out empty and leaves the profile's name untouched, yet the
// user still moves on to the Dock page.
void WelcomeView::commitName() {
    const QString t = savedCatName(draft_);
    if (!t.isEmpty()) {
        s_.profile.setName(t);
        s_.profile.save();
    }
    setStep(2);
}

void WelcomeView::finish() { s_.profile.setOnboarded(true); }

void WelcomeView::buildPage() {
    // The page whose button was clicked goes after the click is done.
    if (page_) {
        // Deletion waits for the event loop, so the old page is taken out of the layout and hidden
        // now; otherwise both pages would share the card until then.
        card_->layout()->removeWidget(page_);
        page_->hide();
        page_->deleteLater();
    }
    // Every step other than 0 and 1 shows the Dock page, and the dots are clamped to match.
    page_ = step_ == 0 ? helloPage() : step_ == 1 ? namePage() : dockPage();
    // Index 0 keeps the page above the dots. The cast holds because the constructor gives the card
    // a QVBoxLayout.
    static_cast<QVBoxLayout*>(card_->layout())->insertWidget(0, page_, 0, Qt::AlignHCenter);
    dots_->setCurrent(std::clamp(step_, 0, 2));
}

QWidget* WelcomeView::helloPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("welcome.page0"));
    auto* v = column(page, 14);
    v->addWidget(pixelText(QStringLiteral("MERHABA!"), 5, PixelPalette::ink()), 0, Qt::AlignHCenter);
    Profile* profile = &s_.profile;
    // A notice of unread saved settings takes some of the dancing cat's room.
    const bool notice = !s_.savedNotice.isEmpty();
    const int dance = notice ? 96 : 190;
    v->addWidget(new SpriteBox(
                     catStrip(QStringLiteral("dance"), 6), dance, QSize(inner, dance),
                     [profile] { return skinForId(profile->currentSkinID()).sheet; }, s_.clock),
                 0, Qt::AlignHCenter);
    v->addWidget(plainText(welcomeGreeting(s_.profile.name()), 14, QFont::Medium, 1, QStringLiteral("welcome.greeting")), 0,
                 Qt::AlignHCenter);
    if (notice) {
        QWidget* box = noticeCard(s_.savedNotice, inner);
        box->setObjectName(QStringLiteral("welcome.savedNotice"));
        v->addWidget(box, 0, Qt::AlignHCenter);
    }
    auto* meet = new PixelButtonWidget(QStringLiteral("TANISALIM"), 200, 45);
    meet->setObjectName(QStringLiteral("welcome.meet"));
    connect(meet, &QAbstractButton::clicked, this, [this] { setStep(1); });
    v->addWidget(meet, 0, Qt::AlignHCenter);
    QColor logo = PixelPalette::ink();
    logo.setAlphaF(0.7);
    auto* logoBox = new LogoWidget(VeltoLogo{14, logo}, 6);
    v->addWidget(logoBox, 0, Qt::AlignHCenter);
    return page;
}

QWidget* WelcomeView::namePage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("welcome.page1"));
    auto* v = column(page, 14);
    v->addWidget(pixelText(QStringLiteral("KEDINI SEC"), 4, PixelPalette::ink()), 0, Qt::AlignHCenter);

    auto* skins = new QHBoxLayout;
    skins->setSpacing(14);
    skins->addStretch(1);
    Profile* profile = &s_.profile;
    for (const CatSkin& skin : starterSkins()) {
        auto* b = new SkinButton(skin, s_.profile.skinID() == skin.id, s_.clock);
        const QString id = skin.id;
        // A pick is saved at once, without waiting for the continue button. The rebuild moves the
        // highlighted frame to the new skin, and a half-typed name survives it because the field
        // writes each change to draft_ and its successor starts from there.
        connect(b, &QAbstractButton::clicked, this, [this, profile, id] {
            profile->setSkinID(id);
            profile->save();
            buildPage();
        });
        skins->addWidget(b);
    }
    skins->addStretch(1);
    v->addLayout(skins);

    auto* nameBox = new QWidget;
    auto* nv = column(nameBox, 6);
    nv->addWidget(pixelText(QStringLiteral("ADI NE OLSUN?"), 2, PixelPalette::ink()), 0, Qt::AlignHCenter);
    nv->addWidget(new NameField(draft_, [this](const QString& t) { draft_ = t; }), 0, Qt::AlignHCenter);
    v->addWidget(nameBox, 0, Qt::AlignHCenter);
    v->addWidget(
        plainText(L10n::translate(QStringLiteral("Daha fazla renk ve yavru kedi Market'te seni bekliyor.")), 12, QFont::Normal, 0.7), 0,
        Qt::AlignHCenter);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    auto* back = new PixelButtonWidget(true, 130, 45, label(QStringLiteral("GERI"), 2, PixelPalette::cream()));
    back->setObjectName(QStringLiteral("welcome.back"));
    // Going back keeps the draft in the view but does not store it, so the greeting still shows
    // the profile's name until the continue button commits the new one.
    connect(back, &QAbstractButton::clicked, this, [this] { setStep(0); });
    auto* next = new PixelButtonWidget(QStringLiteral("DEVAM"), 160, 45);
    next->setObjectName(QStringLiteral("welcome.continue"));
    connect(next, &QAbstractButton::clicked, this, [this] { commitName(); });
    buttons->addStretch(1);
    buttons->addWidget(back);
    buttons->addWidget(next);
    buttons->addStretch(1);
    v->addLayout(buttons);
    return page;
}

QWidget* WelcomeView::dockPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("welcome.page2"));
    auto* v = column(page, 14);
    v->addWidget(pixelText(QStringLiteral("DOCK VE PLANK"), 4, PixelPalette::ink()), 0, Qt::AlignHCenter);
    // Remembered for the stats watch, which compares the Dock's present side with it to decide
    // whether this page is out of date.
    dockSideways_ = !s_.brain.menuStats().dockHorizontal;
    if (dockSideways_) {
        QPointer<WelcomeView> self(this);
        // The answer may come after the view is gone or the user has left this page, hence the
        // pointer and step checks. The note is kept in the view because the card is rebuilt to
        // show it; success clears it. The card itself goes only once the stats report a horizontal
        // Dock.
        v->addWidget(new DockCard(dockNote_, s_.moveDockToBottom,
                                  [self](bool ok) {
                                      if (!self)
                                          return;
                                      self->dockNote_ = ok ? QString() : DockOrientationCardView::failureNote();
                                      if (self->step_ >= 2)
                                          self->buildPage();
                                  }),
                     0, Qt::AlignHCenter);
    }
    Profile* profile = &s_.profile;
    v->addWidget(new SpriteBox(
                     catStrip(QStringLiteral("lookup"), 6), 120, QSize(inner, 120),
                     [profile] { return skinForId(profile->currentSkinID()).sheet; }, s_.clock),
                 0, Qt::AlignHCenter);
    // What the app reads of the desktop, and what it keeps or sends.
    v->addWidget(
        plainText(L10n::translate(QStringLiteral("Dock ikonlarının yerini Plank'tan okurum; bunun için izin gerekmez. Açık pencerelere, "
                                                 "öndeki uygulamaya ve bildirim pencerelerine de bakarım.")) +
                      QLatin1Char(' ') +
                      L10n::translate(QStringLiteral("Hangi uygulamayı ne kadar kullandığını yalnızca bu bilgisayarda saklarım. Hava "
                                                     "durumu için konumunu hava servisine sorarım; eşleşirsen kedinin adı ve hâli "
                                                     "eşleşme sunucusuna gider.")),
                  13, QFont::Medium, 1, QStringLiteral("welcome.reads")),
        0, Qt::AlignHCenter);

    // Three outcomes: ready, installed but not running, and anything else, which is shown as not
    // installed.
    const bool ready = readiness_ == DockReadiness::ready;
    if (ready) {
        auto* ok = new PixelTextWidget(PixelText(QStringLiteral("DOCK HAZIR!"), 3, QColor::fromRgbF(0.25, 0.55, 0.3)));
        ok->setObjectName(QStringLiteral("welcome.dockReady"));
        v->addWidget(ok, 0, Qt::AlignHCenter);
    } else if (readiness_ == DockReadiness::notRunning) {
        auto* start = new PixelButtonWidget(QStringLiteral("PLANK'I BASLAT"), 220, 45);
        start->setObjectName(QStringLiteral("welcome.startDock"));
        if (s_.startDock) {
            connect(start, &QAbstractButton::clicked, this, [this] {
                // Checking straight away spares a wait for the next tick if the Dock is already
                // up. This can replace the page while its own button is still handling the click,
                // which works because buildPage defers the deletion.
                s_.startDock();
                recheckDock();
            });
        } else {
            start->setEnabled(false);
        }
        v->addWidget(start, 0, Qt::AlignHCenter);
        v->addWidget(
            plainText(L10n::translate(QStringLiteral("Plank kurulu ama çalışmıyor. Başlatırsan Dock'un üstüne çıkarım; başlatmazsan da "
                                                     "olurum, ama ekranın altında yürür, ikonlarla oynayamam.")),
                      11, QFont::Normal, 0.7, QStringLiteral("welcome.dockHint")),
            0, Qt::AlignHCenter);
    } else {
        v->addWidget(
            plainText(L10n::translate(QStringLiteral("Plank kurulu değil. Paket yöneticinden 'plank' paketini kurup başlatırsan Dock'un "
                                                     "üstüne çıkarım; o zamana kadar ekranın altında yürürüm.")),
                      11, QFont::Normal, 0.7, QStringLiteral("welcome.dockHint")),
            0, Qt::AlignHCenter);
    }

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    auto* back = new PixelButtonWidget(true, 130, 45, label(QStringLiteral("GERI"), 2, PixelPalette::cream()));
    back->setObjectName(QStringLiteral("welcome.back"));
    connect(back, &QAbstractButton::clicked, this, [this] { setStep(1); });
    // The Dock's state changes only the wording: the button finishes the welcome either way, so a
    // user without a running Dock is not held here.
    const QString final = ready ? QStringLiteral("BASLA") : QStringLiteral("SONRA");
    auto* done = new PixelButtonWidget(false, 160, 45, label(final, 2, PixelPalette::ink()));
    done->setObjectName(QStringLiteral("welcome.finish"));
    done->setAccessibleName(L10n::translate(final));
    connect(done, &QAbstractButton::clicked, this, [this] { finish(); });
    buttons->addStretch(1);
    buttons->addWidget(back);
    buttons->addWidget(done);
    buttons->addStretch(1);
    v->addLayout(buttons);
    return page;
}

void WelcomeView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), windowBackground());
    Frames::panel(4).paint(p, QRectF(rect()));
    // Set after the background and panel are drawn, so only the paw pattern is faint.
    p.setOpacity(0.09);
    PawPattern{}.paint(p, QRectF(rect()));
}

} // namespace zovaz
