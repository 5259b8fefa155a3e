#pragma once
// Where the window's thread and the transport's worker meet: requests go in a queue, in
// order; each has a serial, and the window's thread waits (bounded) until the worker has
// answered that serial. A request the window stopped waiting for is still done in turn, unless
// its time is up by then. Guarded by `mutex`; `changed` is signalled on every change.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

#include "choice.h"
#include "intent.h"
#include "outcome.h"
#include "session.h"

namespace seatrush::player::smtc {

struct Request {
    enum class Kind {
        manager,  // ask for the session manager, without waiting for it
        renew,    // ask for a fresh one at the next choice
        choose,   // choose the music (given what the "Winamp v1.x" window said); hold a session
        word,     // one word to the held session
        release,  // let the held session go
    };
    Kind kind = Kind::manager;
    std::uint64_t serial = 0;
    Clock::time_point until{};                   // choose, word: when the worker must have answered
    WinampAnswer winamp = WinampAnswer::absent;  // choose
    Command command = Command::stop;             // word
    MusicIntent intent{};                        // word: already followed the command
    bool joins = false;  // word: the session joins a game under way (game_hold.h)
};

struct Handoff {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Request> requests;
    bool quit = false;   // the worker ends once it sees it
    bool ended = false;  // the worker has ended

    // The request the worker runs now (0 for none), and when its time is up (none for the
    // untimed kinds).
    std::uint64_t running = 0;
    Clock::time_point runningUntil{};
    std::uint64_t answered = 0;  // the last serial done
    Choice choice;               // the answer to the choose of serial `chosen`
    std::uint64_t chosen = 0;
    Outcome outcome = Outcome::timedOut;  // how the word of serial `performed` went
    std::uint64_t performed = 0;
};

}  // namespace seatrush::player::smtc
