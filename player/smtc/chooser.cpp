#include "chooser.h"

#include <string>

#include "debug_log.h"

namespace seatrush::player::smtc {

namespace {

const char* nameOf(WinampAnswer a) {
    switch (a) {
        case WinampAnswer::absent:
            return "none";
        case WinampAnswer::playing:
            return "playing";
        case WinampAnswer::notPlaying:
            return "not playing";
        case WinampAnswer::unanswered:
            return "did not answer";
    }
    return "?";
}

std::string nameOf(const Choice& c) {
    switch (c.kind) {
        case Choice::Kind::winamp:
            return "the Winamp v1.x window";
        case Choice::Kind::session:
            return "a media session";
        case Choice::Kind::nothing:
            break;
    }
    return "no player";
}

}  // namespace

void ChoosingPlayer::gameBegins() {
    intent_.gameBegins();
    hold_.gameBegins();
    start_.gameBegins(timing_.now(), bounds_.start);
}

void ChoosingPlayer::gameEnds() {
    intent_.gameEnds();
    start_.gameEnds();
    hold_.gameEnds();
    sessions_.release();
}

void ChoosingPlayer::perform(Command command) {
    intent_.follow(command);  // the game's intent turns whether or not anything hears it
    const Clock::time_point began = timing_.now();
    const Clock::time_point ends = start_.commandEnds(began, bounds_.command);
    bool joins = false;
    bool windowUnanswered = false;
    Choice music = lookUp(ends, joins, windowUnanswered);
    Outcome outcome = carryOut(command, music, joins, windowUnanswered, ends);
    if (outcome == Outcome::gone && intent_.inGame() && music.kind != Choice::Kind::nothing) {
        // The game's music went during the command: the rest of its time goes to a
        // replacement, by the same order of choice.
        debuglog::line("the game's player, " + nameOf(music) + ", has gone");
        hold_.lost();
        music = lookUp(ends, joins, windowUnanswered);
        outcome = carryOut(command, music, joins, windowUnanswered, ends);
    }
    hold_.commandDone();
    if (debuglog::on()) {
        debuglog::line(
            "command " + std::string(player::nameOf(command)) + " to " + nameOf(music) + ": " +
            std::string(music.kind == Choice::Kind::nothing ? "nowhere" : player::nameOf(outcome)) +
            " in " + debuglog::millis(timing_.now() - began));
    }
}

Choice ChoosingPlayer::lookUp(Clock::time_point ends, bool& joins, bool& windowUnanswered) {
    joins = false;
    windowUnanswered = false;
    if (const std::optional<Choice>& held = hold_.held()) {
        return *held;
    }
    const WinampAnswer winamp = winamp_.ask();
    windowUnanswered = winamp == WinampAnswer::unanswered;
    const Choice music =
        timing_.now() >= ends ? chooseMusic(winamp, {}) : sessions_.choose(winamp, ends);
    debuglog::line("choice: the Winamp v1.x window " + std::string(nameOf(winamp)) + "; chose " +
                   nameOf(music));
    // Nothing found is looked for again at the next command, so that a player started
    // mid-game is reached from then on.
    if (music.kind != Choice::Kind::nothing) {
        joins = hold_.chosen(music);
    }
    return music;
}

Outcome ChoosingPlayer::carryOut(Command command, const Choice& music, bool joins,
                                 bool windowUnanswered, Clock::time_point ends) {
    switch (music.kind) {
        case Choice::Kind::winamp:
            // One bound per command at most, as ever: a window that did not answer its status
            // query is not sent the command too.
            return windowUnanswered ? Outcome::timedOut : winamp_.perform(command);
        case Choice::Kind::session:
            if (timing_.now() >= ends) {
                return Outcome::timedOut;
            }
            return sessions_.perform(command, intent_, joins, ends);
        case Choice::Kind::nothing:
            break;
    }
    return Outcome::refused;
}

}  // namespace seatrush::player::smtc
