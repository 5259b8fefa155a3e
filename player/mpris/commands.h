#pragma once
// What each of the game's commands means to an MPRIS player, on the window's thread. The
// commands keep their promise, not their MPRIS namesakes:
// - stop halts the music and makes the next play start the track from its top: Pause, then
//   SetPosition(track, 0) where the player can seek and names its track. MPRIS Stop is never
//   sent: players keep it too differently (one empties its playlist or quits, one leaves the
//   bus, one ignores every later call, one loses a Play sent right after it).
// - play sends Play and waits until the player shows Playing, sending it once more if the
//   player shows otherwise at the end.
// - pause within a game sends what the game means (MusicIntent); the player's status only saves
//   a Play it does not need. Outside a game it toggles by the status and never starts a
//   stopped player.
// - next, previous: the player's own; volume up, volume down: one step, kept within 0..100 %.

#include "bounds.h"
#include "intent.h"
#include "player.h"
#include "player_calls.h"

namespace seatrush::player::mpris {

// Carries one command out through `calls`, whose word bounds it. `intent` has followed the
// command already.
void carryOut(Command command, PlayerCalls& calls, const MusicIntent& intent, const Bounds& bounds);

}  // namespace seatrush::player::mpris
