#pragma once

#include "app/cat/CatBrain.h"
#include "app/model/PanelRules.h"
#include "app/model/ShellRecords.h"
#include "platform/core/Dock.h"

#include <QHash>
#include <QObject>
#include <QPointF>
#include <QRectF>

#include <functional>
#include <optional>
#include <vector>

namespace zovaz {

class Scheduler;

// What the Dock reading needs of the application around it. Every member may
// be left empty: a missing answer counts as "none" / false, a missing action
// does nothing.
// Screens are in screen coordinates (points, y upward from the bottom of the
// first screen); their visible frame leaves out the Dock band.
struct DockHost {
    std::function<std::optional<ScreenInfo>()> catScreen;
    // Height of the first screen's frame; none when there is no screen list.
    std::function<std::optional<double>()> firstScreenHeight;
    // The mouse pointer, screen coordinates.
    std::function<std::optional<QPointF>()> pointer;
    std::function<bool()> catPanelExists;
    std::function<bool()> catPanelVisible;
    std::function<void()> unmapPanels;     // both panels
    std::function<void()> mapPanelsRaised; // both panels, whatever application is active
    std::function<bool()> userHidden;
    // Tells the user something (a Turkish base text) that holds until
    // withdraw() takes it back: it waits its turn behind the bubble up.
    std::function<void(const QString&)> inform;
    // Takes back what inform() told, shown or still waiting.
    std::function<void(const QString&)> withdraw;
    // Answers what the user just did, or tells what must be read before the
    // panels go: shown at once, for its whole time.
    std::function<void(const QString&)> answer;
    // No tray shows the app's menu: the cat and its house are the only way
    // in, and what needs the menu is reached from the home window instead.
    std::function<bool()> withoutTray;
};

// Reads the Dock every few seconds and keeps the cat's walking range, size,
// trash and icons on it; notices new badges; moves the Dock to the bottom.
// Main thread only.
class DockScanner : public QObject {
    Q_OBJECT
public:
    DockScanner(Dock& dock, CatBrain& brain, Scheduler& scheduler, DockHost host, QObject* parent = nullptr);

    // Reads the Dock and updates everything derived from it (every 3 s, at
    // start-up, after a screen change, after the Dock moved and whenever the
    // Dock program starts or quits). Without a Dock program the cat walks
    // along its screen's bottom edge at once, and says so where it can be
    // seen (not inside its house, not hidden) once the Dock has stayed away
    // for missingGraceSeconds (counted, when this app restarts the Dock, from
    // the check after the restart); what it said goes as soon as the Dock is
    // back.
    void rescanDock();
    // Moves the Dock to the bottom; 2 s later tells `completion` whether it is there.
    void moveDockToBottom(std::function<void(bool)> completion = {});
    void recheckDockOrientation(std::function<void(bool)> completion);
    // Nothing to grant on Linux: a Dock program installed but not running is
    // started (and read once it is up); otherwise asks the Dock (which answers
    // at once) and tells the user where the cat's Dock comes from.
    void detectDock();
    // Finds the first new badge among the items and lets the cat look at it.
    void checkDockBadges(const std::vector<DockItem>& items, double screenMinX, double scale);

    // The last valid reading (empty before the first one).
    const std::vector<DockItem>& dockCache() const { return dockCache_; }
    const QHash<QString, QString>& lastBadges() const { return lastBadges_; }
    bool badgesPrimed() const { return badgesPrimed_; }
    std::optional<ScreenInfo> catScreen() const;
    // Top edge of the highest item of the last valid reading, in window-list
    // space; none before the first one. The Dock band's top where the window
    // manager reserves no space for the Dock.
    std::optional<double> dockTop() const;

    Dock& dock() const { return dock_; }

    static bool isBottom(const std::optional<QString>& orientation);
    // The cat's size for the smallest application icon width w, or none when
    // w is too small to tell: w / 58 within 0.3 … 2.0.
    static std::optional<double> scaleForIconWidth(double w);
    // Whether `badge` is a new badge over `old`.
    static bool isNewBadge(const QString& badge, const QString& old);

    // What the cat says, once, when there is no Dock program to stand on.
    static QString noDockText();
    // What the cat says, once, when the Dock stands at another edge of the
    // screen: where the menu is at hand, its item; without a tray (the panels
    // go, and with them the right click into the menu), the home window that
    // starting the app again opens.
    static QString sideDockText();
    static QString sideDockTextWithoutTray();
    // How long the cat stays on the screen's bottom to say so before the
    // panels go (seconds).
    static constexpr double sideNoticeSeconds = 6.0;
    // How long a Dock may be away before the cat says it is missing: a Dock
    // restarted by hand or by its session is back within it.
    static constexpr double missingGraceSeconds = 4.0;

Q_SIGNALS:
    // A reading ended (whatever it found): dockCache() may have changed.
    void scanned();

private:
    void setTracked(bool tracked);
    // `told`: the Dock said it changed (it started, quit, hid, showed or
    // moved), so it is read whatever the pointer does.
    void readDock(bool told);
    void dockAway(const ScreenInfo& screen);
    void dockAtSide(const ScreenInfo& screen);
    void dockMissing(const ScreenInfo& screen);
    void walkScreenBottom(const ScreenInfo& screen);
    // The Dock was read: a missing Dock's words go.
    void dockFound();
    // A restart of the Dock by this app begins or has had its time.
    void restartBegins();
    void restartEnded();
    void startMissingGrace();

    Dock& dock_;
    CatBrain& brain_;
    Scheduler& scheduler_;
    DockHost host_;
    std::vector<DockItem> dockCache_;
    // What the last reading of the Dock (dockCache_) gave the cat.
    std::optional<CatBrain::DockReading> lastReading_;
    QHash<QString, QString> lastBadges_;
    bool badgesPrimed_ = false;
    bool toldNoDock_ = false;
    // The Dock is away since a reading found it so; its grace is over.
    bool missing_ = false;
    bool missingGraceOver_ = false;
    quint64 missingEpisode_ = 0;
    int restarting_ = 0; // restarts of this app's under way
    bool toldSide_ = false;
    bool sideNoticeShowing_ = false;
};

} // namespace zovaz
