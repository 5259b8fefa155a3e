/*
 * Maps a key to an action with one switch. The mapping depends on whether any game phase other
 * than idle is under way, on the hold, and on the room view. When idle, Page Down and Right start
 * a game, while Page Up, Left and an unheld H do nothing.
 */
#include "keymap.h"

namespace seatrush::ui {

namespace {

// Page Down and H: the hold during a countdown, going on while held.
KeyAction holdOrGoOn(const KeyContext& now) {
    if (now.held) {
        return KeyAction::goOn;
    }
    // Holding is offered only in a pause; in any other running phase the key does nothing.
    return now.phase == Phase::paused ? KeyAction::hold : KeyAction::none;
}

}  // namespace

KeyAction keyAction(Key key, const KeyContext& now) {
    const bool game = now.phase != Phase::idle;
    switch (key) {
        case Key::space:
        case Key::enter:
            // Example: Space while paused gives stop, and while idle gives start.
            return game ? KeyAction::stop : KeyAction::start;
        case Key::pageDown:
        case Key::right:
            return game ? holdOrGoOn(now) : KeyAction::start;
        case Key::pageUp:
        case Key::left:
            return game ? KeyAction::stop : KeyAction::none;
        case Key::h:
            return holdOrGoOn(now);
        case Key::b:
        case Key::period:
        case Key::f11:
            return KeyAction::toggleRoomView;
        case Key::escape:
            // Escape's meaning depends only on the room view, never on the phase.
            return now.roomView ? KeyAction::leaveRoomView : KeyAction::closePairing;
        case Key::f1:
            return KeyAction::help;
        case Key::menu:
            return KeyAction::menu;
        case Key::r:
            return KeyAction::toggleRemote;
    }
    // Reached only for a Key value that no case lists.
    return KeyAction::none;
}

}  // namespace seatrush::ui
