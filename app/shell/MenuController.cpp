/*
 * Gathers what the tray menu needs into one MenuState snapshot and turns a chosen menu action into
 * a call on the cat's brain, the profile, the shell controller, the updater or a hook. The control
 * loop is: a model publishes a change, changed() goes out, the menu is built again from state(),
 * and a choice comes back through trigger(). Opening the guide, and hiding the cat without a tray,
 * finish later on the brain's scheduler, so their callbacks check that the controller still
 * exists.
 */
#include "app/shell/MenuController.h"

#include "app/cat/CatBrain.h"
#include "app/home/HomeState.h"
#include "app/localisation/L10n.h"
#include "app/partner/PartnerService.h"
#include "app/profile/Profile.h"
#include "app/shell/ShellController.h"
#include "app/shell/Updater.h"
#include "platform/core/Defaults.h"

#include <QPointer>

namespace zovaz {

namespace {
// Calling an empty std::function throws std::bad_function_call; the test is what makes an unset
// hook do nothing.
void call(const std::function<void()>& f) {
    if (f)
        f();
}
} // namespace

// The four models are kept as references, so they must outlive this object.
MenuController::MenuController(CatBrain& brain, Profile& profile, PartnerService& partner, ShellController& controller, Hooks hooks,
                               QObject* parent)
    : QObject(parent), brain_(brain), profile_(profile), partner_(partner), controller_(controller), hooks_(std::move(hooks)),
      figures_(brain) {
    connect(&figures_, &MenuStatsWatch::changed, this, &MenuController::changed);
    connect(&profile_, &Profile::changed, this, &MenuController::changed);
    connect(&partner_, &PartnerService::changed, this, &MenuController::changed);
}

MenuState MenuController::state() const {
    // All the cat's figures come from one reading, so they belong to the same moment.
    const MenuStats st = brain_.menuStats();
    MenuState s;
    s.hunger = st.hunger;
    s.hygiene = st.hygiene;
    s.energy = st.energy;
    s.happiness = st.happiness;
    s.dockTracked = st.dockTracked;
    s.dockHorizontal = st.dockHorizontal;
    s.focus = st.focus;
    s.carrier = st.carrier;
    s.editing = st.editing;
    s.dockEdit = st.dockEdit;
    s.autoScale = st.autoScale;
    // The toy is a single mode, so wand and laser are never both set.
    s.wand = st.toy == ToyMode::wand;
    s.laser = st.toy == ToyMode::laser;
    s.name = profile_.name();
    s.bones = profile_.bones();
    s.ownsBed = profile_.owns(QStringLiteral("furn.bed"));
    s.ownsPost = profile_.owns(QStringLiteral("furn.post"));
    s.ownsTree = profile_.owns(QStringLiteral("furn.tree"));
    s.showHouse = profile_.showHouse();
    s.backgroundOnly = profile_.backgroundOnly();
    s.partnerLinked = partner_.status() == PartnerService::Status::linked;
    // The hook and the updater's readiness have no signal connected here; both are asked again on
    // each call.
    s.canSendGift = hooks_.canSendGift ? hooks_.canSendGift() : false;
    s.updaterReady = Updater::shared().isReady();
    return s;
}

// `checked` is the state wanted after the choice, and only the toggles use it. toggleSleep and
// toggleCatVisible are plain items: they flip whatever holds now and ignore it.
void MenuController::trigger(MenuAction action, bool checked) {
    auto gift = [this](PartnerGift g) {
        if (hooks_.sendGift)
            hooks_.sendGift(g);
    };
    switch (action) {
    case MenuAction::none: break;
    case MenuAction::moveDockToBottom: call(hooks_.moveDockToBottom); break;
    case MenuAction::openHome: controller_.openHomeWindow(); break;
    case MenuAction::feed: brain_.feed(25); break;
    case MenuAction::pet: brain_.pet(); break;
    case MenuAction::bath: brain_.takeBath(); break;
    case MenuAction::toggleSleep: brain_.toggleSleep(); break;
    case MenuAction::throwBall: brain_.throwBall(false); break;
    case MenuAction::throwYarn: brain_.throwBall(true); break;
    // Unchecking either toy sets ToyMode::none; checking the wand while the laser is on replaces
    // the laser.
    case MenuAction::wand: brain_.setToyMode(checked ? ToyMode::wand : ToyMode::none); break;
    case MenuAction::laser: brain_.setToyMode(checked ? ToyMode::laser : ToyMode::none); break;
    case MenuAction::giftHeart: gift(PartnerGift::heart); break;
    case MenuAction::giftFish: gift(PartnerGift::fish); break;
    case MenuAction::giftHello: gift(PartnerGift::hello); break;
    case MenuAction::focus: brain_.setFocusMode(checked); break;
    case MenuAction::carrier: setCarrier(checked); break;
    case MenuAction::openRoom: controller_.openRoomWindow(); break;
    case MenuAction::showHouse: profile_.setShowHouse(checked); break;
    case MenuAction::addBed: brain_.addFurniture(FurnitureKind::bed); break;
    case MenuAction::addPost: brain_.addFurniture(FurnitureKind::post); break;
    case MenuAction::addTree: brain_.addFurniture(FurnitureKind::tree); break;
    case MenuAction::editing: setEditing(checked); break;
    case MenuAction::toggleCatVisible: toggleCatVisible(); break;
    case MenuAction::autoScale: setAutoScale(checked); break;
    case MenuAction::backgroundOnly: profile_.setBackgroundOnly(checked); break;
    case MenuAction::detectDock: call(hooks_.detectDock); break;
    case MenuAction::guide: openGuide(); break;
    case MenuAction::checkForUpdates: Updater::checkForUpdatesAction(hooks_.activate); break;
    case MenuAction::quit: call(hooks_.quit); break;
    }
}

void MenuController::setCarrier(bool on) { brain_.setCarrier(on); }

void MenuController::setEditing(bool on) { brain_.setEditing(on); }

void MenuController::setAutoScale(bool on) { brain_.setAutoScale(on); }

void MenuController::openGuide() {
    controller_.openHomeWindow();
    // A QPointer turns null when its QObject is destroyed, so the delayed call does not reach a
    // dead controller.
    QPointer<MenuController> self(this);
    brain_.scheduler().after(0.4, [self] {
        if (self)
            Q_EMIT self->showGuide();
    });
}

QString MenuController::hiddenCatText() {
    // Names the home window's button by its own label.
    return L10n::compose(
        QStringLiteral("Beni geri getirmek için Zovaz Dock'u uygulama menüsünden yeniden başlat ve açılan penceredeki '%@' "
                       "düğmesine bas."),
        {catVisibleButtonLabel()});
}

void MenuController::toggleCatVisible() {
    const OverlayPanel* panel = controller_.panel();
    const bool hiding = panel && panel->isVisible();
    // Showing the cat, or hiding it while a tray exists, needs no notice and happens at once. The
    // order matters: the hook is tested before it is called.
    if (!hiding || !hooks_.withoutTray || !hooks_.withoutTray()) {
        controller_.toggleCatVisible();
        return;
    }
    // A second request during the wait is dropped. Otherwise requests at 0 s and 2 s would hide at
    // 6 s and again at 8 s, taking away a cat brought back at 7 s.
    if (hidePending_)
        return;
    hidePending_ = true;
    brain_.notify(hiddenCatText(), hideNoticeSeconds);
    QPointer<MenuController> self(this);
    brain_.scheduler().after(hideNoticeSeconds, [self] {
        if (!self)
            return;
        // Cleared before the panel is looked at, so later requests work even when there is nothing
        // left to hide.
        self->hidePending_ = false;
        // The panel is fetched again, as it may have changed during the wait. If the cat is
        // already hidden, toggling would show it.
        const OverlayPanel* p = self->controller_.panel();
        if (p && p->isVisible())
            self->controller_.toggleCatVisible();
    });
}

} // namespace zovaz
