#pragma once
// The seam between the command table and a platform's way of reaching the media player.
// One implementation per platform (channel_win32.cpp, channel_mpris.cpp), chosen by the build.

#include <cstdint>
#include <memory>

namespace seatrush {

class PlayerChannel {
  public:
    virtual ~PlayerChannel() = default;
    // Looks the player up afresh; later deliver() calls go to what this found (maybe nothing).
    virtual void lookUp() = 0;
    // Delivers one command id to the player found by the last lookUp(), returning once the
    // player has handled it, or after the channel's bound. Reports nothing.
    virtual void deliver(std::uint16_t commandId) = 0;
};

// The channel of the platform this build is for.
std::unique_ptr<PlayerChannel> makePlatformChannel();

}  // namespace seatrush
