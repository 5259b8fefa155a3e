#pragma once
// The game's promise to a player as one table of cases: where in a game a command comes, what
// the player was doing, and what it must be doing after. The same table runs against the
// recording fake (tests/player/command_rules_test.cpp, where the calls are checked too) and
// against each real transport (a real Audacious over MPRIS, the media sessions' stand-in under
// Wine), where the player's own report is the judge. Plain C++: no toolkit.

#include <string>
#include <vector>

#include "intent.h"
#include "outcome.h"
#include "player.h"

namespace seatrush::testsupport {

using player::Command;
using player::Status;

// Where the command comes: outside a game, in a game's start (its stop given, its play not
// yet), in a game's stretch (the music meant to play), or in its countdown (the music meant to
// be paused).
enum class InGame { no, starting, stretch, countdown };

// Where the track stands after the command: at its top, or where it stood before.
enum class Track { top, kept };

// Where the track stands before the command: well into it (most cases), or at its top.
enum class From { wellIn, top };

struct CommandCase {
    const char* what;
    InGame game;
    Status before;
    Command command;
    Status after;
    Track track;
    // What a player that obeys at once is asked, in order (status and position reads aside).
    std::vector<std::string> calls;
    From from = From::wellIn;
};

inline const std::vector<CommandCase> kCommandCases = {
    {"the game's end: halted at the top of the track",
     InGame::stretch,
     Status::playing,
     Command::stop,
     Status::paused,
     Track::top,
     {"pause", "rewind"}},
    {"Stop in the countdown: no pause needed, back to the top",
     InGame::countdown,
     Status::paused,
     Command::stop,
     Status::paused,
     Track::top,
     {"rewind"}},
    {"a start from a playing player: halted at the top",
     InGame::no,
     Status::playing,
     Command::stop,
     Status::paused,
     Track::top,
     {"pause", "rewind"}},
    {"a start from a paused player: only back to the top",
     InGame::no,
     Status::paused,
     Command::stop,
     Status::paused,
     Track::top,
     {"rewind"}},
    {"a start's play, the track at its top: it plays, and nothing more is sent",
     InGame::starting,
     Status::paused,
     Command::play,
     Status::playing,
     Track::top,
     {"play"},
     From::top},
    {"a start's play, the track still well in (its rewind went unheeded): rewound once more",
     InGame::starting,
     Status::paused,
     Command::play,
     Status::playing,
     Track::top,
     {"play", "rewind"}},
    {"play from paused: plays on",
     InGame::no,
     Status::paused,
     Command::play,
     Status::playing,
     Track::kept,
     {"play"}},
    {"a stretch ends: paused where it is",
     InGame::stretch,
     Status::playing,
     Command::pause,
     Status::paused,
     Track::kept,
     {"pause"}},
    {"a stretch ends on a player paused by hand: nothing sent",
     InGame::stretch,
     Status::paused,
     Command::pause,
     Status::paused,
     Track::kept,
     {}},
    {"a countdown ends: plays on from where it is",
     InGame::countdown,
     Status::paused,
     Command::pause,
     Status::playing,
     Track::kept,
     {"play"}},
    {"a countdown ends on a player played by hand: nothing sent",
     InGame::countdown,
     Status::playing,
     Command::pause,
     Status::playing,
     Track::kept,
     {}},
    {"pause outside a game: pauses a playing player",
     InGame::no,
     Status::playing,
     Command::pause,
     Status::paused,
     Track::kept,
     {"pause"}},
    {"pause outside a game: resumes a paused one",
     InGame::no,
     Status::paused,
     Command::pause,
     Status::playing,
     Track::kept,
     {"play"}},
    {"pause outside a game never starts a stopped player",
     InGame::no,
     Status::stopped,
     Command::pause,
     Status::stopped,
     Track::top,
     {}},
};

// The commands a game has given before the case's own: its start (or only its stop), and the
// stretch's pause for the countdown. `perform` is called with each.
template <class Perform>
void enter(InGame game, Perform&& perform) {
    if (game == InGame::no) {
        return;
    }
    perform(Command::stop);
    if (game == InGame::starting) {
        return;
    }
    perform(Command::play);
    if (game == InGame::countdown) {
        perform(Command::pause);
    }
}

// The game's intent for a case, the case's command followed.
inline player::MusicIntent intentFor(InGame game, Command command) {
    player::MusicIntent intent;
    if (game != InGame::no) {
        intent.gameBegins();
        enter(game, [&](Command c) { intent.follow(c); });
    }
    intent.follow(command);
    return intent;
}

}  // namespace seatrush::testsupport
