#pragma once

#include "platform/core/RunningApps.h"

#include <map>

namespace zovaz {

// Running applications that a test launches and quits by hand. Each change can
// be announced (the launch or quit notification) or left for the next scan to find.
class ScriptedRunningApps final : public RunningApps {
    Q_OBJECT
public:
    using RunningApps::RunningApps;

    std::vector<RunningApp> runningApps() override;

    void launch(const RunningApp& app, bool announce = true);
    // Nothing when the process is not running.
    void quit(qint32 pid, bool announce = true);

private:
    std::map<qint32, RunningApp> apps_;
};

} // namespace zovaz
