#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace zovaz {

// What the tray menu shows, read from the cat's mirror, the profile, the partner
// service and the updater each time the menu is built.
struct MenuState {
    int hunger = 0, hygiene = 0, energy = 0, happiness = 0;
    bool dockTracked = false;
    bool dockHorizontal = true;
    bool focus = false;
    bool carrier = false;
    bool editing = false;
    bool dockEdit = false;
    bool autoScale = true;
    bool wand = false;  // the pointer toy is the wand
    bool laser = false; // the pointer toy is the laser
    QString name;
    qint64 bones = 0;
    bool ownsBed = false, ownsPost = false, ownsTree = false;
    bool showHouse = false;
    bool backgroundOnly = false;
    bool partnerLinked = false;
    bool canSendGift = false;
    bool updaterReady = false;
};

// The label of the item that moves a Dock found at a side to the bottom; the
// cat's notice about such a Dock names the item by it.
inline constexpr char moveDockToBottomItem[] = "Dock'u alta al";

enum class MenuAction {
    none,
    moveDockToBottom,
    openHome,
    feed,
    pet,
    bath,
    toggleSleep,
    throwBall,
    throwYarn,
    wand,
    laser,
    giftHeart,
    giftFish,
    giftHello,
    focus,
    carrier,
    openRoom,
    showHouse,
    addBed,
    addPost,
    addTree,
    editing,
    toggleCatVisible,
    autoScale,
    backgroundOnly,
    detectDock,
    guide,
    checkForUpdates,
    quit,
};

struct MenuEntry {
    enum class Kind { text, item, toggle, submenu, separator };
    Kind kind = Kind::item;
    QString text;
    MenuAction action = MenuAction::none;
    bool checked = false; // toggles: the mark; choosing one passes !checked
    bool enabled = true;
    QString shortcut; // e.g. "Ctrl+Q"
    std::vector<MenuEntry> children;
};

using Translate = std::function<QString(const QString&)>;

// The menu, top to bottom. `translate` turns a Turkish base text into the chosen
// language (identity when empty).
std::vector<MenuEntry> buildMenu(const MenuState& state, const Translate& translate = {});

// The need line: hunger, hygiene, energy and happiness with their signs.
QString needLine(const MenuState& state);

// The menu as indented text, one entry a line: for tools and tests.
QString describeMenu(const std::vector<MenuEntry>& menu);

} // namespace zovaz
