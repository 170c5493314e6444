#pragma once

#include "app/model/PanelRules.h"
#include "app/model/ShellRecords.h"
#include "platform/core/Scheduler.h"

#include <QRectF>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zovaz {

class CatBrain;
class Clock;
class NotificationPopups;

// Watches the notification daemon's popups on the cat's screen and hands them
// to the cat as perches: once when the first popups appear (half a second
// later, after a first reading), again every few seconds while popups stay,
// and an empty hand-over when the last one goes and no other comes in its
// place within a second (a daemon showing a queue replaces one popup's
// window by the next one's).
//
// The watch runs every 0.6 s while any popup shows (or the desktop cannot be
// read). While none shows it waits for the desktop to tell a change, where
// the desktop can (NotificationPopups::watchChanges); else it keeps looking
// every 0.6 s.
class NotificationWatch {
public:
    struct Host {
        std::function<std::optional<ScreenInfo>()> catScreen;
        // Height of the first screen: turns window-list heights into screen space.
        std::function<std::optional<double>()> firstScreenHeight;
    };

    NotificationWatch(NotificationPopups& popups, CatBrain& brain, Scheduler& scheduler, Clock& clock, Host host);
    ~NotificationWatch();
    NotificationWatch(const NotificationWatch&) = delete;
    NotificationWatch& operator=(const NotificationWatch&) = delete;

    // The watch: every 0.6 s, or from the desktop's changes. Once per run.
    void start();
    void watchNotificationPanels();
    // Reads the popups again and hands their frames (screen-filtered, largest
    // first) to `completion`.
    void scanPanels(const ScreenInfo& screen, std::function<void(std::vector<QRectF>)> completion);
    void applyFirstPanelScan(const std::vector<QRectF>& rects, const ScreenInfo& screen, double s);
    void applyPanelRescan(const std::vector<QRectF>& rects, const ScreenInfo& screen, double s);

    bool panelOpen() const { return panelOpen_; }

    // The popups the cat may stand on: 150 to 420 points wide, at least 50
    // tall (a window holding a stack of popups is one), in the right part of `screen` (left edge beyond 0.55 of its width) and
    // not above its visible frame; of two that overlap by more than 60 % of
    // the smaller one's area only the larger stays. Largest first.
    static std::vector<QRectF> findNotificationPanelRects(const std::vector<QRectF>& frames, const ScreenInfo& screen,
                                                          double firstScreenHeight);
    // A popup frame (window-list space) as a perch in cat coordinates.
    static PanelPerch toPerch(const QRectF& r, const ScreenInfo& screen, double firstScreenHeight, double s);

private:
    double firstHeight(const ScreenInfo& screen) const;
    // Whether any popup shows on `screen`; none when the desktop cannot be read.
    std::optional<bool> popupsOn(const ScreenInfo& screen);
    std::function<void()> weakly(std::function<void(NotificationWatch&)> f);
    // The watch, then the 0.6 s timer started or stopped as popups show.
    void watchAndPace();

    NotificationPopups& popups_;
    CatBrain& brain_;
    Scheduler& scheduler_;
    Clock& clock_;
    Host host_;
    std::shared_ptr<NotificationWatch*> alive_;
    std::optional<Scheduler::TimerId> timer_;
    bool told_ = false;    // the desktop tells its changes
    bool readable_ = true; // the last reading could be made
    std::vector<QRectF> lastFrames_;
    bool panelOpen_ = false;
    // The popups of this opening were offered to the cat, and it took them;
    // until it does, they are offered again at each watch (it may have been busy).
    bool offered_ = false;
    bool taken_ = false;
    double lastRescan_;
    double panelRejectUntil_;
    // When the popups the cat was offered were last seen gone, while they
    // may still come back in their place.
    std::optional<double> goneAt_;
};

} // namespace zovaz
