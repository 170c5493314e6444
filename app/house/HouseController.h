#pragma once

#include "app/room/HouseState.h"
#include "platform/core/ShellSeams.h"

#include <QObject>
#include <QPointF>

#include <functional>
#include <memory>
#include <optional>

namespace zovaz {

class Profile;
class Scheduler;

// The cat's house on the desktop: a small borderless panel of its own, by
// default above the right end of the Dock. A click on it opens the cat's room,
// a drag moves it and the place where it was dropped is stored in the profile.
// The panel is on screen exactly while the profile's showHouse is on.
//
// Screen space as the desktop gives it: y upward, a panel's origin is its
// bottom-left corner. Main thread only.
class HouseController : public QObject {
    Q_OBJECT
public:
    static constexpr double panelSize = housePanelSide;     // points, square
    static constexpr double rightMargin = houseRightMargin; // default x: the screen's right edge minus this
    static constexpr double bottomDrop = houseBottomDrop;   // default y: this far below the visible frame's bottom
    static constexpr double topMargin = 30;                 // the panel's top stays this far below the screen's top
    static constexpr double dragThreshold = 5;              // summed horizontal and vertical points

    // `mouse` reads the pointer in screen space; none: the desktop's mouseLocation().
    HouseController(Desktop& desktop, Profile& profile, Scheduler& scheduler, std::function<QPointF()> mouse = {},
                    QObject* parent = nullptr);
    ~HouseController() override;

    // The open action; does nothing until the application sets it.
    std::function<void()> onOpen;

    // Creates and places the panel and starts following showHouse. Once.
    void start();
    // Puts the panel at its stored place, or the default one, clamped.
    void placePanel();
    // The place of a panel never moved: above the Dock's right end.
    QPointF defaultOrigin() const;
    // `origin` moved onto the main screen (unchanged without one).
    QPointF clampHouseOrigin(QPointF origin) const;

    // The drag gesture on the house: every change (the first on mouse-down)
    // and its end (mouse-up). A drag that never passed the threshold is a click.
    void dragChanged();
    void dragEnded();
    bool dragging() const { return dragMouse_.has_value(); }
    bool moved() const { return moved_; }

    // The visibility follows showHouse, applied on a later turn of the loop.
    void showHouseChanged(bool value);
    void applyHouseVisibility(bool value);

    OverlayPanel* panel() const { return panel_.get(); }

Q_SIGNALS:
    // The panel was created (the platform's side dresses it: content, hints).
    void panelCreated(OverlayPanel* panel);

private:
    std::optional<ScreenInfo> mainScreen() const;

    Desktop& desktop_;
    Profile& profile_;
    Scheduler& scheduler_;
    std::function<QPointF()> mouse_;
    std::shared_ptr<HouseController*> self_;
    std::unique_ptr<OverlayPanel> panel_;
    std::optional<bool> lastShowHouse_;
    std::optional<QPointF> dragMouse_;
    std::optional<QPointF> dragOrigin_;
    bool moved_ = false;
};

} // namespace zovaz
