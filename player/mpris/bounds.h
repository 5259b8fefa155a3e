#pragma once
// How long the MPRIS player's words may take. The window waits on these, on its one thread,
// with ticks of 1000 ms. Every wait is cut to what is left of the word's bound, so they hold
// against any player and any bus.

#include <chrono>

namespace seatrush::player::mpris {

struct Bounds {
    using ms = std::chrono::milliseconds;
    // Longest wait for any one D-Bus reply. A local player answers in well under a
    // millisecond; one that has not answered by then is taken as hung and gets nothing more
    // for the rest of the word.
    ms call{150};
    // Longest time one word takes, from its start (the choice of player included) to its end:
    // its calls and the wait for the player to show the effect.
    ms command{400};
    // A game's start, from gameBegins() to the end of its two words ("stop", "play"), choice
    // included: inside one tick.
    ms start{900};
    // Pause between two reads of the player's state while waiting for the effect.
    ms poll{5};
    // One volume word moves the volume by this much (1.0 is 100 %).
    double volumeStep = 0.15;
    // Players round a volume to their own steps (whole percents, floats): this near counts as
    // there.
    double volumeTolerance = 0.025;
};

}  // namespace seatrush::player::mpris
