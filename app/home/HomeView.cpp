/*
 * Builds the home window's widget tree from the services and one HomeState and keeps it in step
 * with them. Input goes to the state, the profile or the cat's brain; their change signals come
 * back to the view, which repaints in place, rebuilds the tab area or, for a new language,
 * rebuilds everything. rebuild() makes the column and the layers over it, then calls the same
 * update functions that later signals call, so these build only what the state asks for and does
 * not stand yet. A rebuild that could delete the widget whose handler is running waits for a zero
 * timer. placeLayers() keeps the layers' sizes and stacking order and must run after a layer is
 * made.
 */
#include "app/home/HomeView.h"

#include "app/cat/CatBrain.h"
#include "app/cat/MenuStatsWatch.h"
#include "app/home/GuideView.h"
#include "app/home/HeaderPlates.h"
#include "app/home/HomeCards.h"
#include "app/home/HomeWidgets.h"
#include "app/home/MakerLogo.h"
#include "app/home/MarketTab.h"
#include "app/home/SettingsTab.h"
#include "app/home/UsageCard.h"
#include "app/home/WelcomeView.h"
#include "app/life/UsageStats.h"
#include "app/localisation/L10n.h"
#include "app/pixelkit/PixelWidgets.h"
#include "app/profile/Extras.h"
#include "app/profile/Profile.h"
#include "platform/core/Clock.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWindow>

#include <cmath>

