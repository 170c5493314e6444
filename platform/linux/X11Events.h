#pragma once

#include "platform/core/ShellSeams.h"

#include <QList>
#include <QObject>

#include <functional>
#include <unordered_map>

struct xcb_connection_t;
class QSocketNotifier;

namespace zovaz {

// A connection of our own to the X server, read in the Qt event loop, for what
// Qt does not report: whether a compositing manager runs (the owner of the
// _NET_WM_CM_Sn selection, followed as it comes and goes) and left button
// presses anywhere on the desktop (XInput2 raw events on the root window; no grab,
// so every application keeps its clicks), and windows mapped or restacked at the
// top level (so the overlay can go back above them).
class X11Events final : public QObject {
    Q_OBJECT
public:
    // Connects to `display` (the default display when empty).
    explicit X11Events(const QByteArray& display = {}, QObject* parent = nullptr);
    ~X11Events() override;

    bool connected() const { return conn_ != nullptr; }
    bool composited() const { return composited_; }
    // Starts the raw button events; false when the server lacks XInput 2.
    bool watchButtons();
    // Starts the raw motion events (pointerMoved); false without XInput 2.
    bool watchMotion();
    // Starts the top-level stacking reports (windowsRestacked).
    void watchStacking();
    // The X server's time of the user's last press or move seen (0: none yet):
    // what a request to bring a window forward carries as the user's action.
    uint32_t lastInputTime() const { return lastInputTime_; }

Q_SIGNALS:
    void compositedChanged(bool composited);
    void leftButtonPressed();
    // The pointer moved (at most once per batch of events read).
    void pointerMoved();
    // These top-level windows were mapped or changed their place in the stacking
    // order (one report per batch of events read).
    void windowsRestacked(const QList<quint32>& windows);

private:
    void readEvents();
    void checkCompositor();
    bool selectRawEvents();

    xcb_connection_t* conn_ = nullptr;
    QSocketNotifier* notifier_ = nullptr;
    uint32_t root_ = 0;
    uint32_t cmSelection_ = 0;
    uint8_t xfixesEvent_ = 0;
    uint8_t xinputOpcode_ = 0;
    bool buttons_ = false;
    bool motion_ = false;
    bool stacking_ = false;
    std::unordered_map<uint32_t, uint32_t> belowSibling_; // top-level window -> the one beneath it
    bool xiReady_ = false;
    bool composited_ = false;
    uint32_t lastInputTime_ = 0;
};

// The global click on X11: raw left presses, less those that land on one of the
// application's own windows taking the mouse (those are the application's own).
class X11ClickMonitor final : public ClickMonitor {
public:
    X11ClickMonitor(X11Events& events, std::function<bool()> ownsPointer) : events_(events), ownsPointer_(std::move(ownsPointer)) {}
    bool start(std::function<void()> leftMouseDown) override;

private:
    X11Events& events_;
    std::function<bool()> ownsPointer_;
};

} // namespace zovaz
