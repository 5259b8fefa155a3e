// The player on Linux: an MPRIS2 player on the session bus.

#include <memory>

#include "mpris_player.h"
#include "player.h"

namespace seatrush::player {

std::unique_ptr<Player> makePlatformPlayer() {
    return mpris::MprisPlayer::onSessionBus();
}

}  // namespace seatrush::player
