#pragma once
// The game as a phone sees it: what the window published last, and its JSON form.

#include <cstdint>
#include <string>
#include <vector>

#include "command.h"

namespace seatrush::remote {

struct Snapshot {
    // The game's phase: 0 no game, 1 music playing, 2 countdown.
    std::int32_t phase = 0;
    bool held = false;
    // The countdown's figure as the window shows it; 0 while none shows.
    int digit = 0;
    int phones = 0;
    // Counts the window's publications; set by the hub.
    std::uint64_t version = 0;

    // The same state, whatever the version.
    [[nodiscard]] bool sameState(const Snapshot& other) const {
        return phase == other.phase && held == other.held && digit == other.digit &&
               phones == other.phones;
    }
};

// The commands that do something now, in the order the page shows their buttons; the same as
// the keys: Start with no game, Stop in a game, Hold in a running countdown, Go on in a held one.
std::vector<Command> commandsThatApply(const Snapshot& snapshot);

// {"version":N,"phase":"idle|playing|paused","held":B,"digit":N,"phones":N,"can":["start",...]}
std::string toJson(const Snapshot& snapshot);

}  // namespace seatrush::remote
