/*
 * Carries out one game command on a media session, all within a single deadline, ends_. perform
 * picks stop, play, pauseMusic or toggle. Every session operation goes through call(), which clips
 * its time to ends_ and records whether the session hung or went away; status() records a closed
 * status the same way. Once hung_ or gone_ is set, status reads give nothing and calls return hung
 * without touching the session. A play or pause is then followed by confirm(), which polls the
 * status until it shows the wanted state or the deadline is too near.
 */
#include "words.h"

#include <algorithm>

namespace seatrush::player::smtc {

namespace {

// An unreadable status (nullopt) equals neither value, so it is not quiet and a pause is still
// tried.
bool isQuiet(std::optional<Status> s) {
    return s == Status::paused || s == Status::stopped;
}

}  // namespace

void Word::perform(Command command, const MusicIntent& intent) {
    switch (command) {
        case Command::stop:
            stop();
            break;
        case Command::play:
            play();
            break;
        case Command::pause:
            // Outside a game the status decides; inside one, the intent, which already reflects
            // this command, says whether music should play.
            if (!intent.inGame()) {
                toggle();
            } else if (intent.wantsPlaying()) {
                // A play on a playing session is not needed; on some players it restarts the
                // track.
                if (status() != Status::playing) {
                    play();
                }
            } else if (!isQuiet(status())) {
                // Only sent when the status is playing, changing, opened or unreadable.
                pauseMusic();
            }
            break;
        case Command::next:
            // A skip gets the whole word's time and is not confirmed by status.
            call(&SessionCalls::skipNext, ends_);
            break;
        case Command::previous:
            call(&SessionCalls::skipPrevious, ends_);
            break;
        case Command::volumeUp:
        case Command::volumeDown:
            break;  // a session has no volume
    }
}

void Word::stop() {
    const std::optional<Status> now = status();
    // A closed session ends the word at once; sessionGone reports it to the caller.
    if (now == Status::closed) {
        gone_ = true;
        return;
    }
    if (!isQuiet(now)) {
        call(&SessionCalls::pause, ends_);
    }
    // The rewind is bounded by oneCall, so it cannot use up the word. With 500 ms left and a 200
    // ms call bound, it gets 200 ms and leaves 300 ms to confirm the pause.
    if (!hung_ && !gone_ && session_.canSeek()) {
        call(&SessionCalls::rewind, oneCall());
    }
    // If the session still plays near the end, the pause is sent again, not the rewind.
    confirm([](Status s) { return s != Status::playing; }, &SessionCalls::pause);
}

void Word::play() {
    // Confirmation only follows a completed play; any other outcome skips the wait.
    if (call(&SessionCalls::play, ends_) == Outcome::done) {
        confirm([](Status s) { return s == Status::playing; }, &SessionCalls::play);
    }
}

void Word::pauseMusic() {
    if (call(&SessionCalls::pause, ends_) == Outcome::done) {
        confirm([](Status s) { return s != Status::playing; }, &SessionCalls::pause);
    }
}

// Outside a game there is no intent to go by. A stopped session is not started: "pause" never
// starts music that was not on.
void Word::toggle() {
    const std::optional<Status> now = status();
    if (now == Status::playing) {
        pauseMusic();
    } else if (now == Status::paused) {
        play();
    }
}

std::optional<Status> Word::status() {
    // A hung or gone session is not read again, so it costs no more time in this word.
    if (hung_ || gone_) {
        return std::nullopt;
    }
    const std::optional<Status> s = session_.status();
    if (s == Status::closed) {
        gone_ = true;
    }
    return s;
}

Outcome Word::call(Operation operation, Clock::time_point until) {
    // When time is already up, hung is returned without calling the session and without setting
    // hung_.
    if (hung_ || gone_ || timing_.now() >= ends_) {
        return Outcome::hung;
    }
    // Each operation gets the earlier of its own bound and the word's end.
    const Outcome outcome = (session_.*operation)(std::min(until, ends_));
    hung_ = outcome == Outcome::hung;
    gone_ = outcome == Outcome::gone;
    return outcome;
}

void Word::fire(Operation operation) {
    // Passing now as the deadline starts the operation without waiting for it, and its outcome is
    // dropped.
    if (!hung_ && !gone_) {
        (void)(session_.*operation)(timing_.now());
    }
}

template <class Shows>
void Word::confirm(Shows shows, Operation again) {
    for (;;) {
        const std::optional<Status> s = status();
        if (!s) {
            return;  // unreadable, or the session is hung or gone: nothing to go by
        }
        if (shows(*s)) {
            return;
        }
        // Closed satisfies neither predicate; status() has already set gone_.
        if (*s == Status::closed) {
            return;
        }
        // With a 50 ms poll and 30 ms left, another poll would overrun, so the operation is sent
        // once more and the wait ends.
        if (timing_.now() + bounds_.poll >= ends_) {
            fire(again);
            return;
        }
        timing_.sleep(bounds_.poll);
    }
}

Clock::time_point Word::oneCall() {
    // The earlier of one call's bound from now and the word's end.
    return std::min(ends_, timing_.now() + bounds_.call);
}

}  // namespace seatrush::player::smtc
