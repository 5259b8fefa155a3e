#pragma once
// The game as a phone sees it: what the window published last, and its JSON form.

#include <cstdint>
#include <string>
#include <vector>

#include "command.h"
#include "controller.h"
#include "settings.h"

namespace seatrush::remote {

struct Snapshot {
    Phase phase = Phase::idle;
    bool held = false;
    // The countdown's figure as the window shows it; 0 while none shows.
    int digit = 0;
    // While the game waits for its first music: the seconds left.
    int wait = 0;
    int phones = 0;
    // Counts the window's publications; set by the hub.
    std::uint64_t version = 0;
    // The host's settings; a phone shows and changes the music's range, the countdown and the
    // first music's delay.
    GameSettings settings;

    // The same state, whatever the version.
    [[nodiscard]] bool sameState(const Snapshot& other) const {
        return phase == other.phase && held == other.held && digit == other.digit &&
               wait == other.wait && phones == other.phones && settings == other.settings;
    }
};

// The commands that do something now, in the order the page shows their buttons; the same as
// the keys: Start with no game, Stop in a game, Hold in a running countdown, Go on in a held one.
std::vector<Command> commandsThatApply(const Snapshot& snapshot);

// {"version":N,"phase":"idle|playing|paused|waiting","held":B,"digit":N,"wait":N,"phones":N,
//  "settings":{"music":[MIN,MAX],"countdown":N,"delay":S},"can":["start",...]}
std::string toJson(const Snapshot& snapshot);

}  // namespace seatrush::remote