namespace zovaz {

namespace {

constexpr qreal columnWidth = homeCardWidth;

// A widget that paints one painter: its height follows from its width.
class PaintedWidget : public QWidget {
public:
    using Height = std::function<qreal(qreal width)>;
    using Paint = std::function<void(QPainter&, const QRectF&)>;
    // The height function runs inside this constructor, so whatever it captures must already be
    // filled in.
    PaintedWidget(qreal width, Height height, Paint paint, QWidget* parent = nullptr)
        : QWidget(parent), width_(width), height_(std::move(height)), paint_(std::move(paint)) {
        refresh();
    }
    // Measures again and repaints. It must run whenever something the height depends on has
    // changed, because the size is fixed and update() alone would paint into the old one. Sizes
    // round up so that a fraction is not cut: 60.8 becomes 61.
    void refresh() {
        setFixedSize(int(std::ceil(width_)), int(std::ceil(height_(width_))));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        paint_(p, QRectF(rect()));
    }

private:
    qreal width_;
    Height height_;
    Paint paint_;
};

// A picture that is pressed like a button (the name tag).
class PaintedButton : public QAbstractButton {
public:
    PaintedButton(QSize size, PaintedWidget::Paint paint, QWidget* parent = nullptr) : QAbstractButton(parent), paint_(std::move(paint)) {
        setFixedSize(size);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // While held down the picture sits 2 lower in a widget of the same size, so its lowest 2
        // rows are clipped.
        if (isDown())
            p.translate(0, 2);
        paint_(p, QRectF(rect()));
    }

private:
    PaintedWidget::Paint paint_;
};

// A card of the home tab: the frame, the header, the body below it.
class CardWidget : public QWidget {
public:
    // The card takes over the body: the layout makes it a child, so it is deleted with the card.
    CardWidget(const QString& title, QWidget* body, QWidget* parent = nullptr) : QWidget(parent), header_{title} {
        setFixedWidth(int(columnWidth));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(int(HomeCardFrame::padX), int(HomeCardFrame::padY), int(HomeCardFrame::padX), int(HomeCardFrame::padY));
        layout->setSpacing(int(HomeCardFrame::spacing));
        // The header is painted by the card itself, not by a widget. This empty child only
        // reserves its height in the layout, and paintEvent() reads its geometry to know where the
        // header goes.
        headerSpace_ = new QWidget(this);
        headerSpace_->setFixedHeight(int(std::ceil(header_.height())));
        layout->addWidget(headerSpace_);
        layout->addWidget(body, 0, Qt::AlignLeft);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        HomeCardFrame::frame().paint(p, QRectF(rect()));
        header_.paint(p, QRectF(headerSpace_->geometry()));
    }

private:
    SectionHeader header_;
    QWidget* headerSpace_ = nullptr;
};

// Dims a control that cannot be used yet; the tooltip says why.
void markUnavailable(QWidget* w, const QString& reason) {
    // Used in place of connecting a handler. A disabled widget takes no clicks but still shows its
    // tooltip. The effect belongs to the widget, which can hold one at a time, so a dimmed control
    // cannot fade by another effect as well.
    w->setEnabled(false);
    w->setToolTip(reason);
    auto* dim = new QGraphicsOpacityEffect(w);
    dim->setOpacity(0.45);
    w->setGraphicsEffect(dim);
}

// The world card's reason for the buttons that wait for their part of the cat's life.
// None when everything is there.
QString notYetReason(bool room, bool photos) {
    if (room && photos)
        return {};
    if (room)
        return L10n::translate(QStringLiteral("Kedinin fotoğrafları ve albümü yakında geliyor."));
    // The room is missing in both cases here; the photos decide whether the sentence names the
    // room alone or everything.
    return L10n::translate(photos ? QStringLiteral("Kedinin odası yakında geliyor.")
                                  : QStringLiteral("Kedinin odası, fotoğrafları ve albümü yakında geliyor."));
}

// A label drawn smaller when its translation would run over the button's edges.
constexpr qreal labelMargin = 10;
// Measures the text at scale 2 and shrinks it in proportion to the room. In a room of 140 a text
// 175 wide gets 2 * 140 / 175 = 1.6. The scale stops at 1, so a text more than twice as wide as
// the room still runs over.
PixelText fitted(const QString& text, qreal room, const QColor& color) {
    const PixelText t(text, 2, color);
    const qreal w = t.size().width();
    if (w <= room)
        return t;
    return PixelText(text, std::max<qreal>(1, 2 * room / w), color);
}

// The label is fitted once, here, with the margin taken off both sides: a width of 160 leaves 140.
// A button kept through a language change would keep the old fit, which is one reason why
// rebuild() makes new ones.
PixelButtonWidget* lightButton(const QString& text, qreal width, qreal height, QWidget* parent = nullptr) {
    return new PixelButtonWidget(false, width, height, PixelItem::of(fitted(text, width - 2 * labelMargin, PixelPalette::ink())), parent);
}

// The title gets what the margins, the icon and the gap leave: for a width of 246 and a spacing of
// 8 that is 218 less the icon's width.
PixelItem iconLabel(int icon, qreal iconScale, qreal spacing, const QString& title, const QColor& color, qreal width) {
    const PixelItem image = PixelImage{uiIcon(icon), iconScale}.item();
    const qreal room = width - 2 * labelMargin - image.size.width() - spacing;
    return PixelItem::row({image, PixelItem::of(fitted(title, room, color))}, spacing);
}

// The tabs' labels, all at the size the longest of them fits at.
PixelItem tabLabel(int icon, const QString& title, bool selected, qreal scale) {
    // The icon scale of 1.2 and the gap of 5 are also subtracted in tabScale(); a change here must
    // be made there too, or the labels are fitted to the wrong room.
    const PixelItem image = PixelImage{uiIcon(icon), 1.2}.item();
    return PixelItem::row({image, PixelItem::of(PixelText(title, scale, selected ? PixelPalette::cream() : PixelPalette::ink()))}, 5);
}

// One tab button: the tab it selects, its base text, its icon's index and its object name.
struct TabInfo {
    HomeState::Tab tab;
    const char* label;
    int icon;
    const char* name;
};
// The order here is the order of the buttons from left to right. buildTabArea() uses one index for
// this table and for tabButtons_, so both must stay in the same order and of the same length.
constexpr TabInfo tabs[] = {
    {HomeState::Tab::home, "KEDI", 4, "tab.home"},
    {HomeState::Tab::settings, "AYARLAR", 9, "tab.settings"},
    {HomeState::Tab::market, "MARKET", 3, "tab.market"},
    {HomeState::Tab::achievements, "BASARIM", 1, "tab.achievements"},
};

// The size of the tabs' labels in the language of the moment: 2, or what the
// longest needs to keep clear of its button's edges beside its icon.
qreal tabScale() {
    // The smallest scale that any tab needs is used for all: if three labels fit at 2 and one at
    // 1.5, the result is 1.5. Each tab is measured on its own because its icon takes its own share
    // of the 104 points left after the margins and the gap.
    qreal s = 2;
    for (const TabInfo& t : tabs) {
        const qreal room = 129 - 2 * labelMargin - PixelImage{uiIcon(t.icon), 1.2}.size().width() - 5;
        s = std::min(s, sharedLabelScale({QString::fromLatin1(t.label)}, 2, room));
    }
    return s;
}

// The dimmed layer and the confirmation card over the whole window.
class PurchaseOverlay : public QWidget {
public:
    PurchaseOverlay(HomeState& state, QWidget* parent) : QWidget(parent), state_(state) {
        setObjectName(QStringLiteral("purchase"));
        yes_ = lightButton(QStringLiteral("EVET"), PurchaseCardView::buttonWidth, PurchaseCardView::buttonHeight, this);
        yes_->setObjectName(QStringLiteral("purchase.yes"));
        no_ = new PixelButtonWidget(
            true, PurchaseCardView::buttonWidth, PurchaseCardView::buttonHeight,
            PixelItem::of(fitted(QStringLiteral("HAYIR"), PurchaseCardView::buttonWidth - 2 * labelMargin, PixelPalette::cream())), this);
        no_->setObjectName(QStringLiteral("purchase.no"));
        // The purchase is copied out of the state first. confirmPurchase() takes a reference, and
        // one into the state's own pending purchase would dangle or change once the card closes
        // and that purchase is cleared.
        connect(yes_, &QAbstractButton::clicked, this, [this] {
            if (const auto p = state_.pending())
                state_.confirmPurchase(*p);
        });
        connect(no_, &QAbstractButton::clicked, this, [this] { state_.cancelPurchase(); });
    }
    // Made afresh from the state at each call, so painting, button places and the click test agree
    // without a stored copy. With nothing pending it is a default card, which keeps a resize of
    // the hidden overlay harmless.
    PurchaseCardView view() const {
        const auto& p = state_.pending();
        return p ? PurchaseCardView{p->title, p->price} : PurchaseCardView{};
    }
    // Centred in the overlay: a card 300 wide in the 580 wide window starts at 140.
    QRectF cardRect() const {
        const QSizeF s = view().size();
        return {QPointF((width() - s.width()) / 2, (height() - s.height()) / 2), s};
    }
    // Moves the two real buttons onto the places the painted card leaves for them. It must run
    // when the purchase changes as well as on a resize, because the card's rectangle comes from
    // the purchase and the overlay's own size may stay the same.
    void place() {
        const QRectF card = cardRect();
        const PurchaseCardView v = view();
        yes_->move((card.topLeft() + v.yesRect().topLeft()).toPoint());
        no_->move((card.topLeft() + v.noRect().topLeft()).toPoint());
        update();
    }

protected:
    void resizeEvent(QResizeEvent*) override { place(); }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(0, 0, 0, 140));
        view().paint(p, cardRect().topLeft());
    }
    // The press stays accepted even when it does nothing, because the base handler is not called.
    // Otherwise it would travel up to HomeView, which would take it for the start of a window
    // drag.
    void mousePressEvent(QMouseEvent* e) override {
        // A click on the dimmed area drops the purchase; the card itself takes clicks.
        if (e->button() == Qt::LeftButton && !cardRect().contains(e->position()))
            state_.cancelPurchase();
    }

private:
    HomeState& state_;
    PixelButtonWidget* yes_;
    PixelButtonWidget* no_;
};

