/*
 * Maps a command word to a player command through the word table, and hands a match to the player.
 */
#include "remote.h"

namespace seatrush {

std::optional<player::Command> commandFor(std::string_view word) {
    std::optional<player::Command> found;
    for (const PlayerWord& entry : kPlayerWords) {
        if (word == entry.word) {  // whole, byte for byte, case counts
            // The scan does not stop at a match, so a word listed twice would give its last entry.
            found = entry.command;
        }
    }
    return found;
}

void PlayerRemote::controlwinamp(std::string_view word) {
    if (const std::optional<player::Command> command = commandFor(word)) {
        player_.perform(*command);
    }
}

}  // namespace seatrush
