#pragma once

#include "app/shell/MenuModel.h"

#include <QObject>

#include <functional>
#include <memory>

class QMenu;
class QPoint;
class QSystemTrayIcon;

namespace zovaz {

class HouseController;
class X11OverlayPanel;

// The tray item and its menu. The tray icon is a StatusNotifierItem where a host
// watches for one and an XEmbed icon where a system tray runs; with neither the
// application runs on without it. The menu is built from `state` before it
// opens, when invalidate() was called since (the models it reads changed), and
// an open menu is built again on the next turn after every invalidate(); a tray
// host present at start gets it built at once and kept current the same way,
// open or not, so that what the host reads is current.
class TrayMenu final : public QObject {
    Q_OBJECT
public:
    using StateSource = std::function<MenuState()>;
    using Handler = std::function<void(MenuAction action, bool checked)>;

    TrayMenu(StateSource state, Handler handler, Translate translate = {}, QObject* parent = nullptr);
    ~TrayMenu() override;

    void show();
    // Opens the menu at `globalPos` (screen pixels, Qt's coordinates).
    void popup(const QPoint& globalPos);
    // A right click on the cat's panel opens this menu where it was clicked:
    // the only way in for a user whose desktop shows no tray.
    void openOnRightClick(X11OverlayPanel* panel);
    // And on the house's panel, made now or later: with the cat asleep inside
    // its house, the house is what shows of it.
    void openOnRightClick(HouseController& house);
    // Whether a tray shows the menu on this desktop (a StatusNotifierItem
    // host or a system tray): without one, the cat and its house are the way in.
    static bool trayAvailable();
    // A text as a menu shows it: "&" is a mnemonic marker there, so a literal
    // one is doubled.
    static QString menuText(const QString& text);
    // The models changed: rebuild once on the next turn of the event loop.
    void invalidate();
    void rebuild();

    QMenu* menu() const { return menu_.get(); }
    QSystemTrayIcon* tray() const { return tray_.get(); }
    int rebuilds() const { return rebuilds_; }

    // The tray's picture: a small pixel cat.
    static QIcon catIcon();

private:
    StateSource state_;
    Handler handler_;
    Translate translate_;
    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<QSystemTrayIcon> tray_;
    bool kept_ = false;   // built ahead of time, for a tray host
    bool pending_ = true; // not built since the last change
    int rebuilds_ = 0;
};

} // namespace zovaz
