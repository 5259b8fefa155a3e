#pragma once
// How one call to an MPRIS player went, and what a read of one of its properties gave.

#include <optional>

namespace seatrush::player::mpris {

enum class Outcome {
    answered,     // the player replied
    refused,      // it replied with an error: it is there, but would not
    unreachable,  // no reply within a whole call bound, or gone from the bus: it gets nothing
                  // more for the rest of the word
    outOfTime,    // not sent, or its wait cut short by the word's end: says nothing of the player
};

// A property read: the value only when the player answered with one of the expected kind.
template <typename T>
struct Reading {
    Outcome outcome = Outcome::outOfTime;
    std::optional<T> value;
};

}  // namespace seatrush::player::mpris
