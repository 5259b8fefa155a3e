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
    // A game begins (before its first word) and ends (after its last word). A channel that
    // chooses among several players keeps its choice in between and chooses afresh at the next
    // beginning; one that looks its player up on every call has nothing to do here.
    virtual void gameBegins() {}
    virtual void gameEnds() {}
};

// The channel of the platform this build is for.
std::unique_ptr<PlayerChannel> makePlatformChannel();

}  // namespace seatrush
