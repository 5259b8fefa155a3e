// What each command means, on the window's thread.

#include "commands.h"

#include <algorithm>

namespace seatrush::player::mpris {

namespace {

bool isPlaying(const QString& status) {
    return status == QLatin1String("Playing");
}

bool isNotPlaying(const QString& status) {
    return !isPlaying(status);
}

void halt(PlayerCalls& calls) {
    const PlayerCalls::Halted halted = calls.pauseAndFindTrack();
    if (halted.pause == Outcome::unreachable) {
        return;
    }
    if (!halted.track.isEmpty()) {
        calls.rewind(halted.track);
    }
    calls.waitForStatus(isNotPlaying, PlayerCalls::Resend::pause);
}

void play(PlayerCalls& calls) {
    if (calls.play() == Outcome::answered) {
        calls.waitForStatus(isPlaying, PlayerCalls::Resend::play);
    }
}

void pauseMusic(PlayerCalls& calls) {
    // Pause on a paused or stopped player changes nothing: no need to ask first.
    if (calls.pause() == Outcome::answered) {
        calls.waitForStatus(isNotPlaying, PlayerCalls::Resend::pause);
    }
}

// Play on a playing player restarts its track on some players: skipped when the status says
// so. The question gets a third of a call bound; without an answer the Play goes anyway.
void resumeMusic(PlayerCalls& calls, const Bounds& bounds) {
    const Reading<QString> now = calls.status(bounds.call / 3);
    if (now.value && isPlaying(*now.value)) {
        return;
    }
    play(calls);
}

// Outside a game there is no intent to go by. PlayPause is not used: it starts a stopped
// player, and "pause" must not.
void togglePause(PlayerCalls& calls) {
    const Reading<QString> now = calls.status();
    if (!now.value) {
        return;
    }
    if (isPlaying(*now.value)) {
        pauseMusic(calls);
    } else if (*now.value == QLatin1String("Paused")) {
        play(calls);
    }
}

void stepVolume(PlayerCalls& calls, double delta) {
    const Reading<double> now = calls.volume();
    if (!now.value) {
        return;  // no number, or NaN or infinite: nothing to step from
    }
    // Players take values past the ends and report them back (Audacious does): keep to 0..1.
    const double wanted = std::clamp(*now.value + delta, 0.0, 1.0);
    if (calls.setVolume(wanted) == Outcome::answered) {
        calls.waitForVolume(wanted);
    }
}

}  // namespace

void carryOut(Command command, PlayerCalls& calls, const MusicIntent& intent,
              const Bounds& bounds) {
    switch (command) {
        case Command::stop:
            halt(calls);
            break;
        case Command::play:
            play(calls);
            break;
        case Command::pause:
            if (!intent.inGame()) {
                togglePause(calls);
            } else if (intent.wantsPlaying()) {
                resumeMusic(calls, bounds);
            } else {
                pauseMusic(calls);
            }
            break;
        case Command::next:
            calls.next();
            break;
        case Command::previous:
            calls.previous();
            break;
        case Command::volumeUp:
            stepVolume(calls, bounds.volumeStep);
            break;
        case Command::volumeDown:
            stepVolume(calls, -bounds.volumeStep);
            break;
    }
}

}  // namespace seatrush::player::mpris
