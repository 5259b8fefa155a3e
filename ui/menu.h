#pragma once
// The window's own menu, which a right-click, the Menu key or Shift+F10 opens: the host's
// settings with their steps, the room view, the phone remote, the help, the tasks, the version and
// Exit. The model alone: each host shows it as its platform's popup menu and hands back the item
// chosen.

#include <string>
#include <vector>

#include "settings.h"

namespace seatrush::ui {

// What an item does when chosen. Each value's id is its place in this enumeration.
enum class MenuCommand {
    none,
    music,  // with the choice's value: shortest * 1000 + longest
    countdown,
    delay,
    waitAfterCountdown,
    tasks,
    loadTasks,
    builtInTasks,
    roomView,
    remote,
    help,
    about,
    exit,
};

struct MenuItem {
    enum class Kind { action, check, radio, submenu, separator };
    Kind kind = Kind::action;
    std::string text;  // "&" before the letter that chooses it from the keyboard
    MenuCommand command = MenuCommand::none;
    int value = 0;
    bool checked = false;
    std::vector<MenuItem> items;  // a submenu's
    int id = 0;                   // unique within the menu, above 0; set by form1Menu
};

struct MenuState {
    GameSettings settings;
    bool roomView = false;
    bool ownTasks = false;  // a list of the host's own is in use
    std::string version;
    bool remoteOffered = false;  // the window can offer the phone remote
    bool remoteOn = false;
};

std::vector<MenuItem> form1Menu(const MenuState& state);

// What the menu's Help shows: the keys and where the settings are.
std::string helpMessage();

// The item with that id, or null.
const MenuItem* findMenuItem(const std::vector<MenuItem>& menu, int id);

// The settings once the item is chosen (the same for items that set none).
GameSettings settingsAfter(const MenuItem& item, GameSettings settings);

}  // namespace seatrush::ui
