#pragma once

#include "widget/RingViews.h"
#include "widget/StatTimeline.h"
#include "widget/WidgetSettings.h"

#include <QFileSystemWatcher>
#include <QPoint>
#include <QTimer>
#include <QWidget>

namespace zovaz::widget {

// The widget on the desktop: a frameless window below the others, on every
// desktop and out of the taskbar and pager, showing the current entry of its
// timeline. It takes a new timeline when the timeline's reload moment passes,
// when the app signals a reload on the session bus, and when a state file is
// replaced. It is dragged with the left button; the right button offers the
// sizes and the way out. Its place and size are kept in its settings file.
class WidgetWindow final : public QWidget {
    Q_OBJECT
public:
    // The app's reload signal on the session bus.
    static constexpr const char* reloadPath = "/org/zovaz/Widget";
    static constexpr const char* reloadInterface = "org.zovaz.Widget";
    static constexpr const char* reloadMember = "Reload";

    WidgetWindow(Provider::Clock clock, Provider provider, QString settingsPath);

    const StatTimeline& timeline() const { return timeline_; }
    StatEntry currentEntry() const;
    WidgetFamily family() const { return settings_.family; }
    void setFamily(WidgetFamily family);
    int reloads() const { return reloads_; }
    // Whether it listens on the session bus (false without one).
    bool listening() const { return listening_; }

public Q_SLOTS:
    // Reads the state files again and starts a new timeline.
    void reload();
    // The next entry's date or the reload moment has come (its timer calls it).
    void advance();

Q_SIGNALS:
    void reloaded();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;
    void moveEvent(QMoveEvent*) override;
    void changeEvent(QEvent*) override;

private:
    void scheduleNext();
    void watchStateFiles();
    void applySize();
    // Moves the window back onto the screen it stands on when part of it is off.
    void keepOnScreen();
    void placeOnScreen();
    void setDesktopProperties();

    Provider::Clock clock_;
    Provider provider_;
    QString settingsPath_;
    WidgetSettings settings_;
    StatTimeline timeline_;
    QTimer next_;            // the next entry's date, or the reload moment
    QTimer fileSettled_;     // a replaced state file: reload once the writes settle
    QTimer positionSettled_; // a move: store the place once it settles
    QFileSystemWatcher watcher_;
    std::optional<QPoint> dragOffset_;
    bool composited_ = false;
    bool listening_ = false;
    int reloads_ = 0;
};

} // namespace zovaz::widget
