#pragma once

#include "app/shell/DockScanner.h"

namespace zovaz {

class ShellController;
class Desktop;

// The Dock reading's view of the shell: the controller's cat screen, panels and
// hidden flag, the desktop's screens and pointer. `inform` shows a text to the
// user (a Turkish base text). Both must outlive the scanner.
DockHost dockHostFor(ShellController& controller, Desktop& desktop, std::function<void(const QString&)> inform = {});

} // namespace zovaz
