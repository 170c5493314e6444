/*
 * Draws the small parts that home pages are put together from, and lets a scroll area be dragged
 * by a thin bar. The widgets with content of their own keep it as a value, take a fixed size from
 * it when built, and have setters that change the value and ask for a repaint. Animation runs on
 * two things: a timer that only requests repaints, and a clock whose time is handed to the
 * painting. The scroll bar of the watched area is the one source of the scroll position: the
 * indicator computes its thumb from it, and a drag writes back to it.
 */
#include "app/home/HomeWidgets.h"

#include "app/pixelkit/PixelPalette.h"
#include "app/pixelkit/PixelWidgets.h"
#include "platform/core/Clock.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zovaz {

// The card comes back without a parent, so the caller has to place it in a layout or delete it;
// the text and button become its children through its own layout. The text wraps inside the
// padding: a width of 300 leaves it 272.
QWidget* noticeCard(const QString& translated, qreal width, std::function<void()> close) {
    constexpr int pad = 14;
    auto* card = new SlicedFrameWidget(Frames::highlightedCard(3));
    card->setFixedWidth(int(width));
    auto* v = new QVBoxLayout(card);
    v->setContentsMargins(pad, pad, pad, pad);
    v->setSpacing(10);
    auto* text = new SystemTextWidget(SystemTextBlock{translated, homeSystemFont(12, QFont::Medium), PixelPalette::ink()}, width - 2 * pad);
    text->setObjectName(QStringLiteral("notice.text"));
    v->addWidget(text, 0, Qt::AlignHCenter);
    if (close) {
        auto* ok = new PixelButtonWidget(QStringLiteral("TAMAM"), 120, 45);
        ok->setObjectName(QStringLiteral("notice.ok"));
        // With the card as context, the connection and the stored `close` go away together with
        // the card.
        QObject::connect(ok, &QAbstractButton::clicked, card, std::move(close));
        v->addWidget(ok, 0, Qt::AlignHCenter);
    }
    return card;
}

SystemTextWidget::SystemTextWidget(SystemTextBlock block, qreal width, qreal minHeight, QWidget* parent)
    : QWidget(parent), block_(std::move(block)), width_(width), minHeight_(minHeight) {
    fit();
}

void SystemTextWidget::setText(const QString& text) {
    block_.text = text;
    fit();
    update();
}

void SystemTextWidget::fit() {
    // Rounding up keeps the last row from being cut: a text 33.2 high gets 34 pixels, or
    // `minHeight_` if that is more.
    setFixedSize(int(std::ceil(width_)), int(std::ceil(std::max(minHeight_, block_.heightForWidth(width_)))));
    setAccessibleName(block_.text);
}

void SystemTextWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    block_.paint(p, QRectF(rect()));
}

// The clock is held by reference and has to outlive the box.
SpriteBox::SpriteBox(SpriteAnim anim, double size, QSize box, std::function<QString()> sheet, const Clock& clock, QWidget* parent)
    : QWidget(parent), anim_(std::move(anim)), size_(size), sheet_(std::move(sheet)), clock_(clock), start_(clock.now()) {
    setFixedSize(box);
    // Integer division gives 83 ms, about twelve repaints a second. The timer runs only between
    // the show and hide events, so a hidden box costs nothing.
    timer_.setInterval(1000 / 12);
    connect(&timer_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void SpriteBox::setAnim(const SpriteAnim& anim) {
    anim_ = anim;
    // Without a new start time the new strip would be entered partway, at the age of the old one.
    start_ = clock_.now();
    update();
}

void SpriteBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The sheet is asked for at each paint, so a changed answer appears with the next tick.
    const SpriteView view{anim_, size_, sheet_ ? sheet_() : QString(), {}, start_};
    const QSizeF box = view.boxSize();
    // A frame 60 wide in a box 100 wide starts at x 20, its lower edge on the box's.
    view.paint(p, QRectF(QPointF((width() - box.width()) / 2, height() - box.height()), box), clock_.now());
}

void SpriteBox::showEvent(QShowEvent*) { timer_.start(); }

void SpriteBox::hideEvent(QHideEvent*) { timer_.stop(); }

PageDots::PageDots(int count, int current, QWidget* parent) : QWidget(parent), count_(count), current_(current) {
    // Three dots take 24 plus two gaps of 8, 40 in all; the max keeps a count of 0 from giving a
    // negative width.
    setFixedSize(count * 8 + std::max(0, count - 1) * 8, 8);
}

void PageDots::setCurrent(int current) {
    current_ = current;
    update();
}

void PageDots::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count_; ++i) {
        QColor c = PixelPalette::ink();
        if (i != current_)
            c.setAlphaF(0.25);
        p.setBrush(c);
        // The step of 16 is one dot and one gap, so the third dot spans 32 to 40 and ends at the
        // widget's edge.
        p.drawEllipse(QRectF(i * 16, 0, 8, 8));
    }
}

