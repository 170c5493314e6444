/*
 * Simulates the window system's side of the shell: panels, screens, sleep, clicks and windows.
 * Tests read and set the public fields directly, while changeScreens(), sleep(), wake() and
 * click() call the handlers stored earlier and skip those not set. Log pointers are borrowed, so
 * the list must outlive the objects that write to it. SimDesktop owns a list and lends it to the
 * panels it creates; giving the same list to the other classes yields one record in order.
 */
#pragma once

#include "platform/core/ShellSeams.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace zovaz {

// A desktop for tests and tools: scripted screens and pointer; panels that
// record what was done to them. Every call is written to a shared log.
class SimPanel final : public OverlayPanel {
public:
    SimPanel(PanelRole role, const QRectF& frame, QStringList* log) : role(role), frame_(frame), log_(log) {}
    QRectF frame() const override { return frame_; }
    void setFrame(const QRectF& f) override;
    int layer() const override { return layer_; }
    void setLayer(int layer) override;
    bool ignoresMouseEvents() const override { return ignores_; }
    void setIgnoresMouseEvents(bool ignores) override;
    // Replaces the whole area rather than adding to it, and counts the call even when the area
    // stays the same.
    void setInputArea(const std::vector<QRectF>& area) override {
        inputArea = area;
        ++areaSets;
    }
    bool isVisible() const override { return visible_; }
    void mapRaised() override;
    void unmap() override;

    const PanelRole role;
    int frameSets = 0;
    int layerSets = 0;
    int mouseSets = 0;
    std::vector<QRectF> inputArea;
    int areaSets = 0;

private:
    void note(const QString& what);
    QRectF frame_;
    int layer_ = PanelLayer::above;
    // A new panel is hidden and ignores the mouse until it is told otherwise.
    bool ignores_ = true;
    bool visible_ = false;
    QStringList* log_;
};

class SimDesktop final : public Desktop {
public:
    std::vector<ScreenInfo> screens() const override { return screenList; }
    QPointF mouseLocation() const override { return mouse; }
    std::unique_ptr<OverlayPanel> createPanel(PanelRole role, const QRectF& frame) override;
    void setBackgroundOnly(bool backgroundOnly) override;
    void activate() override;
    void observeScreenChanges(std::function<void()> changed) override;

    // Replaces the screens and reports the change as the window system would.
    void changeScreens(std::vector<ScreenInfo> screens);

    std::vector<ScreenInfo> screenList;
    QPointF mouse;
    // Entries stay when a panel is destroyed, so use a pointer only while the panel's owner still
    // holds it.
    std::vector<SimPanel*> panels; // owned by whoever created them
    // Empty until setBackgroundOnly() is first called, which tells a missing call from an explicit
    // false.
    std::optional<bool> backgroundOnly;
    int activations = 0;
    std::function<void()> screensChanged;
    QStringList log;
};

class SimSleepWatcher final : public SleepWatcher {
public:
    explicit SimSleepWatcher(QStringList* log = nullptr) : log_(log) {}
    void start(std::function<void()> willSleep, std::function<void()> didWake) override;
    void sleep() {
        if (willSleep_)
            willSleep_();
    }
    void wake() {
        if (didWake_)
            didWake_();
    }

private:
    QStringList* log_;
    // Set together by start(); a second start() replaces both.
    std::function<void()> willSleep_, didWake_;
};

class SimClickMonitor final : public ClickMonitor {
public:
    // With `allowed` false, start() returns false and keeps no handler, as when the system refuses
    // to report clicks.
    explicit SimClickMonitor(QStringList* log = nullptr, bool allowed = true) : log_(log), allowed_(allowed) {}
    bool start(std::function<void()> leftMouseDown) override;
    void click() {
        if (handler_)
            handler_();
    }

private:
    QStringList* log_;
    bool allowed_;
    std::function<void()> handler_;
};

class SimWindows final : public ShellWindows {
public:
    explicit SimWindows(QStringList* log = nullptr) : log_(log) {}
    bool showHomeWindow() override;
    void createHomeWindow() override;
    void openRoomWindow() override;

    bool homeExists = false;
    // Counts both showing the existing window and creating it.
    int homeShown = 0;
    int roomOpened = 0;

private:
    QStringList* log_;
};

} // namespace zovaz
