#pragma once
// The host's own game: how long the music plays, how long the countdown runs, how long the
// first music waits, whether the game waits for the host after each countdown, and whether a
// task is shown at each stop. Plain values; the defaults are the game as it always was. They
// last until the program ends and are never stored.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace seatrush {

struct SettingRange {
    int least;
    int most;
};

inline constexpr SettingRange kMusicShortest{3, 120};
inline constexpr int kMusicLongestMost = 300;
inline constexpr SettingRange kCountdownFrom{3, 30};
inline constexpr SettingRange kFirstMusicDelay{0, 120};

struct GameSettings {
    int musicShortest = 10;   // seconds, kMusicShortest
    int musicLongest = 24;    // seconds, musicShortest..kMusicLongestMost
    int countdownFrom = 9;    // the first digit shown, kCountdownFrom
    int firstMusicDelay = 0;  // seconds between Start and the first music, kFirstMusicDelay
    bool waitAfterCountdown = false;
    bool tasks = false;

    bool operator==(const GameSettings&) const = default;

    // The ticks of a pause: the one silent tick, then each digit.
    [[nodiscard]] int pauseTicks() const { return countdownFrom + 1; }
    // How many lengths a stretch may take.
    [[nodiscard]] int stretchChoices() const { return musicLongest - musicShortest + 1; }
};

// A whole number written with digits alone, within the range; none otherwise.
std::optional<int> settingNumber(std::string_view text, SettingRange range);

// "MIN-MAX" of the music, in whole seconds: MIN within kMusicShortest, MAX from MIN to
// kMusicLongestMost; none otherwise.
std::optional<std::pair<int, int>> musicRange(std::string_view text);

// Whether every value lies in its range.
bool valid(const GameSettings& settings);

// Each value brought into its range (the longest to at least the shortest).
GameSettings clamped(GameSettings settings);

// The settings that differ from the defaults in a few words ("music 3-5 s, countdown from 4"),
// empty when none does.
std::string differencesFromDefaults(const GameSettings& settings);

}  // namespace seatrush
