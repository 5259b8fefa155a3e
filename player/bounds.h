#pragma once
// How long a command may hold the window's thread, on every platform: the window waits on
// these, on its one thread, with ticks of 1000 ms, so a game keeps the same rhythm whatever
// plays its music. Every wait is cut to what is left of the command's bound, so they hold
// against any player.

#include <chrono>

namespace seatrush::player {

struct Bounds {
    using ms = std::chrono::milliseconds;
    // Longest wait for one call to the player. A local player answers within milliseconds; one
    // that has not answered by then is taken as hung and gets nothing more for the rest of the
    // command.
    ms call{150};
    // Longest time one command takes, from its start (the choice of player included) to its
    // end: its calls and the wait for the player to show the effect.
    ms command{400};
    // A game's start, from gameBegins() to the end of its two commands (stop, play), the choice
    // included: inside one tick.
    ms start{900};
    // Pause between two reads of the player's state while waiting for the effect.
    ms poll{5};
};

}  // namespace seatrush::player
