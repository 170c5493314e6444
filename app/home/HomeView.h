#pragma once

#include "app/home/GuideView.h"
#include "app/home/HomeState.h"
#include "app/home/WelcomeView.h"
#include "app/photo/AlbumView.h"

#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace zovaz {

class CatBrain;
class Clock;
class Defaults;
class Extras;
class MenuStatsWatch;
class PhotoAlbum;
class PixelButtonWidget;
class Profile;
class Scheduler;
class UsageStats;

// The root of the home window "Voziz": the header plates, the Dock card, the tab bar
// and the scrolling tab area on the paw backdrop, and over them the help button, the
// purchase confirmation and the toast. Its state (HomeState) outlives its widgets: a
// language change rebuilds every widget so each text is translated again, and a
// view made with the state of one gone before shows what that one showed (its
// tab, its scroll, the market's choices, the purchase waiting, the toast).
class HomeView final : public QWidget {
    Q_OBJECT
public:
    struct Services {
        Profile& profile;
        Extras& extras;
        CatBrain& brain; // the care buttons' target; its menuStats feed the header and the status
        Scheduler& scheduler;
        Defaults& defaults;
        UsageStats& usage;
        const Clock& clock;
        // Moves the Dock to the bottom and tells whether it got there. Empty: no Dock to move.
        std::function<void(std::function<void(bool)>)> moveDockToBottom;
        // Opens the cat's room. Empty while there is no room to open.
        std::function<void()> openRoomWindow;
        // Hides or shows the cat's panels. Empty: no panels to hide.
        std::function<void()> toggleCatVisible = {};
        // Switches the calendar reactions; false and why when the calendar cannot
        // be read. Empty: no calendar to read.
        std::function<bool(bool on, QString* error)> setCalendarEnabled = {};
        // Why the calendar cannot be read at all (its module is not installed),
        // translated; empty when it can. Empty function: nothing is missing.
        std::function<QString()> calendarMissing = {};
        // Whether the cat's Dock (Plank) can be read, for the welcome. Empty: it can.
        std::function<DockReadiness()> dockReadiness = {};
        // Starts Plank. Empty: nothing to start.
        std::function<void()> startDock = {};
        // Takes a photo card (false) or a sticker (true). Empty: no photos.
        std::function<void(bool sticker)> takePhoto = {};
        // The album the album sheet shows, and what the sheet asks of the desktop.
        // Null: no album.
        PhotoAlbum* album = nullptr;
        AlbumHooks albumHooks = {};
        // The version line's parts.
        QString shortVersion = {};
        QString buildVersion = {};
    };

    // `visibleHeight`: the main screen's visible height, none without a screen.
    // `state`: the state this view shows and changes, kept by the caller past
    // the view; none: a state of the view's own.
    HomeView(Services services, std::optional<int> visibleHeight, QWidget* parent = nullptr, HomeState* state = nullptr);
    ~HomeView() override;

    HomeState& state() { return state_; }
    // Whether the view holds something of the user's that its state does not:
    // the welcome's step, the guide's page or the open album sheet. A closed
    // window keeps such a view; any other it may let go and make again.
    bool holdsMoreThanItsState() const;
    QSize sizeHint() const override { return size_; }

    // The menu's guide request.
    void showHelpGuide() { state_.showHelpGuide(); }

    // The guide and the welcome while they are shown; for tests and renders.
    GuideView* guide() const { return guide_; }
    WelcomeView* welcome() const { return welcome_; }

    // What the tab area shows now; for tests and renders.
    QScrollArea* tabArea() const { return scroll_; }
    // Rebuilds every widget (done by itself when the language changes).
    void rebuild();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    void buildTabArea();
    QWidget* buildHomeTab();
    QWidget* buildCard(const QString& title, QWidget* body);
    void refreshFromModels();
    void updateOverlays();
    // The guide and the welcome follow the window's state and the profile.
    void updateGuide();
    void updateWelcome();
    void placeLayers();
    void profileChanged();
    // Opens or closes the album sheet as HomeState::albumOpen says.
    void showAlbum();
    // Builds the tab area again once the current event is done, keeping its scroll.
    void scheduleTabRebuild();

    Services s_;
    QSize size_;
    std::unique_ptr<HomeState> ownState_;
    HomeState& state_;
    bool restoreScroll_ = false;
    QString language_;
    bool onboarded_ = false;
    bool tabRebuildQueued_ = false;
    // Where the left button went down on the background; the window moves
    // once the pointer has gone the drag distance from there.
    std::optional<QPoint> pressedAt_;

    // Rebuilt on a language change.
    QPointer<QWidget> column_;
    QPointer<QScrollArea> scroll_;
    QPointer<PixelButtonWidget> help_;
    QPointer<QWidget> purchase_;
    QPointer<QWidget> toast_;
    QPointer<QWidget> skinPreview_;
    QPointer<WelcomeView> welcome_;
    QPointer<GuideView> guide_;
    QPointer<AlbumSheet> albumSheet_;
    QPointer<QTimer> portraitTimer_;
    QList<PixelButtonWidget*> tabButtons_;
    std::function<void()> refresh_; // updates the widgets that show model values
    MenuStatsWatch* menuStats_;     // tells when the cat's menu figures change
};

} // namespace zovaz