// The toast: it takes no clicks and fades in and out.
class ToastWidget : public QWidget {
public:
    explicit ToastWidget(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("toast"));
        // Clicks go to whatever lies below, so a toast does not block the buttons it covers.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        fade_ = new QGraphicsOpacityEffect(this);
        fade_->setOpacity(0);
        setGraphicsEffect(fade_);
        anim_ = new QPropertyAnimation(fade_, "opacity", this);
        anim_->setDuration(150);
        anim_->setEasingCurve(QEasingCurve::OutCubic);
        // This also runs at the end of a fade in, hence the test: only a toast that has reached
        // zero is hidden.
        connect(anim_, &QAbstractAnimation::finished, this, [this] {
            if (fade_->opacity() <= 0)
                hide();
        });
        hide();
    }
    // Takes the new text and its size at once, also in the middle of a fade. The geometry is in
    // the parent's coordinates and rounds outwards, so a fractional edge is not cut off.
    void showText(const QString& text) {
        view_.text = text;
        view_.windowWidth = parentWidget()->width();
        setGeometry(view_.rectIn(parentWidget()->size()).toAlignedRect());
        update();
        show();
        raise();
        fadeTo(1);
    }
    // updateOverlays() calls this on each pass without a toast, also when only the purchase
    // changed, so a toast that is not visible is left alone.
    void fadeOut() {
        if (isVisible())
            fadeTo(0);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        view_.paint(p, QRectF(rect()));
    }

private:
    // Starts from the opacity of the moment rather than from 0 or 1, so a text that arrives while
    // the last one is at 0.4 continues from there without a jump. Stopping early does not emit
    // finished, so the interrupted fade cannot hide the toast.
    void fadeTo(qreal opacity) {
        anim_->stop();
        anim_->setStartValue(fade_->opacity());
        anim_->setEndValue(opacity);
        anim_->start();
    }
    ToastView view_;
    QGraphicsOpacityEffect* fade_;
    QPropertyAnimation* anim_;
};

} // namespace

// The other members read s_, since the parameter has been moved from by then. Without a given
// state the view makes and owns one; a given state belongs to the caller and must outlive the
// view, whose destructor still writes to it. restoreScroll_ stays set until the first show has
// applied the saved scroll.
HomeView::HomeView(Services services, std::optional<int> visibleHeight, QWidget* parent, HomeState* state)
    : QWidget(parent), s_(std::move(services)), size_(homeWindowWidth, homeWindowHeight(visibleHeight)),
      ownState_(state ? nullptr : std::make_unique<HomeState>(s_.profile, s_.scheduler, s_.defaults)), state_(state ? *state : *ownState_),
      restoreScroll_(state_.tabScroll > 0), language_(s_.profile.language()), onboarded_(s_.profile.onboarded()),
      menuStats_(new MenuStatsWatch(s_.brain, this)) {
    setObjectName(QStringLiteral("home"));
    setFixedSize(size_);
    connect(&s_.profile, &Profile::changed, this, &HomeView::profileChanged);
    // Watches the cat's stats, so that the header and the Dock card follow them without a rebuild.
    connect(menuStats_, &MenuStatsWatch::changed, this, [this] { refreshFromModels(); });
    // On the other tabs nothing is queued, because choosing the market builds it afresh from the
    // extras.
    connect(&s_.extras, &Extras::changed, this, [this] {
        if (state_.tab() == HomeState::Tab::market)
            scheduleTabRebuild();
    });
    connect(&state_, &HomeState::tabChanged, this, [this] { buildTabArea(); });
    connect(&state_, &HomeState::pendingChanged, this, [this] { updateOverlays(); });
    connect(&state_, &HomeState::toastChanged, this, [this] { updateOverlays(); });
    connect(&state_, &HomeState::guideChanged, this, [this] { updateGuide(); });
    connect(&state_, &HomeState::albumOpenChanged, this, &HomeView::showAlbum);
    // Comes last, as it uses the members above and can already change the state.
    rebuild();
}

// While restoreScroll_ is still set the view was never shown and its scroll bar stands at the top;
// saving that would overwrite the position kept for the next view.
HomeView::~HomeView() {
    // The next view of this state opens where this one was scrolled to.
    if (scroll_ && !restoreScroll_)
        state_.tabScroll = scroll_->verticalScrollBar()->value();
}

// Tells whether letting this view go would lose something the state cannot give back, such as the
// page of the welcome or the step of the guide. The album flag is asked besides the sheet, because
// during a language change the sheet is gone for a moment while the album still counts as open.
bool HomeView::holdsMoreThanItsState() const { return welcome_ || guide_ || albumSheet_ || state_.albumOpen(); }

// Brings the sheet in line with the state in either direction, so it can be called at any time.
// Without an album service the sheet counts as closed.
void HomeView::showAlbum() {
    if (!state_.albumOpen() || !s_.album) {
        // Deleted later, because this can run inside the sheet's own finished signal, which sets
        // the state and so leads back here.
        if (albumSheet_)
            albumSheet_->deleteLater();
        albumSheet_ = nullptr;
        return;
    }
    // A sheet that is already open stays as it is.
    if (albumSheet_)
        return;
    auto* sheet = new AlbumSheet(*s_.album, this, s_.albumHooks);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // Closed by its button or by the window manager: the album is closed.
    connect(sheet, &QDialog::finished, this, [this] { state_.setAlbumOpen(false); });
    albumSheet_ = sheet;
    sheet->show();
}

// The profile has one signal for all its changes, so the language and the onboarded flag are
// compared with the values last seen to find what needs more than a repaint.
void HomeView::profileChanged() {
    if (s_.profile.language() != language_) {
        // Remembered before the timer runs, so further change signals in the same language do not
        // queue a second rebuild.
        language_ = s_.profile.language();
        // Not from inside the handler of a widget that the rebuild deletes.
        QTimer::singleShot(0, this, [this] { rebuild(); });
    }
    if (s_.profile.onboarded() != onboarded_) {
        // Remembered before the calls below, so a change signal that they set off does not enter
        // this branch again.
        onboarded_ = s_.profile.onboarded();
        updateWelcome();
        state_.onboardedChanged(onboarded_);
    }
    refreshFromModels();
    // The market and the achievements show the profile as it is now.
    if (state_.tab() == HomeState::Tab::market || state_.tab() == HomeState::Tab::achievements)
        scheduleTabRebuild();
}

