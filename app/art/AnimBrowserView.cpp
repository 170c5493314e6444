/*
 * Shows the browser's page in a scroll area and keeps it playing. A resize hands the viewport's
 * width to the page, which lays itself out anew and takes the resulting height. A timer that runs
 * between show and hide asks for repaints, and the frame to draw follows from the clock at paint
 * time, so a late or dropped tick does not slow the animation.
 */
#include "app/art/AnimBrowserView.h"

#include "app/art/AnimBrowser.h"
#include "platform/core/Clock.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimerEvent>

#include <cmath>
#include <optional>

namespace zovaz {

class AnimBrowserView::Page final : public QWidget {
public:
    Page(const Clock& clock, QWidget* parent) : QWidget(parent), clock_(clock) {}

    void layOut(int width) {
        // The same width would give the same page, so the costly layout is skipped.
        if (browser_ && browser_->width() == width)
            return;
        browser_.emplace(width);
        // Rounded up, or the last fraction of a point would be cut off.
        setFixedSize(width, int(std::ceil(browser_->height())));
        update();
    }
    void tick() {
        if (browser_)
            update(browser_->catArea().toAlignedRect());
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        if (!browser_)
            return;
        QPainter p(this);
        browser_->paint(p, clock_.now(), QRectF(event->rect()));
    }

private:
    const Clock& clock_;
    std::optional<AnimBrowser> browser_;
};

AnimBrowserView::AnimBrowserView(const Clock& clock, QWidget* parent) : QScrollArea(parent), page_(new Page(clock, this)) {
    setWidget(page_);
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameShape(QFrame::NoFrame);
    setMinimumSize(minimumWidth, minimumHeight);
    page_->layOut(minimumWidth);
}

AnimBrowserView::~AnimBrowserView() = default;

void AnimBrowserView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    page_->layOut(viewport()->width());
}

void AnimBrowserView::showEvent(QShowEvent* event) {
    QScrollArea::showEvent(event);
    // 1000 / 8 gives a tick each 125 ms. The test keeps a second show event from starting a second
    // timer.
    if (!timer_)
        timer_ = startTimer(int(1000 / AnimBrowser::fps), Qt::PreciseTimer);
}

void AnimBrowserView::hideEvent(QHideEvent* event) {
    QScrollArea::hideEvent(event);
    // The id goes back to 0, which is what lets the next show event start the timer again.
    if (timer_)
        killTimer(std::exchange(timer_, 0));
}

void AnimBrowserView::timerEvent(QTimerEvent* event) {
    if (event->timerId() == timer_)
        page_->tick();
    else
        QScrollArea::timerEvent(event);
}

} // namespace zovaz
