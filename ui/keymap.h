#pragma once
// The party keys: which of the game's inputs a key stands for in each state of the game. A
// remote's Page Down and Page Up (or Right and Left), Space and Enter, H for the hold, B, "."
// and F11 for the room view, Escape to leave it (else to close the phone's pairing code), F1
// for the help, R for the phone remote.

#include "controller.h"
#include "form.h"

namespace seatrush::ui {

enum class KeyAction {
    none,
    start,
    stop,
    hold,
    goOn,
    toggleRoomView,
    leaveRoomView,
    closePairing,
    help,
    menu,
    toggleRemote
};

struct KeyContext {
    Phase phase = Phase::idle;
    bool held = false;
    bool roomView = false;
};

KeyAction keyAction(Key key, const KeyContext& now);

}  // namespace seatrush::ui