// Several requests before the event loop turns end in one rebuild: a purchase that changes both
// the profile and the extras builds the tab once. Unlike a change of tab, this keeps the scroll
// position.
void HomeView::scheduleTabRebuild() {
    if (tabRebuildQueued_)
        return;
    tabRebuildQueued_ = true;
    // Not from inside the handler of a button that the rebuild deletes.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the build, so a change that arrives during it can queue another one.
        tabRebuildQueued_ = false;
        const int scrolled = scroll_ ? scroll_->verticalScrollBar()->value() : 0;
        buildTabArea();
        if (scroll_) {
            // The scroll bar's range comes from the content's size. The new content has not been
            // laid out yet, and without this a position of 300 could be cut to a range that is
            // still too short.
            scroll_->widget()->adjustSize();
            scroll_->verticalScrollBar()->setValue(scrolled);
        }
    });
}

// Deletes the widgets and makes them again, at the start and after a language change. What must
// survive is in state_, and the update calls at the end bring back the welcome, guide, purchase
// card and toast from it.
void HomeView::rebuild() {
    // An open album sheet is made again in the new language.
    if (albumSheet_) {
        // Cut off first, so that the end of this sheet cannot mark the album as closed: the state
        // still says open, and the queued showAlbum() relies on that.
        albumSheet_->disconnect(this);
        delete albumSheet_;
        QTimer::singleShot(0, this, [this] { showAlbum(); });
    }
    // At the first build these are null and deleting them does nothing. The column takes its
    // children along: the header with its timer, the Dock card, the tab buttons and the scroll
    // area.
    delete column_;
    delete help_;
    delete purchase_;
    delete toast_;
    delete skinPreview_;
    // The guide and the welcome start again in the new language (page and step too).
    delete guide_;
    delete welcome_;
    // The list and refresh_ hold plain pointers into the deleted column. Both are emptied here, so
    // a model signal during the build finds nothing to call.
    tabButtons_.clear();
    refresh_ = nullptr;

    column_ = new QWidget(this);
    column_->setObjectName(QStringLiteral("column"));
    auto* col = new QVBoxLayout(column_);
    // The 22 on either side leave 536 of the window's 580 points; four tab buttons of 129 with
    // gaps of 6 take 534 of them. The 40 at the top keeps the header below the help button, which
    // starts at 6 and is made 32 high.
    col->setContentsMargins(22, 40, 22, 22);
    col->setSpacing(12);

    // Header: the status plate and the name tag.
    auto* header = new QHBoxLayout;
    header->setSpacing(16);
    // The size is measured with zero values and stays fixed. The painting reads the stats, the
    // bones and the clock each time, so an update() is enough to show new values.
    auto* hud = new PaintedWidget(
        HudCard{0, 0, 0, 3.2}.size().width(),
        [](qreal) {
            return HudCard{0, 0, 0, 3.2}.size().height();
        },
        [this](QPainter& p, const QRectF& r) {
            const MenuStats st = s_.brain.menuStats();
            HudCard{double(st.hunger), double(st.energy), s_.profile.bones(), 3.2}.paint(p, r.topLeft(), s_.clock.now());
        });
    hud->setObjectName(QStringLiteral("hud"));
    // The portrait moves at 6 frames a second while the window is shown.
    portraitTimer_ = new QTimer(hud);
    portraitTimer_->setInterval(1000 / 6);
    connect(portraitTimer_, &QTimer::timeout, hud, qOverload<>(&QWidget::update));
    // A rebuild in an open window brings no new show event, so the timer has to be started here.
    // Otherwise showEvent() starts it.
    if (isVisible())
        portraitTimer_->start();
    // The name tag leads to where the name is changed: the settings' name field.
    auto* nameBar = new PaintedButton(QSize(int(std::ceil(66 * 3.2)), int(std::ceil(19 * 3.2))), [this](QPainter& p, const QRectF& r) {
        NameBar{s_.profile.name(), 3.2}.paint(p, r.topLeft());
    });
    nameBar->setObjectName(QStringLiteral("namebar"));
    connect(nameBar, &QAbstractButton::clicked, this, [this] {
        state_.setTab(HomeState::Tab::settings);
        // Once the tab stands.
        QTimer::singleShot(0, this, [this] {
            // Looked up by name at the time of use, because the settings tab and its field are
            // made anew with each build of the tab.
            if (auto* field = findChild<QLineEdit*>(QStringLiteral("settings.name"))) {
                if (scroll_)
                    scroll_->ensureWidgetVisible(field);
                field->setFocus(Qt::OtherFocusReason);
                // With the old name selected, typing replaces it.
                field->selectAll();
            }
        });
    });
    header->addWidget(hud);
    header->addWidget(nameBar);
    header->addStretch(1);
    col->addLayout(header);

    // The Dock card, only while the Dock stands on a side.
    auto note = std::make_shared<QString>();
    // The note is shared by the height, the painting, the button's place and the answer to the
    // move. It starts empty and is filled when moving the Dock fails.
    auto* dockCard = new PaintedWidget(
        columnWidth,
        [note](qreal w) {
            return DockOrientationCardView{*note, w}.height();
        },
        [note](QPainter& p, const QRectF& r) {
            DockOrientationCardView{*note, r.width()}.paint(p, r.topLeft());
        });
    dockCard->setObjectName(QStringLiteral("dockcard"));
    auto* dockButton =
        lightButton(moveDockButtonLabel(), DockOrientationCardView::buttonWidth, DockOrientationCardView::buttonHeight, dockCard);
    dockButton->setObjectName(QStringLiteral("dock.move"));
    // Must run after each change of the note: the card takes its new height first, then the button
    // moves to where the card with that note leaves room for it.
    const auto placeDockButton = [dockCard, dockButton, note] {
        dockCard->refresh();
        dockButton->move(DockOrientationCardView{*note, columnWidth}.buttonRect().topLeft().toPoint());
    };
    placeDockButton();
    if (s_.moveDockToBottom) {
        connect(dockButton, &QAbstractButton::clicked, dockCard, [this, dockCard, note, placeDockButton] {
            // The answer may come after a rebuild has deleted the card. The guarded pointer is
            // tested before placeDockButton is called, as that holds plain pointers to the card
            // and its button.
            QPointer<PaintedWidget> card(dockCard);
            s_.moveDockToBottom([card, note, placeDockButton](bool ok) {
                if (!card)
                    return;
                *note = ok ? QString() : DockOrientationCardView::failureNote();
                placeDockButton();
            });
        });
    } else {
        // Without the service to move the Dock the card still informs, but its button is dimmed,
        // with no tooltip.
        markUnavailable(dockButton, QString());
    }
    col->addWidget(dockCard);

    // Saved settings that could not be read at start: what happened and where
    // the file is, until its "TAMAM" (the welcome's first page says it too).
    if (const QString notice = savedSettingsNotice(s_.defaults); !notice.isEmpty() && !state_.savedNoticeClosed()) {
        // The card's own handler needs a pointer to the card, which exists only once noticeCard()
        // has returned. So the handler gets a shared holder that is filled afterwards; it does not
        // own the card.
        auto shown = std::make_shared<QPointer<QWidget>>();
        QWidget* card = noticeCard(notice, columnWidth, [this, shown] {
            // The state is told first, so a later rebuild does not bring the notice back. The card
            // is then hidden, not deleted, because this runs inside its button's click.
            state_.closeSavedNotice();
            if (*shown)
                (*shown)->hide();
        });
        *shown = card;
        card->setObjectName(QStringLiteral("savedNotice"));
        col->addWidget(card);
    }

    // The tab bar.
    auto* bar = new QHBoxLayout;
    bar->setSpacing(6);
    for (const TabInfo& t : tabs) {
        const bool selected = state_.tab() == t.tab;
        auto* b = new PixelButtonWidget(selected, 129, 45, tabLabel(t.icon, QString::fromLatin1(t.label), selected, tabScale()), column_);
        b->setObjectName(QString::fromLatin1(t.name));
        const HomeState::Tab tab = t.tab;
        connect(b, &QAbstractButton::clicked, this, [this, tab] { state_.setTab(tab); });
        // Appended in table order, which buildTabArea() counts on.
        tabButtons_ << b;
        bar->addWidget(b);
    }
    bar->addStretch(1);
    col->addLayout(bar);

    // The tab area.
    scroll_ = new QScrollArea(column_);
    scroll_->setObjectName(QStringLiteral("tabarea"));
    scroll_->setFrameShape(QFrame::NoFrame);
    // Both bars are off, but the vertical one still holds the position: the wheel, the indicator
    // and the saved scroll work through it.
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content keeps the size its own layout gives it; buildTabArea() sets that layout to a
    // fixed size for this reason.
    scroll_->setWidgetResizable(false);
    // The area and its viewport stay clear, so the window's panel and paw pattern show between the
    // cards.
    scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll_->viewport()->setAutoFillBackground(false);
    // The only stretch in the column, so the tab area takes the height that the header, cards and
    // tabs leave.
    col->addWidget(scroll_, 1);
    // The column's right margin shows that, and how far, the tab scrolls.
    new ScrollIndicator(scroll_, 8, column_);

    // A child of the window, not of the column, so that placeLayers() can keep it above the
    // column.
    help_ = new PixelButtonWidget(false, 34, 32, PixelImage{uiIcon(2), 1.2}.item(), this);
    help_->setObjectName(QStringLiteral("help"));
    connect(help_, &QAbstractButton::clicked, this, [this] { state_.setGuide(HomeState::Guide::help); });

    purchase_ = new PurchaseOverlay(state_, this);
    toast_ = new ToastWidget(this);

    // Brings the column up to date without a rebuild. It keeps plain pointers to the widgets made
    // above and is valid only as long as this column.
    refresh_ = [this, hud, nameBar, dockCard, placeDockButton] {
        hud->update();
        nameBar->update();
        const bool sideways = !s_.brain.menuStats().dockHorizontal;
        if (sideways != dockCard->isVisible()) {
            dockCard->setVisible(sideways);
            // Placed again because the card may have been hidden when its note last changed.
            placeDockButton();
        }
    };
    dockCard->setVisible(!s_.brain.menuStats().dockHorizontal);

    buildTabArea();
    placeLayers();
    // Children added to a window that is already visible stay hidden until they are shown, which
    // matters when a language change rebuilds an open window.
    column_->show();
    help_->show();
    // From here on the layers are made from the state again, so a purchase or toast that was up
    // before a rebuild comes back.
    updateWelcome();
    updateGuide();
    updateOverlays();
}

