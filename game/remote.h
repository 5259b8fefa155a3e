#pragma once
// The player remote: a command word becomes one of the player's commands.

#include <array>
#include <optional>
#include <string_view>

#include "player.h"

namespace seatrush {

struct PlayerWord {
    std::string_view word;
    player::Command command;
};

// In the order in which words are compared.
inline constexpr std::array<PlayerWord, 7> kPlayerWords{{
    {"next", player::Command::next},
    {"prev", player::Command::previous},
    {"pause", player::Command::pause},
    {"play", player::Command::play},
    {"stop", player::Command::stop},
    {"volup", player::Command::volumeUp},
    {"voldown", player::Command::volumeDown},
}};

// The command a word names, compared whole and byte for byte (case counts, nothing is
// trimmed); none for any other text.
std::optional<player::Command> commandFor(std::string_view word);

// The word that names a command: the table read the other way.
constexpr std::string_view wordFor(player::Command command) {
    for (const PlayerWord& w : kPlayerWords) {
        if (w.command == command) {
            return w.word;
        }
    }
    return {};
}

class PlayerRemote {
  public:
    // `player` must outlive the remote.
    explicit PlayerRemote(player::Player& player) : player_(player) {}
    // Has the player perform the word's command; an unknown word (other case, blanks, empty)
    // reaches no player at all.
    void controlwinamp(std::string_view word);
    // Where a game begins and ends, told to the player, which may hold its choice in between.
    void gameBegins() { player_.gameBegins(); }
    void gameEnds() { player_.gameEnds(); }

  private:
    player::Player& player_;
};

}  // namespace seatrush
