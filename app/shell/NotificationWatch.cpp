#include "app/shell/NotificationWatch.h"

#include "app/cat/CatBrain.h"
#include "platform/core/Clock.h"
#include "platform/core/NotificationPopups.h"

#include <algorithm>
#include <cmath>

namespace zovaz {

namespace {
constexpr double watchEvery = 0.6;
constexpr double firstScanDelay = 0.5;
constexpr double rescanAfter = 2;
constexpr double rejectFor = 4;
// A daemon that shows a queue closes each popup's window and opens the next
// one's in its place: popups that come back within this long after the last
// one went are taken as the same showing.
constexpr double replacedWithin = 1;

// A window-list rectangle in screen space (y up from the bottom of the first screen).
QRectF inScreenSpace(const QRectF& r, double firstScreenHeight) { return {r.x(), firstScreenHeight - r.bottom(), r.width(), r.height()}; }

double area(const QRectF& r) { return r.width() * r.height(); }
} // namespace

NotificationWatch::NotificationWatch(NotificationPopups& popups, CatBrain& brain, Scheduler& scheduler, Clock& clock, Host host)
    : popups_(popups), brain_(brain), scheduler_(scheduler), clock_(clock), host_(std::move(host)),
      alive_(std::make_shared<NotificationWatch*>(this)), lastRescan_(Clock::distantPast), panelRejectUntil_(Clock::distantPast) {}

NotificationWatch::~NotificationWatch() {
    alive_.reset();
    if (timer_)
        scheduler_.cancel(*timer_);
}

std::function<void()> NotificationWatch::weakly(std::function<void(NotificationWatch&)> f) {
    std::weak_ptr<NotificationWatch*> weak = alive_;
    return [weak, f = std::move(f)] {
        if (auto strong = weak.lock())
            f(**strong);
    };
}

void NotificationWatch::start() {
    if (timer_ || told_)
        return;
    told_ = popups_.watchChanges(weakly([](NotificationWatch& w) { w.watchAndPace(); }));
    if (told_)
        watchAndPace(); // popups may show already
    else
        timer_ = scheduler_.repeat(watchEvery, weakly([](NotificationWatch& w) { w.watchNotificationPanels(); }));
}

void NotificationWatch::watchAndPace() {
    watchNotificationPanels();
    // Looked at every 0.6 s while popups show (here or on another screen,
    // where the cat may go) and while the desktop cannot be read.
    const bool watching = panelOpen_ || !lastFrames_.empty() || !readable_;
    if (watching && !timer_) {
        timer_ = scheduler_.repeat(watchEvery, weakly([](NotificationWatch& w) { w.watchAndPace(); }));
    } else if (!watching && timer_) {
        scheduler_.cancel(*timer_);
        timer_.reset();
    }
}

double NotificationWatch::firstHeight(const ScreenInfo& screen) const {
    const auto h = host_.firstScreenHeight ? host_.firstScreenHeight() : std::nullopt;
    return h.value_or(screen.frame.y() + screen.frame.height());
}

std::optional<bool> NotificationWatch::popupsOn(const ScreenInfo& screen) {
    auto frames = popups_.popupFrames();
    readable_ = frames.has_value();
    if (!frames)
        return std::nullopt;
    lastFrames_ = std::move(*frames);
    const double h = firstHeight(screen);
    return std::any_of(lastFrames_.begin(), lastFrames_.end(),
                       [&](const QRectF& r) { return inScreenSpace(r, h).intersects(screen.frame); });
}

void NotificationWatch::watchNotificationPanels() {
    const auto screen = host_.catScreen ? host_.catScreen() : std::nullopt;
    if (!screen)
        return;
    const auto open = popupsOn(*screen);
    if (!open)
        return;
    const double now = clock_.now();
    const double s = std::max(0.1, brain_.scale());
    if (!*open && panelOpen_ && offered_) {
        // Gone, perhaps only to be replaced: the stay ends when nothing came
        // back in time.
        if (!goneAt_)
            goneAt_ = now;
        if (now - *goneAt_ < replacedWithin)
            return;
    }
    if (*open && goneAt_)
        lastRescan_ = Clock::distantPast; // back: the cat hears of them at once, and keeps a perch still in its place
    goneAt_.reset();
    if (*open && panelOpen_) {
        // Popups the cat was too busy for are offered again at every watch.
        if ((offered_ && !taken_) || now - lastRescan_ > rescanAfter) {
            lastRescan_ = now;
            // The frames just read are the desktop now: no second reading.
            const auto rects = findNotificationPanelRects(lastFrames_, *screen, firstHeight(*screen));
            // Popups the cat was too busy for when they came: offered again
            // once it is free, for as long as they show.
            if (offered_ && !taken_ && !rects.empty())
                applyFirstPanelScan(rects, *screen, s);
            else
                applyPanelRescan(rects, *screen, s);
        }
        return;
    }
    if (*open && !panelOpen_ && now < panelRejectUntil_)
        return;
    if (*open == panelOpen_)
        return;
    panelOpen_ = *open;
    lastRescan_ = now;
    offered_ = taken_ = false;
    if (panelOpen_) {
        const ScreenInfo at = *screen;
        scheduler_.after(firstScanDelay, weakly([at, s](NotificationWatch& w) {
                             if (!w.panelOpen_)
                                 return;
                             w.scanPanels(at, [&w, at, s](std::vector<QRectF> rects) { w.applyFirstPanelScan(rects, at, s); });
                         }));
        return;
    }
    brain_.panelChanged(false, {}, 0);
}

void NotificationWatch::scanPanels(const ScreenInfo& screen, std::function<void(std::vector<QRectF>)> completion) {
    // The reading is a few requests to the window system: done here, at once.
    const auto frames = popups_.popupFrames();
    completion(frames ? findNotificationPanelRects(*frames, screen, firstHeight(screen)) : std::vector<QRectF>{});
}

std::vector<QRectF> NotificationWatch::findNotificationPanelRects(const std::vector<QRectF>& frames, const ScreenInfo& screen,
                                                                  double firstScreenHeight) {
    const QRectF& F = screen.frame;
    const double visibleTop = screen.visibleFrame.y() + screen.visibleFrame.height();
    std::vector<QRectF> found;
    for (const QRectF& r : frames) {
        const QRectF up = inScreenSpace(r, firstScreenHeight);
        if (r.width() < 150 || r.width() > 420 || r.height() < 50)
            continue;
        if (!(r.x() - F.x() > 0.55 * F.width()) || r.x() >= F.x() + F.width())
            continue;
        if (up.bottom() > visibleTop + 0.5 || up.bottom() <= screen.visibleFrame.y())
            continue;
        // However tall (a daemon that shows its popups in one window, as
        // dunst does, makes a stack taller than any one popup), a window is
        // one perch: the cat stands on its top edge or hangs under its bottom
        // one, never on a line through its text.
        found.push_back(r);
    }
    std::stable_sort(found.begin(), found.end(), [](const QRectF& a, const QRectF& b) { return area(a) > area(b); });
    std::vector<QRectF> kept;
    for (const QRectF& r : found) {
        const bool duplicate = std::any_of(kept.begin(), kept.end(), [&](const QRectF& k) {
            const QRectF both = k.intersected(r);
            return !both.isEmpty() && area(both) > 0.6 * std::min(area(k), area(r));
        });
        if (!duplicate)
            kept.push_back(r);
    }
    return kept;
}

PanelPerch NotificationWatch::toPerch(const QRectF& r, const ScreenInfo& screen, double firstScreenHeight, double s) {
    s = std::max(0.1, s);
    const QRectF& F = screen.frame;
    return PanelPerch{(r.left() - F.x()) / s, (r.left() + r.width() - F.x()) / s,
                      (firstScreenHeight - r.top() - screen.visibleFrame.y()) / s,
                      (firstScreenHeight - r.top() - r.height() - screen.visibleFrame.y()) / s};
}

void NotificationWatch::applyFirstPanelScan(const std::vector<QRectF>& rects, const ScreenInfo& screen, double s) {
    if (!panelOpen_)
        return;
    if (rects.empty()) {
        // Nothing there the cat could stand on: not a popup of ours to climb.
        panelOpen_ = false;
        panelRejectUntil_ = clock_.now() + rejectFor;
        return;
    }
    const double h = firstHeight(screen);
    std::vector<PanelPerch> perches;
    double edge = rects.front().left();
    for (const QRectF& r : rects) {
        perches.push_back(toPerch(r, screen, h, s));
        edge = std::min(edge, r.left());
    }
    const double edgeX = (edge - screen.frame.x()) / std::max(0.1, s);
    brain_.panelChanged(true, perches, edgeX);
    offered_ = true;
    taken_ = brain_.panel.panelWatching;
}

void NotificationWatch::applyPanelRescan(const std::vector<QRectF>& rects, const ScreenInfo& screen, double s) {
    if (!panelOpen_)
        return;
    const double h = firstHeight(screen);
    std::vector<PanelPerch> perches;
    for (const QRectF& r : rects)
        perches.push_back(toPerch(r, screen, h, s));
    brain_.updatePerches(perches);
}

} // namespace zovaz
