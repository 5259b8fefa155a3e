#pragma once
// The player remote: a command word becomes the player's published command ids.

#include <array>
#include <cstdint>
#include <string_view>

#include "channel.h"

namespace seatrush {

// The player's published command numbers for its transport buttons and volume keys.
namespace command_id {
inline constexpr std::uint16_t next = 40048;
inline constexpr std::uint16_t prev = 40044;
inline constexpr std::uint16_t pause = 40046;
inline constexpr std::uint16_t play = 40045;
inline constexpr std::uint16_t stop = 40047;
inline constexpr std::uint16_t volup = 40058;
inline constexpr std::uint16_t voldown = 40059;
}  // namespace command_id

struct PlayerCommand {
    std::string_view word;
    std::uint16_t id;
    int messages;
};

// In the order in which words are compared.
inline constexpr std::array<PlayerCommand, 7> kPlayerCommands{{
    {"next", command_id::next, 1},
    {"prev", command_id::prev, 1},
    {"pause", command_id::pause, 1},
    {"play", command_id::play, 1},
    {"stop", command_id::stop, 1},
    {"volup", command_id::volup, 3},
    {"voldown", command_id::voldown, 3},
}};

class PlayerRemote {
  public:
    explicit PlayerRemote(PlayerChannel& channel) : channel_(channel) {}
    // Sends the word's command; an unknown word (other case, blanks, empty) sends nothing.
    void controlwinamp(std::string_view word);
    // Where a game begins and ends, passed on to the channel (see PlayerChannel).
    void gameBegins() { channel_.gameBegins(); }
    void gameEnds() { channel_.gameEnds(); }

  private:
    PlayerChannel& channel_;
};

}  // namespace seatrush
