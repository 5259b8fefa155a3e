// The command rules, on the thread of their caller (the window's on Linux, the media-session
// worker's on Windows).

#include "command_rules.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "debug_log.h"

namespace seatrush::player {

namespace {

bool isQuiet(const std::optional<Status>& s) {
    return s == Status::paused || s == Status::stopped;
}

}  // namespace

Outcome CommandRun::carryOut(Command command, const MusicIntent& intent, bool replacement) {
    const bool setsTheMusic =
        command == Command::stop || command == Command::play || command == Command::pause;
    if (replacement && intent.inGame() && !setsTheMusic) {
        const Outcome followed = follow(intent);
        if (followed == Outcome::gone || hung_) {
            return followed;
        }
    }
    switch (command) {
        case Command::stop:
            return halt();
        case Command::play: {
            const Outcome played = play(ends_);
            // A replacement joins the game where its own music stands (game_hold.h).
            const bool fromTheTop = intent.startsFromTheTop() && !replacement;
            return fromTheTop && played == Outcome::done ? confirmTheTop() : played;
        }
        case Command::pause:
            return intent.inGame() ? follow(intent) : toggle();
        case Command::next:
            return call(oneCall(), [&](Clock::time_point u) { return calls_.next(u); });
        case Command::previous:
            return call(oneCall(), [&](Clock::time_point u) { return calls_.previous(u); });
        case Command::volumeUp:
            return stepVolume(bounds_.volumeStep);
        case Command::volumeDown:
            return stepVolume(-bounds_.volumeStep);
    }
    return Outcome::refused;
}

// The pause may take the whole command: a busy browser answers its first Pause after the call
// bound, and giving up on it then would leave the music playing.
Outcome CommandRun::halt() {
    const Reading<Status> now = status(aQuestion());
    if (now.outcome == Outcome::gone) {
        return Outcome::gone;
    }
    if (!isQuiet(now.value)) {
        const Outcome paused = call(ends_, [&](Clock::time_point u) { return calls_.pause(u); });
        if (paused == Outcome::gone || hung_) {
            return paused;
        }
    }
    call(oneCall(), [&](Clock::time_point u) { return calls_.rewind(u); });
    return confirm([](Status s) { return s != Status::playing; }, &PlayerCalls::sendPause);
}

Outcome CommandRun::play(Clock::time_point until) {
    const Outcome played = call(until, [&](Clock::time_point u) { return calls_.play(u); });
    if (played != Outcome::done) {
        return played;
    }
    return confirm([](Status s) { return s == Status::playing; }, &PlayerCalls::sendPlay);
}

// A start's rewind can be answered and its effect be late to show, or be lost: a browser busy
// with an earlier seek (the host's own) shows that seek's target with a standing clock while the
// rest waits behind it. The position is read back once the player plays, for up to one call bound
// while it shows the track further in than its top; then the track gets one more rewind, within
// what is left of the command. A player that obeyed at once is sent nothing more.
Outcome CommandRun::confirmTheTop() {
    const Clock::time_point until = oneCall();
    Reading<std::chrono::microseconds> at{Outcome::timedOut, {}};
    for (;;) {
        call(until, [&](Clock::time_point u) {
            at = calls_.position(u);
            return at.outcome;
        });
        if (gone_) {
            return Outcome::gone;
        }
        if (!at.value) {
            // No position to go by; one that did not come in time says so.
            return at.outcome == Outcome::timedOut ? Outcome::timedOut : Outcome::done;
        }
        if (*at.value <= bounds_.top) {
            return Outcome::done;
        }
        if (timing_.now() + bounds_.poll >= until) {
            break;
        }
        timing_.sleep(bounds_.poll);
    }
    // The rest of the command, as the stop's pause has: a busy player's rewind is more than one
    // answer (whether it may seek, which track), and cut to one call bound it would never land.
    const Outcome again = call(ends_, [&](Clock::time_point u) { return calls_.rewind(u); });
    if (debuglog::on()) {
        debuglog::line("the start found the track at " + debuglog::millis(*at.value) +
                       ", not at its top: rewound once more: " + std::string(nameOf(again)));
    }
    return again == Outcome::gone || again == Outcome::timedOut ? again : Outcome::done;
}

Outcome CommandRun::pauseMusic(Clock::time_point until) {
    const Outcome paused = call(until, [&](Clock::time_point u) { return calls_.pause(u); });
    if (paused != Outcome::done) {
        return paused;
    }
    return confirm([](Status s) { return s != Status::playing; }, &PlayerCalls::sendPause);
}

// The question gets a part of a call bound: without an answer the game's intent alone decides.
Outcome CommandRun::follow(const MusicIntent& intent) {
    const Reading<Status> now = status(aQuestion());
    if (now.outcome == Outcome::gone) {
        return Outcome::gone;
    }
    if (intent.wantsPlaying()) {
        return now.value == Status::playing ? Outcome::done : play(oneCall());
    }
    return isQuiet(now.value) ? Outcome::done : pauseMusic(oneCall());
}

// Outside a game there is no intent to go by, and "pause" must not start a stopped player.
Outcome CommandRun::toggle() {
    const Reading<Status> now = status(oneCall());
    if (!now.value) {
        return now.outcome == Outcome::done ? Outcome::refused : now.outcome;
    }
    if (*now.value == Status::playing) {
        return pauseMusic(oneCall());
    }
    if (*now.value == Status::paused) {
        return play(oneCall());
    }
    return Outcome::done;
}

Outcome CommandRun::stepVolume(double delta) {
    Reading<double> now{Outcome::timedOut, {}};
    const Outcome read = call(oneCall(), [&](Clock::time_point u) {
        now = calls_.volume(u);
        return now.outcome;
    });
    if (read != Outcome::done || !now.value || !std::isfinite(*now.value)) {
        return read == Outcome::done ? Outcome::refused : read;  // nothing to step from
    }
    // Players take values past the ends and report them back (one does): keep to 0..1.
    const double wanted = std::clamp(*now.value + delta, 0.0, 1.0);
    const Outcome set =
        call(oneCall(), [&](Clock::time_point u) { return calls_.setVolume(wanted, u); });
    if (set != Outcome::done) {
        return set;
    }
    for (;;) {
        Reading<double> v{Outcome::timedOut, {}};
        call(oneCall(), [&](Clock::time_point u) {
            v = calls_.volume(u);
            return v.outcome;
        });
        if (v.value && std::abs(*v.value - wanted) < bounds_.volumeTolerance) {
            return Outcome::done;
        }
        if (!v.value || timing_.now() + bounds_.poll >= ends_) {
            return v.outcome == Outcome::done ? Outcome::timedOut : v.outcome;
        }
        timing_.sleep(bounds_.poll);
    }
}

template <class Call>
Outcome CommandRun::call(Clock::time_point until, Call&& make) {
    if (gone_) {
        return Outcome::gone;
    }
    const Clock::time_point began = timing_.now();
    until = std::min(until, ends_);
    if (hung_ || began >= until) {
        return Outcome::timedOut;
    }
    const Outcome o = make(until);
    if (o == Outcome::gone) {
        gone_ = true;
    } else if (o == Outcome::timedOut && until - began >= bounds_.call) {
        // Only a whole call bound without an answer makes the player hung; a wait cut short
        // by the command's end or a short question says nothing of it.
        hung_ = true;
    }
    return o;
}

Reading<Status> CommandRun::status(Clock::time_point until) {
    Reading<Status> r{Outcome::timedOut, {}};
    call(until, [&](Clock::time_point u) {
        r = calls_.status(u);
        return r.outcome;
    });
    if (gone_) {
        r = {Outcome::gone, {}};
    }
    return r;
}

template <class Shows>
Outcome CommandRun::confirm(Shows shows, void (PlayerCalls::*again)()) {
    bool seenOtherwise = false;
    for (;;) {
        const Reading<Status> r = status(oneCall());
        if (r.value && shows(*r.value)) {
            return Outcome::done;
        }
        if (r.outcome == Outcome::gone) {
            return Outcome::gone;
        }
        if (r.outcome == Outcome::refused || (r.outcome == Outcome::done && !r.value)) {
            return Outcome::done;  // a status that cannot be read: nothing to go by
        }
        seenOtherwise = seenOtherwise || r.value.has_value();
        if (!r.value || timing_.now() + bounds_.poll >= ends_) {
            if (seenOtherwise && !hung_) {
                (calls_.*again)();
            }
            return Outcome::timedOut;
        }
        timing_.sleep(bounds_.poll);
    }
}

Clock::time_point CommandRun::oneCall() {
    return std::min(ends_, timing_.now() + bounds_.call);
}

Clock::time_point CommandRun::aQuestion() {
    return std::min(ends_, timing_.now() + bounds_.call / 3);
}

}  // namespace seatrush::player
