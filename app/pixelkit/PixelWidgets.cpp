/*
 * Wraps the pixel painters in Qt widgets. A widget keeps its painter as a value: setters change
 * that value and schedule a repaint, and the paint event draws from it. Where the new content can
 * change the size, as with texts, images and names, the setter also tells the layout. The slider
 * and the switches change their own state on a user's action and then emit a signal, while their
 * setters emit nothing, so a slot may call a setter without causing a loop.
 */
#include "app/pixelkit/PixelWidgets.h"

#include "platform/core/Clock.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace zovaz {

namespace {
// Rounds up, so a fractional size such as 10.2 gets 11 points and its edge is not cut off.
QSize ceilSize(QSizeF s) { return QSize(int(std::ceil(s.width())), int(std::ceil(s.height()))); }
} // namespace

// ---- PixelTextWidget

PixelTextWidget::PixelTextWidget(PixelText text, QWidget* parent) : QWidget(parent), text_(std::move(text)) {
    // As wide as the label, or narrower when there is less room: then it breaks
    // into two lines, and is drawn smaller if those still do not fit.
    QSizePolicy policy(QSizePolicy::Maximum, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void PixelTextWidget::setPixelText(const PixelText& text) {
    text_ = text;
    refresh();
}

void PixelTextWidget::refresh() {
    // Both calls are needed: the layout asks for the size again, and the repaint happens even if
    // the size turns out the same.
    updateGeometry();
    update();
}

namespace {
// Room above and below the row for the label's accents and marks, the same on
// both sides so the row stays in the middle of the widget, level with its
// neighbours.
qreal inkMargin(const PixelText& text) {
    // The ink is measured from the row's top-left corner. For a row 10 high with ink from -2 to
    // 11, the overhangs are 2 and 1, so the margin is 2 and the hint becomes 14 high.
    const QRectF ink = text.inkBounds();
    return std::max(-ink.top(), ink.bottom() - text.size().height());
}
} // namespace

QSize PixelTextWidget::sizeHint() const {
    const QSizeF s = text_.size();
    return ceilSize(QSizeF(s.width(), s.height() + 2 * inkMargin(text_)));
}

QSize PixelTextWidget::minimumSizeHint() const {
    // The longest word on a line of its own.
    qreal widest = 0;
    // The displayed text is already translated, so its words are measured verbatim. A text without
    // words gives a width of 0.
    for (const QString& word : text_.displayedText().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        widest = std::max(widest, PixelText::verbatim(word, text_.scale(), text_.color()).size().width());
    return QSize(int(std::ceil(std::min(widest, text_.size().width()))), sizeHint().height());
}

bool PixelTextWidget::hasHeightForWidth() const { return true; }

int PixelTextWidget::heightForWidth(int width) const {
    // Rounded up as in sizeHint(), so a label given its hinted width keeps the height of one line.
    if (width >= std::ceil(text_.size().width()))
        return sizeHint().height();
    return int(std::ceil(PixelItem::fitting(text_, width).size.height() + 2 * inkMargin(text_)));
}

void PixelTextWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QSizeF s = text_.size();
    // Rounded down, so losing a fraction of a point does not shrink the text: one 40.3 wide is
    // still drawn in full at 40.
    if (width() >= std::floor(s.width())) {
        text_.paint(p, QPointF(0, (height() - s.height()) / 2));
        return;
    }
    PixelItem fitted = PixelItem::fitting(text_, width());
    const qreal room = height() - 2 * inkMargin(text_);
    // The half point absorbs rounding of the height. The single line is scaled by the width
    // available: scale 2 and a text 100 wide in 60 points give 1.2, and the scale never drops
    // below 1. The division is sound because a text narrower than one point has already returned
    // above.
    if (fitted.size.height() > room + 0.5) // no room for a second line: one line, smaller
        fitted = PixelItem::of(
            PixelText::verbatim(text_.displayedText(), std::max<qreal>(1, text_.scale() * width() / s.width()), text_.color()));
    fitted.paintCentred(p, QRectF(rect()));
}

// ---- PixelButtonWidget

PixelButtonWidget::PixelButtonWidget(bool dark, qreal width, qreal height, PixelItem label, QWidget* parent)
    : QAbstractButton(parent), button_{dark, width, height, std::move(label)} {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

PixelButtonWidget::PixelButtonWidget(const QString& text, qreal width, qreal height, QWidget* parent)
    : PixelButtonWidget(false, width, height, PixelItem::of(buttonLabel(text)), parent) {}

void PixelButtonWidget::setDark(bool dark) {
    button_.dark = dark;
    update();
}

void PixelButtonWidget::setLabel(PixelItem label) {
    button_.label = std::move(label);
    update();
}

QSize PixelButtonWidget::sizeHint() const { return ceilSize(button_.size() + QSizeF(0, PixelPressStyle::pressOffset)); }

void PixelButtonWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // QAbstractButton keeps the pressed state and repaints when it changes.
    button_.paint(p, QPointF(0, 0), isDown());
}

// Leaves out the strip added below the frame for the pressed look. QAbstractButton asks this about
// the pointer, so a press in that strip does not count.
bool PixelButtonWidget::hitButton(const QPoint& pos) const { return QRectF(QPointF(0, 0), button_.size()).contains(pos); }

// ---- PixelSliderWidget

PixelSliderWidget::PixelSliderWidget(qreal scale, QWidget* parent) : QWidget(parent), slider_{0, scale} {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PixelSliderWidget::setLevel(int level) {
    slider_.level = level;
    update();
}

QSize PixelSliderWidget::sizeHint() const { return ceilSize(slider_.size()); }

void PixelSliderWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    slider_.paint(p, QPointF(0, 0));
}

void PixelSliderWidget::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton)
        follow(e->position().x());
}

