#pragma once
// What the music is at a game's start, from what runs on the desktop: a pure function, so that
// its order is tested on its own (tests/smtc).
//
// 1. a "Winamp v1.x" window that says it is playing;
// 2. otherwise a playing media session;
// 3. otherwise a "Winamp v1.x" window whatever it says (one that does not know the question
//    answers 0);
// 4. otherwise a paused session, else the system's current session;
// 5. otherwise nothing.
// Among sessions of one rank the system's current one comes first, then the first listed.
// An idle player in the tray must not win over the one the room hears.

#include <cstddef>
#include <optional>
#include <span>

#include "session.h"

namespace seatrush::player::smtc {

enum class WinampAnswer {
    absent,      // no "Winamp v1.x" window
    playing,     // its status query answered 1
    notPlaying,  // it answered something else
    unanswered,  // it did not answer within the bound: there, but as a player that is not
                 // playing, and its command for this word is not sent (it would only wait again)
};

struct SessionSeen {
    std::optional<Status> status;  // nothing when it could not be read
    bool current = false;          // the system's current session
};

struct Choice {
    enum class Kind { nothing, winamp, session };
    Kind kind = Kind::nothing;
    std::size_t session = 0;  // index into the sessions, for Kind::session

    friend bool operator==(const Choice&, const Choice&) = default;
};

Choice chooseMusic(WinampAnswer winamp, std::span<const SessionSeen> sessions);

}  // namespace seatrush::player::smtc
