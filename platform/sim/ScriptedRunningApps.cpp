/*
 * Keeps the scripted processes in a map by pid, so a scan lists them in ascending pid order, and
 * changes the map before a signal goes out.
 */
#include "platform/sim/ScriptedRunningApps.h"

namespace zovaz {

std::vector<RunningApp> ScriptedRunningApps::runningApps() {
    std::vector<RunningApp> out;
    for (const auto& [pid, app] : apps_)
        out.push_back(app);
    return out;
}

void ScriptedRunningApps::launch(const RunningApp& app, bool announce) {
    apps_[app.pid] = app;
    if (announce)
        Q_EMIT launched(app);
}

void ScriptedRunningApps::quit(qint32 pid, bool announce) {
    const auto it = apps_.find(pid);
    if (it == apps_.end())
        return;
    // Copied because erase() destroys the element that the signal still needs.
    const RunningApp app = it->second;
    apps_.erase(it);
    if (announce)
        Q_EMIT terminated(app);
}

} // namespace zovaz
