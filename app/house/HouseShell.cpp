#include "app/house/HouseShell.h"

#include "app/cat/CatBrain.h"
#include "platform/linux/X11Panels.h"

namespace zovaz {

HouseShell::HouseShell(X11Desktop& desktop, Profile& profile, HouseState& state, CatBrain& brain, const Clock& clock, Scheduler& scheduler,
                       std::function<void()> openRoom) {
    // The pointer is asked of the server on every step of a drag: the
    // desktop's cached position may lag behind a fast drag.
    controller_ = std::make_unique<HouseController>(desktop, profile, scheduler, [&desktop] {
        desktop.pointerMoved();
        return desktop.mouseLocation();
    });
    content_ = std::make_unique<HousePanelContent>(*controller_, profile, state, clock, scheduler);
    controller_->onOpen = [openRoom = std::move(openRoom), &brain] {
        if (openRoom)
            openRoom();
        brain.wakeUp(); // a cat inside comes out
    };
    QObject::connect(controller_.get(), &HouseController::panelCreated, content_.get(), [this](OverlayPanel* panel) {
        auto* x11 = static_cast<X11OverlayPanel*>(panel);
        x11->setContent(content_.get());
    });
    hint_ = std::make_unique<HouseHint>(*content_, scheduler, [this] {
        const OverlayPanel* panel = controller_->panel();
        return panel ? static_cast<const X11OverlayPanel*>(panel)->geometry() : QRect();
    });
}

HouseShell::~HouseShell() {
    // The hint goes first, then the panel with the controller, before the content it shows.
    hint_.reset();
    controller_.reset();
}

} // namespace zovaz
