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
    // A track no further in than this stands at its top: where a start's play is read back,
    // a moment after the player began (players report their position in steps of up to 1 s).
    ms top{1000};
    // Longest wait for one message to a "Winamp v1.x" window. A healthy player handles a
    // WM_COMMAND in well under a millisecond (a "play" that opens a file and the sound device
    // takes tens of milliseconds), so this leaves it ample room on a busy machine, yet a player
    // that has stopped answering holds a game handler for at most a quarter of a tick, and Start
    // (two commands) half a second at worst.
    ms winampMessage{250};
    // One volume command moves the volume by this much (1.0 is 100 %), where the transport has
    // a volume of its own.
    double volumeStep = 0.15;
    // Players round a volume to their own steps (whole percents, floats): this near counts as
    // there.
    double volumeTolerance = 0.025;
};

}  // namespace seatrush::player
