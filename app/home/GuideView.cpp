/*
 * Lays a dimmed overlay with a centred card over its parent, in one of two forms fixed at
 * construction: a tour that shows one page at a time, or a scrolling list of all pages. In the
 * tour, back() and next() move page_ and showPage() copies that page into widgets built once; the
 * help list is filled once and then stays. The view does not close itself or switch modes: it
 * calls the callbacks in actions_ and leaves that to the owner. Profile and clock are held by
 * reference and must outlive it.
 */
#include "app/home/GuideView.h"

#include "app/art/Skins.h"
#include "app/home/GuidePages.h"
#include "app/home/HomeWidgets.h"
#include "app/home/MakerLogo.h"
#include "app/home/PageChangeFade.h"
#include "app/localisation/L10n.h"
#include "app/pixelkit/PixelWidgets.h"
#include "app/profile/Profile.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

#include <cmath>

namespace zovaz {

namespace {

constexpr int panelWidth = 500;
constexpr int padding = 22;
// 500 - 2 * 22 = 456, the width shared by the rows inside the card.
constexpr int inner = panelWidth - 2 * padding;
constexpr int helpRowPadding = 10;
constexpr int helpSprite = 64;

PixelItem label(const QString& text, const QColor& color) { return PixelItem::of(PixelText(text, 2, color)); }

// The footer under the help list.
class FooterWidget : public QWidget {
public:
    explicit FooterWidget(int width) {
        setObjectName(QStringLiteral("guide.footer"));
        setAccessibleName(VeltoLogo::accessibleName());
        // Rounded up, since a widget's height is whole pixels and rounding down could cut off the
        // last row of the drawing.
        setFixedSize(width, int(std::ceil(AboutFooter{}.height())));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        AboutFooter{}.paint(p, QRectF(rect()));
    }
};

} // namespace

GuideView::GuideView(HomeState::Guide mode, Actions actions, const Profile& profile, const Clock& clock, int windowHeight, QWidget* parent)
    : QWidget(parent), mode_(mode), actions_(std::move(actions)), profile_(profile), clock_(clock), windowHeight_(windowHeight) {
    setObjectName(QStringLiteral("guide"));
    panel_ = new SlicedFrameWidget(Frames::card(4), this);
    panel_->setObjectName(QStringLiteral("guide.panel"));
    panel_->setFixedWidth(panelWidth);
    // The card stays in the middle whatever size its page gives it.
    auto* outer = new QGridLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The panel is the layout's one item and is centred, so the space around it belongs to this
    // view and receives the clicks beside the card.
    outer->addWidget(panel_, 0, 0, Qt::AlignCenter);
    if (mode_ == HomeState::Guide::tour)
        buildTour();
    else
        buildHelp();
    // Escape is one more way out, in both modes, wherever the window's focus is.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // The callbacks are called without a test here and below, so the owner has to supply them.
    connect(escape, &QShortcut::activated, this, [this] { actions_.onClose(); });
}

void GuideView::buildTour() {
    auto* v = new QVBoxLayout(panel_);
    v->setContentsMargins(padding, padding, padding, padding);
    v->setSpacing(14);
    // The card takes the layout's size hint as its fixed size and follows its content. Width stays
    // at 500 because the rows are 456 wide and the margins add 44; a wider row would widen the
    // card.
    v->setSizeConstraint(QLayout::SetFixedSize);

    auto* top = new QHBoxLayout;
    top->addWidget(new PixelTextWidget(PixelText(QStringLiteral("REHBER"), 1.6, PixelPalette::brown())));
    top->addStretch(1);
    auto* skip = new PixelTextButton(PixelText(QStringLiteral("ATLA"), 1.6, PixelPalette::brown()));
    skip->setObjectName(QStringLiteral("guide.skip"));
    connect(skip, &QAbstractButton::clicked, this, [this] { actions_.onClose(); });
    top->addWidget(skip);
    auto* topRow = new QWidget;
    topRow->setFixedWidth(inner);
    topRow->setLayout(top);
    top->setContentsMargins(0, 0, 0, 0);
    v->addWidget(topRow);

    // The sprite gets a function instead of a sheet, so the skin is looked up when the sheet is
    // asked for and a change of skin can show while the guide is open.
    const Profile* profile = &profile_;
    sprite_ = new SpriteBox(
        guidePages().first().anim, 120, QSize(inner, 120), [profile] { return skinForId(profile->currentSkinID()).sheet; }, clock_);
    sprite_->setObjectName(QStringLiteral("guide.sprite"));
    v->addWidget(sprite_, 0, Qt::AlignHCenter);
    // Created empty; showPage() puts in the first title and body at the end of this method.
    title_ = new PixelTextWidget(PixelText(QString(), 3, PixelPalette::ink()));
    title_->setObjectName(QStringLiteral("guide.title"));
    v->addWidget(title_, 0, Qt::AlignHCenter);
    QFont bodyFont = homeSystemFont(14, QFont::Medium);
    // Two points of extra space between the body's lines.
    body_ = new SystemTextWidget(SystemTextBlock{QString(), bodyFont, PixelPalette::ink(), Qt::AlignHCenter, 2}, inner, 96);
    body_->setObjectName(QStringLiteral("guide.body"));
    v->addWidget(body_, 0, Qt::AlignHCenter);
    dots_ = new PageDots(int(guidePages().size()), 0);
    dots_->setObjectName(QStringLiteral("guide.dots"));
    v->addWidget(dots_, 0, Qt::AlignHCenter);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    back_ = new PixelButtonWidget(true, 130, 45, label(QStringLiteral("GERI"), PixelPalette::cream()));
    back_->setObjectName(QStringLiteral("guide.back"));
    // showPage() casts this effect without a check to set its opacity. Taking it away, or setting
    // one of another type, would break that cast.
    back_->setGraphicsEffect(new QGraphicsOpacityEffect(back_));
    back_->setAccessibleName(L10n::translate(QStringLiteral("GERI")));
    next_ = new PixelButtonWidget(false, 160, 45, label(QStringLiteral("ILERI"), PixelPalette::ink()));
    next_->setObjectName(QStringLiteral("guide.next"));
    connect(back_, &QAbstractButton::clicked, this, [this] { back(); });
    connect(next_, &QAbstractButton::clicked, this, [this] { next(); });
    buttons->addStretch(1);
    buttons->addWidget(back_);
    buttons->addWidget(next_);
    buttons->addStretch(1);
    v->addLayout(buttons);
    // Comes last because it writes to the sprite, title, body, dots and both buttons, which all
    // have to exist by then.
    showPage();
}

// None of the tour's page widgets are made in this mode, which is why back() and next() test the
// mode before they go near them.
void GuideView::buildHelp() {
    auto* v = new QVBoxLayout(panel_);
    v->setContentsMargins(padding, padding, padding, padding);
    v->setSpacing(12);
    v->setSizeConstraint(QLayout::SetFixedSize);

    auto* titleRow = new QWidget;
    titleRow->setFixedWidth(inner);
    auto* top = new QHBoxLayout(titleRow);
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(new PixelTextWidget(PixelText(QStringLiteral("NASIL KULLANILIR"), 2.6, PixelPalette::ink())));
    top->addStretch(1);
    auto* close = new PixelButtonWidget(false, 36, 34, PixelImage{uiIcon(5), 1.2}.item());
    close->setObjectName(QStringLiteral("guide.close"));
    connect(close, &QAbstractButton::clicked, this, [this] { actions_.onClose(); });
    top->addWidget(close);
    v->addWidget(titleRow);

    auto* list = new QWidget;
    list->setAutoFillBackground(false);
    auto* lv = new QVBoxLayout(list);
    lv->setContentsMargins(0, 2, 0, 2);
    lv->setSpacing(10);
    const Profile* profile = &profile_;
    const auto sheet = [profile] { return skinForId(profile->currentSkinID()).sheet; };
    QColor bodyColor = PixelPalette::ink();
    bodyColor.setAlphaF(0.85);
    // 456 - 2 * 10 - 64 - 12 = 360: what the row's padding, the sprite and the gap between sprite
    // and text leave over. The 12 has to match the row's spacing set below.
    const int textWidth = inner - 2 * helpRowPadding - helpSprite - 12;
    for (int i = 0; i < guidePages().size(); ++i) {
        const GuidePage& page = guidePages()[i];
        auto* row = new SlicedFrameWidget(Frames::highlightedCard(3));
        // The row number in the object name counts from 0, as do the page indices.
        row->setObjectName(QStringLiteral("guide.row.%1").arg(i));
        row->setFixedWidth(inner);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(helpRowPadding, helpRowPadding, helpRowPadding, helpRowPadding);
        h->setSpacing(12);
        h->addWidget(new SpriteBox(page.anim, helpSprite, QSize(helpSprite, helpSprite), sheet, clock_), 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(5);
        texts->addWidget(new PixelTextWidget(PixelText(page.title, 2, PixelPalette::ink())), 0, Qt::AlignLeft);
        auto* body = new SystemTextWidget(
            SystemTextBlock{L10n::translate(page.body), homeSystemFont(12, QFont::Medium), bodyColor, Qt::AlignLeft}, textWidth);
        body->setObjectName(QStringLiteral("guide.body.%1").arg(i));
        texts->addWidget(body, 0, Qt::AlignLeft);
        texts->addStretch(1);
        h->addLayout(texts);
        h->addStretch(0);
        lv->addWidget(row, 0, Qt::AlignHCenter);
    }
    lv->addWidget(new FooterWidget(inner), 0, Qt::AlignHCenter);
    // Gives the list its real height now; it is read below to size the scroll area, before
    // anything has been shown.
    list->adjustSize();

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("guide.list"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Both bars are hidden, but the list still scrolls with the wheel.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    // The list keeps the size it was given above and is not stretched to the viewport.
    scroll->setWidgetResizable(false);
    scroll->setWidget(list);
    // As tall as the list, but at most the window's height less 190 for the rest of the card: a
    // window of 700 allows 510. The inner max() keeps a window lower than 190 from giving a
    // negative height. The window's height is the one passed at construction, so later resizing
    // does not change this.
    scroll->setFixedSize(inner, std::min(list->height(), std::max(0, windowHeight_ - 190)));
    v->addWidget(scroll);

    auto* tour = new PixelButtonWidget(false, 200, 45, label(QStringLiteral("TURU BASLAT"), PixelPalette::ink()));
    tour->setObjectName(QStringLiteral("guide.startTour"));
    connect(tour, &QAbstractButton::clicked, this, [this] { actions_.startTour(); });
    v->addWidget(tour, 0, Qt::AlignHCenter);
}

void GuideView::showPage() {
    // The index is clamped, so the lookup stays inside the list whatever page_ holds.
    const GuidePage& page = guidePages()[guideShownPage(page_)];
    sprite_->setAnim(page.anim);
    title_->setPixelText(PixelText(page.title, 3, PixelPalette::ink()));
    body_->setText(L10n::translate(page.body));
    dots_->setCurrent(page_);
    // On the first page the back button is faded and not disabled; back() ignores the click.
    static_cast<QGraphicsOpacityEffect*>(back_->graphicsEffect())->setOpacity(page_ > 0 ? 1.0 : 0.35);
    // The word on the button and the action in next() rest on the same test, so the button reads
    // BASLA exactly where a click ends the tour.
    const QString forward = guideIsLastPage(page_) ? QStringLiteral("BASLA") : QStringLiteral("ILERI");
    next_->setLabel(label(forward, PixelPalette::ink()));
    // Set together with the label, so that a screen reader hears the word now on the button.
    next_->setAccessibleName(L10n::translate(forward));
}

void GuideView::back() {
    if (mode_ != HomeState::Guide::tour || page_ <= 0)
        return;
    // Started while the card still shows the old page; the page changes right after. next() keeps
    // the same order.
    PageChangeFade::start(this, panel_, clock_);
    --page_;
    showPage();
}

void GuideView::next() {
    if (mode_ != HomeState::Guide::tour)
        return;
    // Leaves before page_ is raised, so page_ never passes the last index, and together with the
    // check in back() it stays between 0 and 8.
    if (guideIsLastPage(page_)) {
        actions_.onClose();
        return;
    }
    PageChangeFade::start(this, panel_, clock_);
    ++page_;
    showPage();
}

// In this view's own coordinates, since the panel is its direct child.
QRect GuideView::panelRect() const { return panel_->geometry(); }

void GuideView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Black at alpha 153 of 255 lets the parent show through darkened. The card is a child and is
    // painted on top of it.
    p.fillRect(rect(), QColor(0, 0, 0, int(0.6 * 255)));
}

// Presses on the card that its widgets do not take are passed up to here, hence the test against
// the card's rectangle. The handler does not ignore the event, so presses on the dimmed area do
// not go on to the parent.
void GuideView::mousePressEvent(QMouseEvent* e) {
    // Outside the card: the help list closes, the tour stays.
    if (e->button() == Qt::LeftButton && !panel_->geometry().contains(e->position().toPoint()) && mode_ == HomeState::Guide::help)
        actions_.onClose();
}

} // namespace zovaz
