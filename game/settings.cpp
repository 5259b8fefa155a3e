#include "settings.h"

#include <algorithm>

namespace seatrush {

namespace {

bool within(int value, SettingRange range) {
    return value >= range.least && value <= range.most;
}

int clampTo(int value, SettingRange range) {
    return std::clamp(value, range.least, range.most);
}

}  // namespace

bool valid(const GameSettings& s) {
    return within(s.musicShortest, kMusicShortest) &&
           within(s.musicLongest, {s.musicShortest, kMusicLongestMost}) &&
           within(s.countdownFrom, kCountdownFrom) && within(s.firstMusicDelay, kFirstMusicDelay);
}

GameSettings clamped(GameSettings s) {
    s.musicShortest = clampTo(s.musicShortest, kMusicShortest);
    s.musicLongest = clampTo(s.musicLongest, {s.musicShortest, kMusicLongestMost});
    s.countdownFrom = clampTo(s.countdownFrom, kCountdownFrom);
    s.firstMusicDelay = clampTo(s.firstMusicDelay, kFirstMusicDelay);
    return s;
}

std::string differencesFromDefaults(const GameSettings& s) {
    const GameSettings d;
    std::string out;
    const auto add = [&out](const std::string& part) { out += out.empty() ? part : ", " + part; };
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
