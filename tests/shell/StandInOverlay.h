#pragma once

// The shell's panels on the test's X server, with a stand-in cat.

#include "app/shell/ShellApp.h"
#include "platform/core/Clock.h"
#include "platform/core/Defaults.h"
#include "platform/core/Scheduler.h"
#include "tests/shell/PlaceholderCatContent.h"
#include "tests/shell/StandInCat.h"
#include "tests/support/WaitFor.h"
#include "tests/support/X11Windows.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace zovaz::test {

// The shell with a cat that stands still at x = 300, once both panels are
// on the screen and the cat panel has painted.
struct StandInOverlay {
    QtScheduler scheduler;
    Defaults defaults;
    StandInCat cat{scheduler, SystemClock::shared()};
    std::unique_ptr<ShellApp> shell;
    std::unique_ptr<PlaceholderCatContent> content;

    StandInOverlay() {
        cat.setSpeed(0);
        cat.mutablePose().x = 300;
        shell = std::make_unique<ShellApp>(cat, scheduler, defaults);
        content = std::make_unique<PlaceholderCatContent>([this] { return cat.pose(); }, [this] { cat.pet(); });
        QObject::connect(&cat, &StandInCat::changed, content.get(), &PlaceholderCatContent::refresh);
        shell->setCatContent(content.get());
        shell->start();
        EXPECT_TRUE(waitFor([this] {
            return shell->catPanel() && shell->iconPanel() && viewable(xcb_window_t(shell->catPanel()->winId())) &&
                   viewable(xcb_window_t(shell->iconPanel()->winId())) && shell->catPanel()->paintedPixels() > 0;
        })) << "the panels did not come up";
    }
    StandInOverlay(const StandInOverlay&) = delete;
    StandInOverlay& operator=(const StandInOverlay&) = delete;
};

} // namespace zovaz::test
