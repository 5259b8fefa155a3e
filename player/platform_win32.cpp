// The player on Windows: the "Winamp v1.x" window.

#include <memory>

#include "player.h"
#include "winamp_player.h"

namespace seatrush::player {

std::unique_ptr<Player> makePlatformPlayer() {
    return std::make_unique<winamp::WinampPlayer>();
}

}  // namespace seatrush::player