// A layer over the window fades in; the effect goes when it is done.
static void fadeIn(QWidget* w) {
    auto* effect = new QGraphicsOpacityEffect(w);
    // Starts at zero before the first paint, so the layer does not flash at full strength. The
    // effect and the animation belong to the layer and go with it if it is deleted halfway.
    effect->setOpacity(0);
    w->setGraphicsEffect(effect);
    auto* anim = new QPropertyAnimation(effect, "opacity", w);
    anim->setDuration(200);
    anim->setStartValue(0.0);
    anim->setEndValue(1.0);
    // Taking the effect off deletes it and lets the layer paint directly again, instead of through
    // an offscreen picture at each update.
    QObject::connect(anim, &QAbstractAnimation::finished, w, [w] { w->setGraphicsEffect(nullptr); });
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

// A layer's last picture fading out where the layer stood; it takes no clicks
// and goes when it is done.
class FadingPicture : public QWidget {
public:
    // The picture is grabbed here, so the layer must still be visible and laid out. This widget is
    // the layer's sibling, so the layer's geometry fits as it is, and the layer can be deleted
    // while the fade runs.
    FadingPicture(QWidget* layer) : QWidget(layer->parentWidget()), picture_(layer->grab()) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(layer->geometry());
        auto* anim = new QVariantAnimation(this);
        anim->setDuration(200);
        anim->setStartValue(1.0);
        anim->setEndValue(0.0);
        connect(anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            opacity_ = v.toReal();
            update();
        });
        // Nothing keeps a pointer to this widget; it deletes itself at the end, or goes with its
        // parent.
        connect(anim, &QAbstractAnimation::finished, this, &QObject::deleteLater);
        show();
        // On top for the moment. The callers then run placeLayers(), which raises the standing
        // layers over it, so it ends above the column and below those.
        raise();
        anim->start(QAbstractAnimation::DeleteWhenStopped);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setOpacity(opacity_);
        p.drawPixmap(rect(), picture_);
    }

private:
    QPixmap picture_;
    qreal opacity_ = 1;
};