void PixelSliderWidget::mouseMoveEvent(QMouseEvent* e) {
    // In a move event button() is always NoButton; the held buttons are in buttons(). Qt keeps
    // sending moves to the pressed widget, so x may lie outside it.
    if (e->buttons() & Qt::LeftButton)
        follow(e->position().x());
}

void PixelSliderWidget::follow(qreal x) {
    // An empty result means there is no new level to take. The level is stored before the signal,
    // so a slot that calls level() reads the new one.
    if (const auto next = slider_.dragTo(x)) {
        slider_.level = *next;
        update();
        Q_EMIT levelChanged(*next);
    }
}

// ---- PixelToggleWidget

PixelToggleWidget::PixelToggleWidget(qreal scale, QWidget* parent) : QWidget(parent), toggle_{false, scale} {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

void PixelToggleWidget::setOn(bool on) {
    toggle_.isOn = on;
    update();
}

QSize PixelToggleWidget::sizeHint() const { return ceilSize(toggle_.size()); }

void PixelToggleWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    toggle_.paint(p, QPointF(0, 0));
}

// A press only arms the switch; the release decides. Pressing another button meanwhile disarms it.
void PixelToggleWidget::mousePressEvent(QMouseEvent* e) { pressed_ = e->button() == Qt::LeftButton; }

void PixelToggleWidget::mouseReleaseEvent(QMouseEvent* e) {
    // Releasing outside the widget cancels the click, so the user can still back out after
    // pressing.
    const bool click = pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    pressed_ = false;
    if (!click)
        return;
    setOn(!toggle_.isOn);
    Q_EMIT toggled(toggle_.isOn);
}

// ---- PixelToggleRowWidget

PixelToggleRowWidget::PixelToggleRowWidget(const QString& title, QWidget* parent) : QWidget(parent), row_{title, false} {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PixelToggleRowWidget::setOn(bool on) {
    row_.isOn = on;
    update();
}

QSize PixelToggleRowWidget::sizeHint() const { return ceilSize(row_.size()); }

void PixelToggleRowWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    row_.paint(p, QPointF(0, 0));
}

