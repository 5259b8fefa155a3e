#pragma once
// What each word of the game does to a media session, keeping the promises the Linux channel
// keeps with what a session offers:
// - stop: pause, back to the track's start when the session allows seeking, and wait until it
//   no longer plays (never the session's own Stop: browsers end their session on it);
// - play: play, and wait until the session's status says Playing; one more play when it never
//   does;
// - pause: within a game, what the game means (MusicIntent); outside one, by the status;
// - next, previous: skip; volume up, volume down: nothing (sessions have no volume).
// One Word is one word: it ends by its time, and a session operation that does not complete in
// time leaves the session alone for the rest of the word.

#include "bounds.h"
#include "intent.h"
#include "session.h"

namespace seatrush::player::smtc {

class Word {
  public:
    Word(SessionCalls& session, Timing& timing, const Bounds& bounds, Clock::time_point ends)
        : session_(session), timing_(timing), bounds_(bounds), ends_(ends) {}

    // `intent` has already followed `command`.
    void perform(Command command, const MusicIntent& intent);

    // The session has closed, or its app has ended: it is no longer the music.
    [[nodiscard]] bool sessionGone() const { return gone_; }

  private:
    using Operation = Outcome (SessionCalls::*)(Clock::time_point);

    void stop();
    void play();
    void pauseMusic();
    void toggle();

    std::optional<Status> status();
    Outcome call(Operation operation, Clock::time_point until);
    // Sent without waiting for it: the word's time is up.
    void fire(Operation operation);
    // Waits until the session's status shows what `shows` wants, or the word's end; when it
    // showed otherwise to the end, `again` is sent once more.
    template <class Shows>
    void confirm(Shows shows, Operation again);
    Clock::time_point oneCall();

    SessionCalls& session_;
    Timing& timing_;
    const Bounds& bounds_;
    const Clock::time_point ends_;
    bool hung_ = false;
    bool gone_ = false;
};

}  // namespace seatrush::player::smtc
