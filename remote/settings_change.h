#pragma once
// What a phone may change of the host's settings: the music's range, the countdown and the
// first music's delay, in the body of its request ("music=3-5&countdown=4&delay=6"). Each value
// is held to the same ranges as the menu's and the command line's.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "settings.h"

namespace seatrush::remote {

struct SettingsChange {
    std::optional<std::pair<int, int>> music;  // shortest, longest
    std::optional<int> countdownFrom;
    std::optional<int> firstMusicDelay;
    friend bool operator==(const SettingsChange&, const SettingsChange&) = default;
};

// The change a body asks for: keys "music", "countdown" and "delay", each at most once and in
// any order, at least one of them, every value within its range; none for anything else.
std::optional<SettingsChange> settingsChangeFrom(std::string_view body);

// What a body may say, in one line, for the answer to one that says something else.
std::string settingsRule();

// The settings with the change made; what it does not name stays.
GameSettings changed(GameSettings settings, const SettingsChange& change);

}  // namespace seatrush::remote
