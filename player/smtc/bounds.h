#pragma once
// How long the media-session transport may hold the window's thread: the same figures as the
// Linux channel's, so a game keeps the same rhythm whatever plays its music.

#include <chrono>

namespace seatrush::player::smtc {

struct Bounds {
    using ms = std::chrono::milliseconds;
    // Longest wait for one operation of a session. A session answers in a few milliseconds; one
    // that has not completed by then is taken as hung and gets nothing more for the rest of the
    // word. The first operation of "stop" and "play" may use the whole word: a busy browser
    // answers late, and giving up on it would leave the music playing.
    ms call{150};
    // Longest time one word takes, the choice of the music included.
    ms command{400};
    // A game's start, from its beginning to the end of its two words ("stop", "play"), the
    // choice included: inside one tick.
    ms start{900};
    // Pause between two reads of a session's status while waiting for a word's effect.
    ms poll{5};
};

}  // namespace seatrush::player::smtc
