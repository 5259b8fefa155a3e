#pragma once
// The player behind a "Winamp v1.x" window: looked up afresh for every command, so a player
// started mid-game is reached from its next command on, and no window is remembered.

#include "player.h"
#include "winamp_window.h"

namespace seatrush::player::winamp {

class WinampPlayer final : public Player {
  public:
    void perform(Command command) override { WinampWindow::find().perform(command); }
};

}  // namespace seatrush::player::winamp
