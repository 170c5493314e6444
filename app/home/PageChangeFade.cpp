/*
 * Cross-fades two pages by laying a still picture of the old one over the new and letting it turn
 * transparent. start() takes the picture, so it must run before the page changes its content; from
 * then on a timer calls step(), which repaints or ends the fade. The opacity is worked out from
 * the clock, so late ticks drop frames without making the fade longer.
 */
#include "app/home/PageChangeFade.h"

#include "platform/core/Clock.h"

#include <QEasingCurve>
#include <QPainter>

#include <algorithm>

namespace zovaz {

double pageChangeOldOpacity(double elapsed) {
    // The standard ease-in-out curve (0.42, 0) (0.58, 1).
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
        return c;
    }();
    // A microsecond's slack: the clock's seconds since 1970 do not subtract exactly.
    if (elapsed >= pageChangeSeconds - 1e-6)
        return 0;
    // The curve is symmetric, so half-way, at 0.175 s, the old page shows at 0.5; a negative
    // elapsed counts as 0.
    const double t = std::clamp(elapsed / pageChangeSeconds, 0.0, 1.0);
    return 1.0 - curve.valueForProgress(t);
}

PageChangeFade* PageChangeFade::start(QWidget* host, QWidget* page, const Clock& clock) {
    const auto running = host->findChildren<PageChangeFade*>(QString(), Qt::FindDirectChildrenOnly);
    for (PageChangeFade* old : running) {
        // deleteLater waits for the event loop, so the old picture is hidden at once.
        old->hide();
        old->deleteLater();
    }
    auto* fade = new PageChangeFade(host, page->grab(), clock);
    fade->setGeometry(QRect(page->mapTo(host, QPoint(0, 0)), page->size()));
    fade->show();
    fade->raise();
    return fade;
}

PageChangeFade::PageChangeFade(QWidget* host, QPixmap picture, const Clock& clock)
    : QWidget(host), picture_(std::move(picture)), clock_(clock), start_(clock.now()) {
    setObjectName(QStringLiteral("pageChangeFade"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    timer_.setInterval(1000 / 60);
    connect(&timer_, &QTimer::timeout, this, &PageChangeFade::step);
    timer_.start();
}

double PageChangeFade::opacity() const { return pageChangeOldOpacity(clock_.now() - start_); }

void PageChangeFade::step() {
    if (opacity() <= 0) {
        timer_.stop();
        hide();
        deleteLater();
        return;
    }
    update();
}

void PageChangeFade::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setOpacity(opacity());
    p.drawPixmap(rect(), picture_);
}

} // namespace zovaz
