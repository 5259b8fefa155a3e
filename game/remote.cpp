#include "remote.h"

namespace seatrush {

void PlayerRemote::controlwinamp(std::string_view word) {
    // Afresh on every call and whatever the word: a player started mid-game is found.
    channel_.lookUp();
    for (const PlayerCommand& cmd : kPlayerCommands) {
        if (word != cmd.word) {  // whole, byte for byte, case counts
            continue;
        }
        for (int i = 0; i < cmd.messages; ++i) {
            channel_.deliver(cmd.id);
        }
    }
}

}  // namespace seatrush
