#pragma once

#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace zovaz {

class Clock;

// A change of page in the guide and the welcome takes the window's default
// animation: 0.35 s, easing in and out.
inline constexpr double pageChangeSeconds = 0.35;

// How much of the old page still shows `elapsed` seconds into a page change:
// 1 at the start, 0 from pageChangeSeconds on.
double pageChangeOldOpacity(double elapsed);

// The old page's picture laid over the new page and fading out on the clock,
// so the two pages cross-fade. It takes no clicks and goes when it is done.
class PageChangeFade final : public QWidget {
    Q_OBJECT
public:
    // Takes the picture of `page` as it is now and lays it over the same place
    // in `host` (a fade still running there is replaced).
    static PageChangeFade* start(QWidget* host, QWidget* page, const Clock& clock);

    double opacity() const;
    // Repaints, or goes when the fade is over (the timer's step; tests call it).
    void step();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    PageChangeFade(QWidget* host, QPixmap picture, const Clock& clock);
    QPixmap picture_;
    const Clock& clock_;
    double start_;
    QTimer timer_;
};

} // namespace zovaz