// A layer whose own button may be the one being clicked goes after the click;
// its picture fades out in its place.
static void dropLater(QWidget* w) {
    // Null is accepted: updateWelcome() calls this without a welcome whenever the user is already
    // onboarded.
    if (!w)
        return;
    // A layer that cannot be seen, as in a closed window, goes without a fade.
    if (w->isVisible())
        new FadingPicture(w);
    // Hidden at once, so that the picture alone is seen, while the object lives on until its
    // handler has returned.
    w->hide();
    w->deleteLater();
}

// Makes the welcome while the profile is not onboarded and drops it once it is. A standing welcome
// is left alone, so repeated calls do not send the user back to its first page.
void HomeView::updateWelcome() {
    if (s_.profile.onboarded()) {
        dropLater(welcome_);
        welcome_ = nullptr;
    } else if (!welcome_) {
        welcome_ = new WelcomeView(WelcomeView::Services{.profile = s_.profile,
                                                         .brain = s_.brain,
                                                         .scheduler = s_.scheduler,
                                                         .clock = s_.clock,
                                                         .dockReadiness = s_.dockReadiness,
                                                         .startDock = s_.startDock,
                                                         .moveDockToBottom = s_.moveDockToBottom,
                                                         .savedNotice = savedSettingsNotice(s_.defaults)},
                                   this);
        welcome_->show();
        fadeIn(welcome_);
    }
    placeLayers();
}

void HomeView::updateGuide() {
    const std::optional<HomeState::Guide> mode = state_.guide();
    // A guide in the other mode is dropped as well. When the help starts the tour, the mode goes
    // from help to tour and this one call removes the old guide and makes the new one.
    if (guide_ && (!mode || guide_->mode() != *mode)) {
        dropLater(guide_);
        guide_ = nullptr;
    }
    if (mode && !guide_) {
        guide_ = new GuideView(*mode,
                               GuideView::Actions{.onClose = [this] { state_.closeGuide(); }, .startTour = [this] { state_.startTour(); }},
                               s_.profile, s_.clock, size_.height(), this);
        guide_->show();
        fadeIn(guide_);
    }
    placeLayers();
}

void HomeView::buildTabArea() {
    // The tab buttons are recoloured instead of made again, because this runs directly inside the
    // click of one of them.
    for (int i = 0; i < tabButtons_.size(); ++i) {
        const bool selected = state_.tab() == tabs[i].tab;
        tabButtons_[i]->setDark(selected);
        tabButtons_[i]->setLabel(tabLabel(tabs[i].icon, QString::fromLatin1(tabs[i].label), selected, tabScale()));
    }
    if (!scroll_)
        return;
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("tabcontent"));
    content->setAutoFillBackground(false);
    auto* v = new QVBoxLayout(content);
    v->setContentsMargins(0, 4, 0, 4);
    v->setSpacing(12);
    // Sizes the content to what its cards need and follows them when one grows or hides; the
    // scroll area does not resize it.
    v->setSizeConstraint(QLayout::SetFixedSize);
    switch (state_.tab()) {
    case HomeState::Tab::home: v->addWidget(buildHomeTab()); break;
    case HomeState::Tab::settings: {
        v->addWidget(buildSettingsTab(SettingsTabContext{
            .profile = s_.profile,
            .extras = s_.extras,
            .brain = s_.brain,
            .state = state_,
            .toggleCatVisible = s_.toggleCatVisible,
            .setCalendarEnabled = s_.setCalendarEnabled,
            .calendarMissing = s_.calendarMissing,
            .card = [this](const QString& title, QWidget* body) { return buildCard(title, body); },
            .shortVersion = s_.shortVersion,
            .buildVersion = s_.buildVersion,
        }));
        auto* footer = new PaintedWidget(
            columnWidth, [](qreal) { return AboutFooter{}.height(); }, [](QPainter& p, const QRectF& r) { AboutFooter{}.paint(p, r); });
        footer->setObjectName(QStringLiteral("footer"));
        footer->setAccessibleName(VeltoLogo::accessibleName());
        v->addWidget(footer);
        break;
    }
    case HomeState::Tab::market:
    case HomeState::Tab::achievements: {
        // The tab gets the queued rebuild as its callback, so its own buttons can ask for one from
        // their click handlers without being deleted under them.
        const MarketContext ctx{state_, s_.profile, s_.extras, s_.brain, s_.clock, [this] { scheduleTabRebuild(); }, int(columnWidth)};
        v->addWidget(state_.tab() == HomeState::Tab::market ? buildMarketTab(ctx) : buildAchievementsTab(ctx));
        break;
    }
    }
    // The preview lies over the whole window and is a child of the view, so it does not go with
    // the old content and is replaced separately. It is asked for on each tab; a null result means
    // there is none to show.
    delete skinPreview_;
    skinPreview_ = buildSkinPreview(
        MarketContext{state_, s_.profile, s_.extras, s_.brain, s_.clock, [this] { scheduleTabRebuild(); }, int(columnWidth)}, this);
    if (skinPreview_)
        skinPreview_->show();
    placeLayers();
    // Taken out first, as setWidget() would delete the old content itself. It is deleted only
    // after the new one is in place.
    QWidget* old = scroll_->takeWidget();
    scroll_->setWidget(content);
    // Repeated on purpose: setWidget() turns the background filling on, which would cover the
    // window's pattern.
    content->setAutoFillBackground(false);
    delete old;
}

// Made without a parent; the layout that the caller adds it to takes it over.
QWidget* HomeView::buildCard(const QString& title, QWidget* body) { return new CardWidget(title, body); }