void PixelToggleRowWidget::mousePressEvent(QMouseEvent* e) {
    // The row is painted at the origin, so its switch rectangle can be compared with the pointer
    // directly. Presses on the title do nothing.
    pressed_ = e->button() == Qt::LeftButton && row_.toggleRect().contains(e->position());
}

void PixelToggleRowWidget::mouseReleaseEvent(QMouseEvent* e) {
    const bool click = pressed_ && e->button() == Qt::LeftButton && row_.toggleRect().contains(e->position());
    pressed_ = false;
    if (!click)
        return;
    setOn(!row_.isOn);
    Q_EMIT toggled(row_.isOn);
}

// ---- PixelBarWidget

PixelBarWidget::PixelBarWidget(QColor color, qreal k, QWidget* parent) : QWidget(parent), bar_{0, std::move(color), k} {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void PixelBarWidget::setValue(double value) {
    bar_.value = value;
    update();
}

// The width is just a preference, since the policy lets it grow; the height is fixed. With k = 2
// this is 100 by 10.
QSize PixelBarWidget::sizeHint() const { return ceilSize(QSizeF(50 * bar_.k, 5 * bar_.k)); }

void PixelBarWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    bar_.paint(p, QRectF(0, 0, width(), 5 * bar_.k));
}

// ---- PixelImageWidget

PixelImageWidget::PixelImageWidget(PixelImage image, QWidget* parent) : QWidget(parent), image_(std::move(image)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PixelImageWidget::setImage(const PixelImage& image) {
    image_ = image;
    updateGeometry();
    update();
}

QSize PixelImageWidget::sizeHint() const { return ceilSize(image_.size()); }

void PixelImageWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    image_.paint(p, QRectF(rect()));
}

// ---- SlicedFrameWidget

SlicedFrameWidget::SlicedFrameWidget(SlicedBackground frame, QWidget* parent) : QWidget(parent), frame_(std::move(frame)) {}

void SlicedFrameWidget::setFrame(const SlicedBackground& frame) {
    frame_ = frame;
    update();
}

void SlicedFrameWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Follows the widget's current size. Qt paints a parent before its children, so the frame ends
    // up behind them.
    frame_.paint(p, QRectF(rect()));
}

// ---- NameplateWidget

NameplateWidget::NameplateWidget(const QString& name, QWidget* parent) : QWidget(parent), plate_{name} {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void NameplateWidget::setName(const QString& name) {
    plate_.name = name;
    updateGeometry();
    update();
}

QSize NameplateWidget::sizeHint() const { return ceilSize(plate_.size()); }

void NameplateWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    plate_.paint(p, QPointF(0, 0));
}

// ---- PXViewWidget

PXViewWidget::PXViewWidget(PXView view, QWidget* parent, const Clock* clock)
    : QWidget(parent), view_(std::move(view)), clock_(clock ? clock : &SystemClock::shared()) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Clicks pass through the sprite to the widget beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // About 60 repaints a second. The timer does not count frames: each paint works out the frame
    // from the clock, so late ticks cause no drift.
    timer_.setInterval(16);
    connect(&timer_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    updateTimer();
}

void PXViewWidget::setView(const PXView& view) {
    view_ = view;
    updateTimer();
    updateGeometry();
    update();
}

void PXViewWidget::updateTimer() {
    // animated() ignores the rate, and at 0 fps the frame would never change, so the timer would
    // repaint for nothing.
    if (view_.animated() && view_.fps > 0)
        timer_.start();
    else
        timer_.stop();
}

QSize PXViewWidget::sizeHint() const { return ceilSize(view_.size()); }

void PXViewWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The clock counts from 1970 and sprites from 2001: a time of 978307210 becomes 10 s, which at
    // 2 fps is step 20, or frame 2 of 3.
    view_.paint(p, QPointF(0, 0), spriteClockSeconds(clock_->now()));
}

} // namespace zovaz
