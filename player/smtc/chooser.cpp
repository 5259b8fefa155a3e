#include "chooser.h"

namespace seatrush::player::smtc {

void ChoosingPlayer::gameBegins() {
    intent_.gameBegins();
    held_.reset();  // each game chooses afresh, at its first word
    start_.gameBegins(timing_.now(), bounds_.start);
}

void ChoosingPlayer::gameEnds() {
    intent_.gameEnds();
    start_.gameEnds();
    held_.reset();
    sessions_.release();
}

void ChoosingPlayer::perform(Command command) {
    intent_.follow(command);  // the game's intent turns whether or not anything hears it
    const Clock::time_point ends = start_.commandEnds(timing_.now(), bounds_.command);
    bool windowUnanswered = false;
    if (chooseAgain()) {
        const WinampAnswer winamp = winamp_.ask();
        windowUnanswered = winamp == WinampAnswer::unanswered;
        held_ = choose(winamp, ends);
    }
    const Choice music = *held_;
    if (!intent_.inGame()) {
        held_.reset();
    }
    switch (music.kind) {
        case Choice::Kind::winamp:
            if (!windowUnanswered) {  // one bound per word at most, as ever
                winamp_.perform(command);
            }
            break;
        case Choice::Kind::session:
            if (timing_.now() < ends) {
                sessions_.perform(command, intent_, ends);
            }
            break;
        case Choice::Kind::nothing:
            break;
    }
}

// Within a game the choice holds to its end, also when a session closes (the game does not
// wander off to another player mid-game); only nothing found is looked for again, so that a
// player started mid-game is reached from its next word, as ever.
bool ChoosingPlayer::chooseAgain() {
    return !held_ || held_->kind == Choice::Kind::nothing;
}

Choice ChoosingPlayer::choose(WinampAnswer winamp, Clock::time_point until) {
    if (timing_.now() >= until) {
        return chooseMusic(winamp, {});
    }
    return sessions_.choose(winamp, until);
}

}  // namespace seatrush::player::smtc