QWidget* HomeView::buildHomeTab() {
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("hometab"));
    auto* v = new QVBoxLayout(tab);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);
    const qreal inner = columnWidth - 2 * HomeCardFrame::padX;

    // Status: the four needs.
    // The rows are 10 points apart; the first label's accents or marks reach
    // above the first row and the last one's below the last, so the rows stand
    // that much in from the edges.
    const auto reach = [] {
        // The larger of the two reaches is used at both ends, so the block stays even above and
        // below.
        const QVector<NeedRow>& rows = statusNeeds();
        return std::max(StatRow{rows.first().label, 0, rows.first().color}.inkReach(),
                        StatRow{rows.last().label, 0, rows.last().color}.inkReach());
    };
    auto* needs = new PaintedWidget(
        inner,
        [reach](qreal) {
            // Must add up to what the painting below uses: four rows, three gaps of 10 and the
            // reach at both ends. With rows of 20 and a reach of 4 that is 80 + 30 + 8 = 118.
            qreal h = 0;
            for (const NeedRow& n : statusNeeds())
                h += StatRow{n.label, 0, n.color}.height();
            return h + 3 * 10 + 2 * reach();
        },
        [this, reach](QPainter& p, const QRectF& r) {
            const MenuStats st = s_.brain.menuStats();
            // Matched to statusNeeds() by index, so the order must be the same there, and a fifth
            // row would need a fifth value and another gap in the height.
            const int values[] = {st.hygiene, st.happiness, st.hunger, st.energy};
            qreal y = r.top() + reach();
            for (int i = 0; i < statusNeeds().size(); ++i) {
                const StatRow row{statusNeeds()[i].label, double(values[i]), statusNeeds()[i].color};
                row.paint(p, QRectF(r.left(), y, r.width(), row.height()));
                y += row.height() + 10;
            }
        });
    needs->setObjectName(QStringLiteral("needs"));
    v->addWidget(buildCard(statusCardTitle(), needs));
    // The widget is the connection's context, so the connection ends when the tab is rebuilt and
    // the widget deleted.
    connect(menuStats_, &MenuStatsWatch::changed, needs, qOverload<>(&QWidget::update));

    // Care: five buttons on the cat's own operations.
    auto* care = new QWidget;
    auto* careRow = new QHBoxLayout(care);
    careRow->setContentsMargins(0, 0, 0, 0);
    // 95-wide buttons 7 apart fill the card's 504 points without being cut.
    careRow->setSpacing(7);
    // Matched to careLabels() by index: the order and the number of five must agree with the
    // labels. The connection below copies the function, so this local array may go.
    const std::function<void()> actions[] = {
        [this] { s_.brain.feed(25); },   [this] { s_.brain.pet(); },         [this] { s_.brain.throwBall(false); },
        [this] { s_.brain.takeBath(); }, [this] { s_.brain.toggleSleep(); },
    };
    // All five at one size: the size the longest label fits at.
    const qreal careScale = sharedLabelScale(careLabels(), 2, 95 - 2 * labelMargin);
    for (int i = 0; i < careLabels().size(); ++i) {
        auto* b = new PixelButtonWidget(false, 95, 45, PixelItem::of(PixelText(careLabels()[i], careScale, PixelPalette::ink())), care);
        b->setObjectName(QStringLiteral("care.") + careLabels()[i].toLower());
        connect(b, &QAbstractButton::clicked, this, actions[i]);
        careRow->addWidget(b);
    }
    v->addWidget(buildCard(QStringLiteral("BAKIM"), care));

    // The cat's world.
    const bool photos = s_.takePhoto && s_.album;
    // The photo and album buttons are enabled together, only when both the photo function and the
    // album exist; the room depends on its own function alone.
    const bool roomReady = bool(s_.openRoomWindow);
    auto* world = new QWidget;
    auto* wv = new QVBoxLayout(world);
    wv->setContentsMargins(0, 0, 0, 0);
    wv->setSpacing(8);
    auto* row1 = new QHBoxLayout;
    row1->setSpacing(8);
    // Two buttons of 246 and a gap of 8 take 500 of the card's 504 points; the row below takes 496
    // with three of 160.
    auto* room =
        new PixelButtonWidget(false, 246, 45, iconLabel(4, 1.6, 8, QStringLiteral("KEDININ ODASI"), PixelPalette::ink(), 246), world);
    room->setObjectName(QStringLiteral("world.room"));
    if (s_.openRoomWindow)
        connect(room, &QAbstractButton::clicked, this, [this] { s_.openRoomWindow(); });
    else
        markUnavailable(room, notYetReason(roomReady, photos));
    // The label names what a click will do, not how things are: while the house is shown it offers
    // to hide it.
    const auto houseLabel = [this] {
        return PixelItem::of(fitted(s_.profile.showHouse() ? QStringLiteral("YUVAYI GIZLE") : QStringLiteral("YUVAYI GOSTER"),
                                    246 - 2 * labelMargin, PixelPalette::ink()));
    };
    auto* house = new PixelButtonWidget(false, 246, 45, houseLabel(), world);
    house->setObjectName(QStringLiteral("world.house"));
    // Only changes the profile. The new label comes back through the profile's change signal, so
    // it is also right when the house is switched from elsewhere.
    connect(house, &QAbstractButton::clicked, this, [this] { s_.profile.setShowHouse(!s_.profile.showHouse()); });
    connect(&s_.profile, &Profile::changed, house, [house, houseLabel] { house->setLabel(houseLabel()); });
    row1->addWidget(room);
    row1->addWidget(house);
    row1->addStretch(1);
    wv->addLayout(row1);
    auto* row2 = new QHBoxLayout;
    row2->setSpacing(8);
    // Photos and the album: a photo is taken once the click is over.
    for (const auto& [label, name] : {std::pair{QStringLiteral("FOTO KART"), QStringLiteral("world.photo")},
                                      std::pair{QStringLiteral("CIKARTMA"), QStringLiteral("world.sticker")},
                                      std::pair{QStringLiteral("ALBUM"), QStringLiteral("world.album")}}) {
        auto* b = lightButton(label, 160, 45, world);
        b->setObjectName(name);
        if (!photos) {
            markUnavailable(b, notYetReason(roomReady, photos));
        } else if (name == QLatin1String("world.album")) {
            connect(b, &QAbstractButton::clicked, this, [this] { state_.setAlbumOpen(true); });
        } else {
            const bool sticker = name == QLatin1String("world.sticker");
            // The zero timer belongs to the view, so nothing is taken if the view goes first. The
            // choice between card and sticker is copied into both functions, as the loop's
            // variables are gone by then.
            connect(b, &QAbstractButton::clicked, this,
                    [this, sticker] { QTimer::singleShot(0, this, [this, sticker] { s_.takePhoto(sticker); }); });
        }
        row2->addWidget(b);
    }
    row2->addStretch(1);
    wv->addLayout(row2);
    // What is not there yet, said once below the buttons.
    if (const QString why = notYetReason(roomReady, photos); !why.isEmpty()) {
        QColor reasonColor = PixelPalette::ink();
        reasonColor.setAlphaF(0.7);
        // Captured by value in both functions below, since they outlive this block.
        const SystemTextBlock reason{why, homeSystemFont(11, QFont::Medium), reasonColor, Qt::AlignLeft};
        auto* reasonLine = new PaintedWidget(
            inner, [reason](qreal w) { return reason.heightForWidth(w); }, [reason](QPainter& p, const QRectF& r) { reason.paint(p, r); });
        reasonLine->setObjectName(QStringLiteral("world.reason"));
        wv->addWidget(reasonLine);
    }
    v->addWidget(buildCard(QStringLiteral("KEDININ DUNYASI"), world));

    // The most used applications.
    auto* usage = new PaintedWidget(
        columnWidth, [this](qreal w) { return UsageCard::of(s_.usage, w).height(); },
        [this](QPainter& p, const QRectF& r) { UsageCard::of(s_.usage, r.width()).paint(p, r.topLeft()); });
    usage->setObjectName(QStringLiteral("usage"));
    v->addWidget(usage);

    // Where the album sheet hangs: no height, but its place in the stack.
    v->addSpacing(12);

    const SystemTextBlock hint = bonesHint();
    // The text wraps at the width less 16 because the painting stands in 8 from each side; the two
    // must match or the last line could be cut.
    auto* hintLine = new PaintedWidget(
        columnWidth, [hint](qreal w) { return hint.heightForWidth(w - 16); },
        [hint](QPainter& p, const QRectF& r) { hint.paint(p, r.adjusted(8, 0, -8, 0)); });
    hintLine->setObjectName(QStringLiteral("hint"));
    v->addWidget(hintLine);
    return tab;
}

