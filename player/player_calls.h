#pragma once
// The calls to one player that the command rules (command_rules.h) are made of, one
// implementation per transport: an MPRIS player, a media session, the tests' recording fake.
// Each call asks the player once and waits for its answer until `until` at the most; it keeps
// no bound of its own beyond that and never asks twice. Which time each call gets, and when a
// player gets nothing more, is the rules' to decide.

#include <chrono>
#include <optional>

#include "outcome.h"
#include "timing.h"

namespace seatrush::player {

class PlayerCalls {
  public:
    virtual ~PlayerCalls() = default;

    virtual Reading<Status> status(Clock::time_point until) = 0;
    // Where the track stands, from its top, as the player reports it.
    virtual Reading<std::chrono::microseconds> position(Clock::time_point until) = 0;
    virtual Outcome play(Clock::time_point until) = 0;
    virtual Outcome pause(Clock::time_point until) = 0;
    // The track back to its top, where the player allows it (refused where it does not).
    virtual Outcome rewind(Clock::time_point until) = 0;
    virtual Outcome next(Clock::time_point until) = 0;
    virtual Outcome previous(Clock::time_point until) = 0;
    // Play or Pause sent once more with no wait for its answer: the command's time is up.
    virtual void sendPlay() = 0;
    virtual void sendPause() = 0;

    // The volume as a fraction (1.0 is 100 %), where the transport has one.
    virtual Reading<double> volume(Clock::time_point /*until*/) { return {Outcome::refused, {}}; }
    virtual Outcome setVolume(double /*volume*/, Clock::time_point /*until*/) {
        return Outcome::refused;
    }
};

}  // namespace seatrush::player
