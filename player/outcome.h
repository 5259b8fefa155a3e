#pragma once
// How one call to a player went, and what a read of its state gave: the same words on every
// transport, and in the debug log.

#include <cstdint>
#include <optional>
#include <string_view>

namespace seatrush::player {

enum class Outcome : std::uint8_t {
    done,      // the player answered yes (a command: it has shown the effect, or needed none)
    refused,   // it answered no, or with an error: it is there but will not
    timedOut,  // no answer in the time it was given
    gone,      // it has left (off the bus, its session closed, its window gone)
};

constexpr std::string_view nameOf(Outcome o) {
    switch (o) {
        case Outcome::done:
            return "done";
        case Outcome::refused:
            return "refused";
        case Outcome::timedOut:
            return "timed out";
        case Outcome::gone:
            return "gone";
    }
    return "?";
}

// What the player says it is doing. Everything that is neither of the first three (a session
// that is opening or changing, a status no standard names) is `other`.
enum class Status : std::uint8_t { playing, paused, stopped, other };

constexpr std::string_view nameOf(Status s) {
    switch (s) {
        case Status::playing:
            return "Playing";
        case Status::paused:
            return "Paused";
        case Status::stopped:
            return "Stopped";
        case Status::other:
            return "other";
    }
    return "?";
}

// A read of one of the player's properties: the value only when it answered with one of the
// expected kind.
template <typename T>
struct Reading {
    Outcome outcome = Outcome::timedOut;
    std::optional<T> value;
};

}  // namespace seatrush::player
