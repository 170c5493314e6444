#pragma once

#include "app/cat/MenuStatsWatch.h"
#include "app/shell/MenuModel.h"

#include <QObject>

#include <functional>

namespace zovaz {

class ShellController;
class CatBrain;
class PartnerService;
class Profile;
enum class PartnerGift;

// The tray menu's state and actions over the cat, the profile, the partner
// service and the shell controller. changed() fires whenever one of the
// three models the menu reads publishes a change.
class MenuController final : public QObject {
    Q_OBJECT
public:
    // What the menu calls outside the cat model; an empty slot does nothing.
    struct Hooks {
        std::function<void()> moveDockToBottom;
        std::function<void()> detectDock;
        std::function<bool()> canSendGift; // false while absent
        std::function<void(PartnerGift)> sendGift;
        std::function<void()> activate; // brings the application forward
        std::function<void()> quit;
        // No tray shows the menu: a right click on the cat or its house is the
        // only way in, so a hidden cat first says how to bring it back.
        std::function<bool()> withoutTray;
    };

    MenuController(CatBrain& brain, Profile& profile, PartnerService& partner, ShellController& controller, Hooks hooks,
                   QObject* parent = nullptr);

    MenuState state() const;
    void trigger(MenuAction action, bool checked);

    void setCarrier(bool on);
    void setEditing(bool on);
    void setAutoScale(bool on);
    // Opens the home window, then asks it for the guide 0.4 s later.
    void openGuide();
    // Shows or hides the cat. Without a tray the cat, before it goes, says
    // for hideNoticeSeconds how it comes back: starting the app again opens
    // the home window, whose button shows it.
    void toggleCatVisible();

    static QString hiddenCatText();
    static constexpr double hideNoticeSeconds = 6.0;

Q_SIGNALS:
    void changed();
    // The home window opens its guide on this.
    void showGuide();

private:
    CatBrain& brain_;
    Profile& profile_;
    PartnerService& partner_;
    ShellController& controller_;
    Hooks hooks_;
    MenuStatsWatch figures_;
    bool hidePending_ = false;
};

} // namespace zovaz
