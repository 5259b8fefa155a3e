#pragma once
// What each of the game's commands means to a player, written once for every transport that
// offers the calls of player_calls.h. The commands keep their promise, not their namesakes:
// - stop: the music halts at the top of its track: the status first; Pause unless it is paused
//   or stopped already; back to the top where the player allows it; then wait until it no
//   longer plays. No transport's own Stop is ever sent: players keep it too differently (one
//   empties its playlist or quits, one leaves the bus, browsers end their session).
// - play: Play, then wait until the player shows Playing; once more, unanswered, when it still
//   shows otherwise at the end (a command can be lost right after another). The play that
//   starts a game's music from the top reads the position back, and rewinds once more when the
//   track stands further in (a player can answer a rewind and not carry it out).
// - pause within a game: what the game means (MusicIntent), asked of the status first, so that
//   a paused player gets no Pause and a playing one no Play (Play restarts the track on some
//   players). Outside a game it toggles by the status and never starts a stopped player.
// - next, previous: the player's own; volume up, volume down: one step, kept within 0..100 %,
//   where the transport has a volume.
// Every call is bounded by the command's end. A player that lets a whole call bound pass
// without an answer, or leaves, gets nothing more for the rest of the command.

#include "bounds.h"
#include "intent.h"
#include "player.h"
#include "player_calls.h"

namespace seatrush::player {

class CommandRun {
  public:
    CommandRun(PlayerCalls& calls, Timing& timing, const Bounds& bounds, Clock::time_point ends)
        : calls_(calls), timing_(timing), bounds_(bounds), ends_(ends) {}

    // Carries one command out. `intent` has followed the command already. A player that has
    // just replaced the game's one that went away (`replacement`) is first brought to what the
    // game means, playing in a stretch and paused in a pause, so that it is never started from
    // the top in the middle of a stretch.
    Outcome carryOut(Command command, const MusicIntent& intent, bool replacement = false);

    // The player left during the command: the game's next command goes to another.
    [[nodiscard]] bool gone() const { return gone_; }

  private:
    Outcome halt();
    Outcome play(Clock::time_point until);
    Outcome confirmTheTop();
    Outcome pauseMusic(Clock::time_point until);
    Outcome follow(const MusicIntent& intent);
    Outcome toggle();
    Outcome stepVolume(double delta);

    // One call, given the time until `until` (cut to the command's end): nothing once the
    // player is hung or gone.
    template <class Call>
    Outcome call(Clock::time_point until, Call&& make);
    Reading<Status> status(Clock::time_point until);
    // Reads the status until it `shows` what the command meant, for the rest of the command (a
    // reply may come before the player has acted); `again` is sent once more when it still
    // shows otherwise at the end.
    template <class Shows>
    Outcome confirm(Shows shows, void (PlayerCalls::*again)());
    Clock::time_point oneCall();
    Clock::time_point aQuestion();

    PlayerCalls& calls_;
    Timing& timing_;
    const Bounds& bounds_;
    const Clock::time_point ends_;
    bool hung_ = false;
    bool gone_ = false;
};

}  // namespace seatrush::player
