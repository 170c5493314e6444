/*
 * Builds the callbacks through which DockScanner reaches the controller and desktop; each asks at
 * call time, so later changes to panels or screens are picked up.
 */
#include "app/shell/DockShellHost.h"

#include "app/shell/ShellController.h"

namespace zovaz {

DockHost dockHostFor(ShellController& controller, Desktop& desktop, std::function<void(const QString&)> inform) {
    DockHost host;
    host.catScreen = [&controller] { return controller.catScreen(); };
    host.firstScreenHeight = [&desktop]() -> std::optional<double> {
        const auto screens = desktop.screens();
        // Calling front() on an empty list is undefined; given none, the scanner uses the cat
        // screen's height.
        if (screens.empty())
            return std::nullopt;
        return screens.front().frame.height();
    };
    host.pointer = [&desktop] { return std::optional<QPointF>(desktop.mouseLocation()); };
    host.catPanelExists = [&controller] { return controller.panel() != nullptr; };
    host.catPanelVisible = [&controller] { return controller.panel() && controller.panel()->isVisible(); };
    host.unmapPanels = [&controller] {
        // Either panel may be null on its own.
        for (OverlayPanel* p : {controller.panel(), controller.iconPanel()})
            if (p)
                p->unmap();
    };
    host.mapPanelsRaised = [&controller] {
        for (OverlayPanel* p : {controller.panel(), controller.iconPanel()})
            if (p)
                p->mapRaised();
    };
    host.userHidden = [&controller] { return controller.userHidden(); };
    // The answer callback stays empty here; without it, a Dock at the side unmaps visible panels
    // with no notice first.
    host.inform = std::move(inform);
    return host;
}

} // namespace zovaz