// Does nothing while rebuild() has taken the old function away and not yet set the new one.
void HomeView::refreshFromModels() {
    if (refresh_)
        refresh_();
}

// Shows the purchase card and the toast as the state has them. It serves both signals, so each
// part must bear being run without a change of its own.
void HomeView::updateOverlays() {
    if (purchase_) {
        purchase_->setVisible(state_.pending().has_value());
        // The new purchase may need a card of another size, so the buttons are placed again each
        // time.
        if (state_.pending())
            static_cast<PurchaseOverlay*>(purchase_.data())->place();
    }
    if (toast_) {
        auto* t = static_cast<ToastWidget*>(toast_.data());
        // With an unchanged text this runs the fade from full to full, which is not seen.
        if (state_.toast())
            t->showText(*state_.toast());
        else
            t->fadeOut();
    }
    placeLayers();
}

// Sizes the layers and then restacks them. Each raise() goes to the very top, so the order of the
// calls is the order of the stack; a new layer has to be put in at its place here.
void HomeView::placeLayers() {
    if (column_)
        column_->setGeometry(rect());
    // Kept 12 from the right edge: a button 34 wide in the 580 wide window stands at 534.
    if (help_)
        help_->move(width() - 12 - help_->sizeHint().width(), 6);
    // A change of size reaches the overlay's resizeEvent(), which centres the card again.
    if (purchase_)
        purchase_->setGeometry(rect());
    if (welcome_)
        welcome_->setGeometry(rect());
    if (guide_)
        guide_->setGeometry(rect());
    // Bottom to top: column, help button, skin preview, purchase card, welcome, guide, toast.
    if (column_)
        column_->lower();
    if (help_)
        help_->raise();
    if (skinPreview_)
        skinPreview_->raise();
    if (purchase_)
        purchase_->raise();
    if (welcome_)
        welcome_->raise();
    if (guide_)
        guide_->raise();
    if (toast_)
        toast_->raise();
}

void HomeView::resizeEvent(QResizeEvent*) { placeLayers(); }

void HomeView::showEvent(QShowEvent*) {
    if (portraitTimer_)
        portraitTimer_->start();
    // Made for a state that was scrolled: scrolled as far, once laid out.
    if (restoreScroll_ && scroll_) {
        // Done once only, so closing and opening the same view later does not throw the user back
        // to the old position.
        restoreScroll_ = false;
        // The content needs its full size before the position is set, or the value would be cut to
        // a range that is too short.
        scroll_->widget()->adjustSize();
        scroll_->verticalScrollBar()->setValue(state_.tabScroll);
    }
}

// Without this the portrait's timer would keep waking the program for a window that is not shown.
void HomeView::hideEvent(QHideEvent*) {
    if (portraitTimer_)
        portraitTimer_->stop();
}

void HomeView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), windowBackground());
    Frames::panel(4).paint(p, QRectF(rect()));
    // Set after the panel, because it holds for everything painted from here on: only the paws are
    // to be faint.
    p.setOpacity(0.09);
    PawPattern{}.paint(p, QRectF(rect()));
}

void HomeView::mousePressEvent(QMouseEvent* e) {
    // The window moves when its background is dragged, never on a click: a
    // move handed to the window manager at the press has it take the window
    // from where it thinks the pointer went down, and a click then leaves the
    // window displaced (openbox lifts it by its title bar's height).
    if (e->button() == Qt::LeftButton)
        pressedAt_ = e->globalPosition().toPoint();
}

void HomeView::mouseMoveEvent(QMouseEvent* e) {
    // Without a noted press there is nothing to drag: the press went to a control that kept it, or
    // the move has already been handed over.
    if (!pressedAt_ || !(e->buttons() & Qt::LeftButton))
        return;
    // The distance counts both directions together: with a limit of 10, a move of 6 across and 3
    // down is still a click, and 6 and 4 starts the drag.
    if ((e->globalPosition().toPoint() - *pressedAt_).manhattanLength() < QApplication::startDragDistance())
        return;
    // Forgotten before the window manager takes over, since the release may never arrive here and
    // later moves must not start a second drag.
    pressedAt_.reset();
    // The top-level window is moved, as this view may sit inside another widget. It has no handle
    // until its native window exists.
    if (QWindow* w = window()->windowHandle())
        w->startSystemMove();
}

void HomeView::mouseReleaseEvent(QMouseEvent*) { pressedAt_.reset(); }

} // namespace zovaz
