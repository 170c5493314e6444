#include "app/shell/TrayMenu.h"

#include "app/house/HouseController.h"
#include "platform/linux/X11Panels.h"

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>

namespace zovaz {

TrayMenu::TrayMenu(StateSource state, Handler handler, Translate translate, QObject* parent)
    : QObject(parent), state_(std::move(state)), handler_(std::move(handler)), translate_(std::move(translate)),
      menu_(std::make_unique<QMenu>()), tray_(std::make_unique<QSystemTrayIcon>()) {
    tray_->setIcon(catIcon());
    tray_->setToolTip(QStringLiteral("Zovaz Dock"));
    tray_->setContextMenu(menu_.get());
    // A click on the icon opens the menu too, like a menu-bar item.
    connect(tray_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::Trigger && !menu_->isVisible())
            menu_->popup(QCursor::pos());
    });
    connect(menu_.get(), &QMenu::aboutToShow, this, [this] {
        if (pending_)
            rebuild();
    });
    // A tray host that reads the menu over D-Bus (a StatusNotifierItem host)
    // may show what it last read without asking first, so there the menu is
    // kept current. Without a tray the menu only opens through popup() or
    // Qt's own context menu, both of which build it first: until then neither
    // its widgets nor the texts it translates are made, nor remade at every
    // change of the models it reads; while it is open it follows them.
    kept_ = trayAvailable();
    if (kept_)
        rebuild();
}

TrayMenu::~TrayMenu() {
    tray_->hide();
    tray_->setContextMenu(nullptr);
}

void TrayMenu::show() { tray_->show(); }

void TrayMenu::popup(const QPoint& globalPos) {
    if (menu_->isVisible())
        return;
    if (pending_)
        rebuild();
    menu_->popup(globalPos);
}

void TrayMenu::openOnRightClick(X11OverlayPanel* panel) {
    if (panel)
        connect(panel, &X11OverlayPanel::contextMenuRequested, this, [this](const QPoint& at) { popup(at); });
}

void TrayMenu::openOnRightClick(HouseController& house) {
    if (house.panel())
        openOnRightClick(static_cast<X11OverlayPanel*>(house.panel()));
    connect(&house, &HouseController::panelCreated, this,
            [this](OverlayPanel* panel) { openOnRightClick(static_cast<X11OverlayPanel*>(panel)); });
}

bool TrayMenu::trayAvailable() { return QSystemTrayIcon::isSystemTrayAvailable(); }

QString TrayMenu::menuText(const QString& text) {
    QString t = text;
    t.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return t;
}

void TrayMenu::invalidate() {
    if (pending_)
        return;
    pending_ = true;
    if (!kept_ && !menu_->isVisible())
        return;
    QTimer::singleShot(0, this, [this] {
        if (pending_)
            rebuild();
    });
}

void TrayMenu::rebuild() {
    pending_ = false;
    ++rebuilds_;
    const auto entries = buildMenu(state_(), translate_);
    // clear() leaves the submenus behind (a submenu owns its own action), each
    // a window of its own: they go with the entries they showed, once any of
    // them that is open has closed.
    const QList<QMenu*> submenus = menu_->findChildren<QMenu*>(Qt::FindDirectChildrenOnly);
    menu_->clear();
    for (QMenu* old : submenus)
        old->deleteLater();
    std::function<void(QMenu*, const std::vector<MenuEntry>&)> fill = [&](QMenu* into, const std::vector<MenuEntry>& list) {
        for (const auto& e : list) {
            switch (e.kind) {
            case MenuEntry::Kind::separator: into->addSeparator(); break;
            case MenuEntry::Kind::text: {
                QAction* a = into->addAction(menuText(e.text));
                a->setEnabled(false);
                break;
            }
            case MenuEntry::Kind::submenu: fill(into->addMenu(menuText(e.text)), e.children); break;
            case MenuEntry::Kind::item:
            case MenuEntry::Kind::toggle: {
                QAction* a = into->addAction(menuText(e.text));
                a->setEnabled(e.enabled);
                if (e.kind == MenuEntry::Kind::toggle) {
                    a->setCheckable(true);
                    a->setChecked(e.checked);
                }
                if (!e.shortcut.isEmpty())
                    a->setShortcut(QKeySequence(e.shortcut));
                const MenuAction action = e.action;
                const bool next = !e.checked;
                connect(a, &QAction::triggered, this, [this, action, next] {
                    if (handler_)
                        handler_(action, next);
                });
                break;
            }
            }
        }
    };
    fill(menu_.get(), entries);
}

QIcon TrayMenu::catIcon() {
    static const char* const rows[] = {
        "#..........#", "##........##", "#o#......#o#", "#oo######oo#", "#oooooooooo#",
        "#o##oooo##o#", "#oooo##oooo#", "#oooooooooo#", ".#oooooooo#.", "..########..",
    };
    QIcon icon;
    for (int scale : {2, 3, 4}) {
        QPixmap pm(12 * scale, 12 * scale);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 12; ++x) {
                const char c = rows[y][x];
                if (c == '.')
                    continue;
                p.fillRect(x * scale, (y + 1) * scale, scale, scale, c == '#' ? QColor(0x40, 0x39, 0x39) : QColor(0xfa, 0xdc, 0xb7));
            }
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

} // namespace zovaz
