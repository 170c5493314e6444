#include "app/shell/DockShellHost.h"

#include "app/shell/AppDelegate.h"

namespace zovaz {

DockHost dockHostFor(AppDelegate& delegate, Desktop& desktop, std::function<void(const QString&)> inform) {
    DockHost host;
    host.catScreen = [&delegate] { return delegate.catScreen(); };
    host.firstScreenHeight = [&desktop]() -> std::optional<double> {
        const auto screens = desktop.screens();
        if (screens.empty())
            return std::nullopt;
        return screens.front().frame.height();
    };
    host.pointer = [&desktop] { return std::optional<QPointF>(desktop.mouseLocation()); };
    host.catPanelExists = [&delegate] { return delegate.panel() != nullptr; };
    host.catPanelVisible = [&delegate] { return delegate.panel() && delegate.panel()->isVisible(); };
    host.orderPanelsOut = [&delegate] {
        for (OverlayPanel* p : {delegate.panel(), delegate.iconPanel()})
            if (p)
                p->orderOut();
    };
    host.orderPanelsFront = [&delegate] {
        for (OverlayPanel* p : {delegate.panel(), delegate.iconPanel()})
            if (p)
                p->orderFront();
    };
    host.userHidden = [&delegate] { return delegate.userHidden(); };
    host.inform = std::move(inform);
    return host;
}

} // namespace zovaz