PixelTextButton::PixelTextButton(PixelText text, QWidget* parent) : QAbstractButton(parent), text_(std::move(text)) {
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

namespace {
// Padding around a text button's label: 4 points, more where accents or the
// marks of a script reach beyond its row.
qreal textButtonPad(const PixelText& text) {
    const QRectF ink = text.inkBounds();
    // The larger overhang, above or below, pads both sides so the label stays centred: ink
    // reaching 5 above its row gives 6, ink within the row gives 4.
    return std::max<qreal>(4, std::ceil(std::max(-ink.top(), ink.bottom() - text.size().height())) + 1);
}
} // namespace

QSize PixelTextButton::sizeHint() const {
    const qreal pad = textButtonPad(text_);
    return (text_.size() + QSizeF(8, 2 * pad)).toSize();
}

void PixelTextButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (isDown())
        p.setOpacity(0.6);
    text_.paint(p, QPointF(4, textButtonPad(text_)));
}

// ---- ScrollIndicator

ScrollIndicator::ScrollIndicator(QAbstractScrollArea* area, int gap, QWidget* parent) : QWidget(parent), area_(area), gap_(gap) {
    setObjectName(QStringLiteral("scrollIndicator"));
    QScrollBar* bar = area_->verticalScrollBar();
    // A new range can make the bar needed or needless, so it goes through follow(); a new value
    // only moves the thumb.
    connect(bar, &QScrollBar::rangeChanged, this, [this] { follow(); });
    connect(bar, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    area_->installEventFilter(this);
    follow();
}

bool ScrollIndicator::eventFilter(QObject* watched, QEvent* event) {
    if (watched == area_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show ||
                             event->type() == QEvent::Hide))
        follow();
    return QWidget::eventFilter(watched, event);
}

void ScrollIndicator::follow() {
    const QRect a = area_->geometry();
    // QRect::right() is the last column inside, hence the 1: an area at x 10, 200 wide, with a gap
    // of 6 puts the bar at 216.
    setGeometry(a.right() + 1 + gap_, a.top(), barWidth, a.height());
    // isVisibleTo() ignores whether the parent itself is shown yet, so the answer is right while
    // the window is still being built.
    setVisible(area_->isVisibleTo(parentWidget()) && area_->verticalScrollBar()->maximum() > 0);
    raise();
    update();
}

QRect ScrollIndicator::thumbRect() const {
    const QScrollBar* bar = area_->verticalScrollBar();
    const int range = bar->maximum() - bar->minimum();
    const int page = std::max(1, bar->pageStep());
    if (range <= 0 || height() <= 0)
        return rect();
    // The thumb's share of the height is the page's share of the content: height 300, page 300 and
    // range 900 give 75. The floor of 24 keeps it large enough to grab in long content.
    const int length = std::max(24, int(std::lround(double(height()) * page / (range + page))));
    const int top = int(std::lround(double(height() - length) * (bar->value() - bar->minimum()) / range));
    return {0, top, width(), std::min(length, height())};
}

void ScrollIndicator::scrollTo(int y) {
    QScrollBar* bar = area_->verticalScrollBar();
    const int travel = height() - thumbRect().height();
    if (travel <= 0)
        return;
    // The reverse of thumbRect(): with 225 of travel, a thumb top at 75 is a third, so value 300
    // of 900. Clamping holds the ends when the pointer is dragged past them.
    const double f = std::clamp(double(y - grab_) / travel, 0.0, 1.0);
    bar->setValue(bar->minimum() + int(std::lround(f * (bar->maximum() - bar->minimum()))));
}

void ScrollIndicator::mousePressEvent(QMouseEvent* e) {
    const QRect thumb = thumbRect();
    const int y = int(e->position().y());
    // On the thumb it is taken where it was pressed; beside it, by its middle.
    grab_ = thumb.contains(0, y) ? y - thumb.top() : thumb.height() / 2;
    // `grab_` must be set before this, as scrollTo() subtracts it: a press at 200 beside a thumb
    // 75 high puts its top at 163.
    scrollTo(y);
}

void ScrollIndicator::mouseMoveEvent(QMouseEvent* e) {
    if (e->buttons() & Qt::LeftButton)
        scrollTo(int(e->position().y()));
}

void ScrollIndicator::paintEvent(QPaintEvent*) {
    // Light on the window's dark wood, as the cards' own frames are.
    QPainter p(this);
    QColor track = PixelPalette::cream();
    track.setAlphaF(0.18);
    p.fillRect(rect(), track);
    QColor thumb = PixelPalette::cream();
    thumb.setAlphaF(0.85);
    p.fillRect(thumbRect(), thumb);
}

} // namespace zovaz
