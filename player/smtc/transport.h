#pragma once
// The media-session transport, as the window's thread sees it: it chooses the music among the
// sessions (given what the "Winamp v1.x" window said) and performs words on the session chosen.
// All calls run on the worker thread (worker.cpp); here the window's thread only hands them
// over and waits, never past the time it gives.

#include <memory>
#include <thread>

#include "bounds.h"
#include "handoff.h"
#include "outcome.h"

namespace seatrush::player::smtc {

class SessionTransport {
  public:
    explicit SessionTransport(Bounds bounds = {});
    ~SessionTransport();
    SessionTransport(const SessionTransport&) = delete;
    SessionTransport& operator=(const SessionTransport&) = delete;

    // Starts the worker, which asks for the session manager. Made once the window has been
    // painted (or by the first choice, if that comes first): loading WinRT would take from what
    // the first paint waits for.
    void start();

    // The music, by the order of choice.h; a session chosen is held until release() or the
    // next choice. When the sessions do not answer by `until`, they count as none.
    Choice choose(WinampAnswer winamp, Clock::time_point until);
    // One command to the held session, done or given up by `until` (gone: none is held, or it
    // went during the command and is let go).
    Outcome perform(Command command, const MusicIntent& intent, bool joins,
                    Clock::time_point until);
    // Lets the held session go and asks for a fresh manager for the next game.
    void release();

  private:
    std::uint64_t post(Request request);
    // Waits until the worker has answered `serial`, or `until`. A worker still on an earlier
    // request whose time was up long ago is stuck in a call: waiting for it would only cost
    // every word its bound, so it is not waited for at all.
    bool wait(std::uint64_t serial, Clock::time_point until);

    Bounds bounds_;
    std::shared_ptr<Handoff> handoff_ = std::make_shared<Handoff>();
    std::uint64_t serial_ = 0;
    bool started_ = false;
    std::thread worker_;
};

}  // namespace seatrush::player::smtc
