/*
 * Builds the window's menu as a tree of MenuItem values, numbers it, finds a chosen item by its
 * number and turns that item into new settings. form1Menu fills each settings submenu with radio
 * steps from musicSteps or steps, then number gives ids. The host shows the tree and hands back an
 * id; findMenuItem maps it to an item, and settingsAfter reads that item's command, value and
 * checked flag, which record the state as it was when the tree was built.
 */
#include "menu.h"

#include <algorithm>
#include <utility>

namespace seatrush::ui {

namespace {

using Kind = MenuItem::Kind;

// The trailing {} and 0 are the empty submenu list and the id, which number fills in later.
MenuItem radio(std::string text, MenuCommand command, int value, bool checked) {
    return {Kind::radio, std::move(text), command, value, checked, {}, 0};
}

MenuItem check(std::string text, MenuCommand command, bool checked) {
    return {Kind::check, std::move(text), command, 0, checked, {}, 0};
}

MenuItem action(std::string text, MenuCommand command) {
    return {Kind::action, std::move(text), command, 0, false, {}, 0};
}

MenuItem separator() {
    return {Kind::separator, {}, MenuCommand::none, 0, false, {}, 0};
}

MenuItem submenu(std::string text, std::vector<MenuItem> items) {
    return {Kind::submenu, std::move(text), MenuCommand::none, 0, false, std::move(items), 0};
}

std::string seconds(int s) {
    return std::to_string(s) + " s";
}

// The steps a party asks for most; a value set otherwise (on the command line) joins them.
std::vector<MenuItem> musicSteps(const GameSettings& s) {
    // Pairs of shortest and longest seconds; std::sort orders them by shortest first, then
    // longest, so a current setting of 7 to 12 lands between 5 to 10 and 10 to 24.
    std::vector<std::pair<int, int>> ranges{{3, 5},   {5, 10},  {10, 24}, {15, 30},
                                            {20, 40}, {30, 60}, {60, 120}};
    const std::pair<int, int> now{s.musicShortest, s.musicLongest};
    if (std::find(ranges.begin(), ranges.end(), now) == ranges.end()) {
        ranges.push_back(now);
        std::sort(ranges.begin(), ranges.end());
    }
    std::vector<MenuItem> items;
    for (const auto& [least, most] : ranges) {
        std::string text = std::to_string(least) + " to " + seconds(most);
        if (least == GameSettings{}.musicShortest && most == GameSettings{}.musicLongest) {
            text += " (as usual)";
        }
        // The value packs both bounds for settingsAfter: 7 to 12 becomes 7012, which it splits
        // back with / 1000 and % 1000, so longest must stay below 1000.
        items.push_back(radio(std::move(text), MenuCommand::music, least * 1000 + most,
                              now == std::pair{least, most}));
    }
    return items;
}

// One radio per value, with label's text; the current value joins the sorted list when it is not a
// step, so it always has a checked item. A countdown from 12, for example, adds "From 12" between
// 9 and 15.
std::vector<MenuItem> steps(std::vector<int> values, int now, MenuCommand command, int usual,
                            std::string (*label)(int)) {
    if (std::find(values.begin(), values.end(), now) == values.end()) {
        values.push_back(now);
        std::sort(values.begin(), values.end());
    }
    std::vector<MenuItem> items;
    for (const int v : values) {
        std::string text = label(v);
        if (v == usual) {
            text += " (as usual)";
        }
        items.push_back(radio(std::move(text), command, v, v == now));
    }
    return items;
}

// Numbers depth first in menu order, a submenu before its own items; next carries on across
// submenus, so ids are unique in the whole tree. Separators keep id 0.
void number(std::vector<MenuItem>& menu, int& next) {
    for (MenuItem& item : menu) {
        if (item.kind != Kind::separator) {
            item.id = next++;
        }
        number(item.items, next);
    }
}

}  // namespace

std::vector<MenuItem> form1Menu(const MenuState& state) {
    const GameSettings& s = state.settings;
    const GameSettings usual;
    std::vector<MenuItem> menu;
    menu.push_back(submenu("&Music plays", musicSteps(s)));
    menu.push_back(submenu("&Countdown", steps({3, 5, 9, 15, 20, 30}, s.countdownFrom,
                                               MenuCommand::countdown, usual.countdownFrom,
                                               [](int v) { return "From " + std::to_string(v); })));
    menu.push_back(submenu("&First music",
                           steps({0, 5, 10, 15, 30, 60, 120}, s.firstMusicDelay, MenuCommand::delay,
                                 usual.firstMusicDelay, [](int v) {
                                     return v == 0 ? std::string("At once") : "After " + seconds(v);
                                 })));
    menu.push_back(check("&Wait for me after each countdown", MenuCommand::waitAfterCountdown,
                         s.waitAfterCountdown));
    menu.push_back(separator());
    menu.push_back(check("A &task at each stop", MenuCommand::tasks, s.tasks));
    menu.push_back(action("&Load tasks\xE2\x80\xA6", MenuCommand::loadTasks));
    if (state.ownTasks) {
        menu.push_back(action("The program's own tas&ks", MenuCommand::builtInTasks));
    }
    menu.push_back(separator());
    menu.push_back(check("&Room view", MenuCommand::roomView, state.roomView));
    if (state.remoteOffered) {
        menu.push_back(check("&Phone as the remote", MenuCommand::remote, state.remoteOn));
    }
    menu.push_back(action("&Help", MenuCommand::help));
    menu.push_back(action("&About Seatrush " + state.version, MenuCommand::about));
    menu.push_back(separator());
    menu.push_back(action("E&xit", MenuCommand::exit));
    // Ids start at 1, since findMenuItem takes 0 and below as a menu closed without a choice.
    int next = 1;
    number(menu, next);
    return menu;
}

std::string helpMessage() {
    return "Start the music with Start (or Space, Page Down). It stops by itself when nobody "
           "expects it; then the countdown runs while everyone finds a seat.\n\n"
           "Keys: Space or Enter start and stop; Page Down (or H) holds the countdown and goes "
           "on; Page Up stops; B, \".\" or F11 show the room view for a television, Escape "
           "leaves it; F1 shows the playing instructions; the Menu key or Shift+F10 opens this "
           "menu.\n\n"
           "The settings last until the program ends. A task file is a UTF-8 text file, one "
           "task a line; blank lines and lines starting with # are skipped.";
}

// Searches depth first in the same order as number. Submenus and separators are never returned, as
// they carry no command of their own.
const MenuItem* findMenuItem(const std::vector<MenuItem>& menu, int id) {
    if (id <= 0) {
        return nullptr;  // closed without a choice
    }
    for (const MenuItem& item : menu) {
        if (item.id == id && item.kind != Kind::submenu && item.kind != Kind::separator) {
            return &item;
        }
        if (const MenuItem* inner = findMenuItem(item.items, id)) {
            return inner;
        }
    }
    return nullptr;
}

// s arrives by value, so the caller's settings are left untouched; the result goes through clamped
// before it is returned.
GameSettings settingsAfter(const MenuItem& item, GameSettings s) {
    switch (item.command) {
        case MenuCommand::music:
            s.musicShortest = item.value / 1000;
            s.musicLongest = item.value % 1000;
            break;
        case MenuCommand::countdown:
            s.countdownFrom = item.value;
            break;
        case MenuCommand::delay:
            s.firstMusicDelay = item.value;
            break;
        // item.checked holds the state when the menu was built, so choosing the item flips it: a
        // checked item turns the setting off.
        case MenuCommand::waitAfterCountdown:
            s.waitAfterCountdown = !item.checked;
            break;
        case MenuCommand::tasks:
            s.tasks = !item.checked;
            break;
        // Commands that set nothing, such as roomView, loadTasks, help or exit, leave s as it came
        // before clamped.
        default:
            break;
    }
    return clamped(s);
}

}  // namespace seatrush::ui
