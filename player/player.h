#pragma once
// The seam between the game and the user's media player, in the game's own words. One
// implementation per platform, chosen by the build (makePlatformPlayer); each keeps a
// command's promise with whatever its players honour:
// - stop: the music halts, and the next play starts the track from its top;
// - play: the music plays;
// - pause: within a game, the music goes from playing to paused or back as the game means it
//   (MusicIntent); outside a game, it toggles;
// - next, previous: the track changes; volume up, volume down: the volume moves one step.
// Every call is bounded: it returns once the player shows the command's effect, or when the
// command's time is up. None reports anything: with no player there, a command goes nowhere.

#include <cstdint>
#include <memory>
#include <string_view>

namespace seatrush::player {

enum class Command : std::uint8_t { next, previous, pause, play, stop, volumeUp, volumeDown };

// A command's name in the debug log.
constexpr std::string_view nameOf(Command c) {
    switch (c) {
        case Command::next:
            return "next";
        case Command::previous:
            return "previous";
        case Command::pause:
            return "pause";
        case Command::play:
            return "play";
        case Command::stop:
            return "stop";
        case Command::volumeUp:
            return "volume up";
        case Command::volumeDown:
            return "volume down";
    }
    return "?";
}

class Player {
  public:
    virtual ~Player() = default;
    // A game begins (before its first command) and ends (after its last). A player that
    // chooses among several holds its choice in between and chooses afresh at the next
    // beginning.
    virtual void gameBegins() {}
    virtual void gameEnds() {}
    virtual void perform(Command command) = 0;
};

// The player of the platform this build is for.
std::unique_ptr<Player> makePlatformPlayer();

}  // namespace seatrush::player
