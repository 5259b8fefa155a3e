/*
 * Parses, checks and summarizes the host's game settings. Numbers are read from digits alone and
 * checked against a range. The music's longest bound depends on the shortest, so the shortest is
 * always settled first when parsing, checking or clamping. Out-of-range settings can be clamped,
 * and any settings can be described by how they differ from the defaults.
 */
#include "settings.h"

#include <algorithm>
#include <charconv>

namespace seatrush {

namespace {

bool within(int value, SettingRange range) {
    return value >= range.least && value <= range.most;
}

int clampTo(int value, SettingRange range) {
    return std::clamp(value, range.least, range.most);
}

}  // namespace

std::optional<int> settingNumber(std::string_view text, SettingRange range) {
    int value = 0;
    // Nine digits at most keeps the value below 10^9, so from_chars cannot overflow an int. Signs,
    // blanks and empty text are refused here.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != text.npos) {
        return std::nullopt;
    }
    std::from_chars(text.data(), text.data() + text.size(), value);
    if (!within(value, range)) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::pair<int, int>> musicRange(std::string_view text) {
    const std::size_t dash = text.find('-');
    if (dash == text.npos) {
        return std::nullopt;
    }
    const std::optional<int> least = settingNumber(text.substr(0, dash), kMusicShortest);
    // The upper bound's range starts at the parsed lower bound, so "5-3" fails while "5-5" gives
    // one fixed length. In "10-20-30" the part after the first dash holds a dash and fails. The
    // second part is never parsed when the first fails.
    const std::optional<int> most =
        least ? settingNumber(text.substr(dash + 1), {*least, kMusicLongestMost}) : std::nullopt;
    if (!most) {
        return std::nullopt;
    }
    return std::pair{*least, *most};
}

bool valid(const GameSettings& s) {
    return within(s.musicShortest, kMusicShortest) &&
           within(s.musicLongest, {s.musicShortest, kMusicLongestMost}) &&
           within(s.countdownFrom, kCountdownFrom) && within(s.firstMusicDelay, kFirstMusicDelay);
}

GameSettings clamped(GameSettings s) {
    s.musicShortest = clampTo(s.musicShortest, kMusicShortest);
    // The shortest is clamped first, so the longest is held to the corrected range: shortest 200
    // and longest 50 become 120 and 120.
    s.musicLongest = clampTo(s.musicLongest, {s.musicShortest, kMusicLongestMost});
    s.countdownFrom = clampTo(s.countdownFrom, kCountdownFrom);
    s.firstMusicDelay = clampTo(s.firstMusicDelay, kFirstMusicDelay);
    return s;
}

std::string differencesFromDefaults(const GameSettings& s) {
    const GameSettings d;
    std::string out;
    const auto add = [&out](const std::string& part) { out += out.empty() ? part : ", " + part; };
    // Equal lengths mean one fixed length, written once as "music 5 s" rather than "music 5-5 s".
    if (s.musicShortest != d.musicShortest || s.musicLongest != d.musicLongest) {
        add(s.musicShortest == s.musicLongest ? "music " + std::to_string(s.musicShortest) + " s"
                                              : "music " + std::to_string(s.musicShortest) + "-" +
                                                    std::to_string(s.musicLongest) + " s");
    }
    if (s.countdownFrom != d.countdownFrom) {
        add("countdown from " + std::to_string(s.countdownFrom));
    }
    if (s.firstMusicDelay != d.firstMusicDelay) {
        add("first music after " + std::to_string(s.firstMusicDelay) + " s");
    }
    if (s.waitAfterCountdown != d.waitAfterCountdown) {
        add("waits after each countdown");
    }
    if (s.tasks != d.tasks) {
        add("tasks");
    }
    return out;
}

}  // namespace seatrush
