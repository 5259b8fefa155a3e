/*
 * Parses a phone's form-style body into a SettingsChange, writes the one-line rule that answers a
 * refused body, and applies a change to a copy of the game settings. settingsChangeFrom splits the
 * body on '&' and each pair at its first '=', and refuses the whole body on the first bad pair, so
 * a partial change is never returned.
 */
#include "settings_change.h"

namespace seatrush::remote {

std::optional<SettingsChange> settingsChangeFrom(std::string_view body) {
    SettingsChange out;
    bool any = false;
    while (!body.empty()) {
        const std::size_t amp = body.find('&');
        const std::string_view pair = body.substr(0, amp);
        // At the last pair find gives npos and body becomes empty, which ends the loop. An '&'
        // with nothing after it also empties body, so it is refused just below.
        body = amp == std::string_view::npos ? std::string_view{} : body.substr(amp + 1);
        if (amp != std::string_view::npos && body.empty()) {
            return std::nullopt;  // a trailing "&"
        }
        // Only the first '=' splits: "delay=6=7" gives the value "6=7". An empty pair, as in
        // "a&&b", has no '=' and is refused.
        const std::size_t eq = pair.find('=');
        if (eq == std::string_view::npos) {
            return std::nullopt;
        }
        const std::string_view key = pair.substr(0, eq);
        const std::string_view value = pair.substr(eq + 1);
        // A key seen before fails its !out test and falls to the last else, so a repeated key
        // refuses the body.
        if (key == "music" && !out.music) {
            out.music = musicRange(value);
            if (!out.music) {
                return std::nullopt;
            }
        } else if (key == "countdown" && !out.countdownFrom) {
            out.countdownFrom = settingNumber(value, kCountdownFrom);
            if (!out.countdownFrom) {
                return std::nullopt;
            }
        } else if (key == "delay" && !out.firstMusicDelay) {
            out.firstMusicDelay = settingNumber(value, kFirstMusicDelay);
            if (!out.firstMusicDelay) {
                return std::nullopt;
            }
        } else {
            return std::nullopt;  // unknown, or twice
        }
        any = true;
    }
    // An empty body never enters the loop, so it is refused here.
    if (!any) {
        return std::nullopt;
    }
    return out;
}

std::string settingsRule() {
    const auto range = [](SettingRange r) {
        return std::to_string(r.least) + " to " + std::to_string(r.most);
    };
    return "Bad settings: music=MIN-MAX (MIN " + range(kMusicShortest) + ", MAX from MIN to " +
           std::to_string(kMusicLongestMost) + "), countdown=" + range(kCountdownFrom) +
           ", delay=" + range(kFirstMusicDelay) + "\n";
}

GameSettings changed(GameSettings s, const SettingsChange& change) {
    if (change.music) {
        s.musicShortest = change.music->first;
        s.musicLongest = change.music->second;
    }
    if (change.countdownFrom) {
        s.countdownFrom = *change.countdownFrom;
    }
    if (change.firstMusicDelay) {
        s.firstMusicDelay = *change.firstMusicDelay;
    }
    return s;
}

}  // namespace seatrush::remote
