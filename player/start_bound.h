#pragma once
// A game's start as the players time it: its two commands ("stop", "play") share the start's
// bound, the choice of the player included; every later command has a whole command's bound
// however soon it comes, so that a Stop clicked just after Start still gets its time to halt
// the music. A start's command that comes once the bound is over (the first music after a
// wait) is a moment of its own and has a whole command's bound too.

#include <algorithm>
#include <chrono>

#include "bounds.h"

namespace seatrush::player {

class StartBound {
  public:
    using Clock = std::chrono::steady_clock;

    void gameBegins(Clock::time_point now, Bounds::ms start) {
        ends_ = now + start;
        commandsLeft_ = 2;
    }
    void gameEnds() { commandsLeft_ = 0; }

    // When a command begun at now must be done, at the latest.
    Clock::time_point commandEnds(Clock::time_point now, Bounds::ms command) {
        const Clock::time_point ends = now + command;
        if (commandsLeft_ == 0 || now >= ends_) {
            commandsLeft_ = 0;
            return ends;
        }
        --commandsLeft_;
        return std::min(ends, ends_);
    }

  private:
    Clock::time_point ends_{};
    int commandsLeft_ = 0;
};

}  // namespace seatrush::player
