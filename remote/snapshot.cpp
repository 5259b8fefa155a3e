/*
 * Turns a Snapshot into what a phone reads: the commands that apply in its phase, and a JSON
 * object built by string concatenation whose "can" array names those commands.
 */
#include "snapshot.h"

namespace seatrush::remote {

std::vector<Command> commandsThatApply(const Snapshot& s) {
    switch (s.phase) {
        case Phase::idle:
            return {Command::start};
        case Phase::playing:
        case Phase::waiting:
            return {Command::stop};
        case Phase::paused:
            // A paused game offers Stop first, then Go on when held or Hold when not.
            return {Command::stop, s.held ? Command::go : Command::hold};
    }
    // Reached only for a phase value that no case names; it offers nothing.
    return {};
}

std::string toJson(const Snapshot& s) {
    // Stays "unknown" only for a phase value that none of the cases below names.
    const char* phase = "unknown";
    switch (s.phase) {
        case Phase::idle:
            phase = "idle";
            break;
        case Phase::playing:
            phase = "playing";
            break;
        case Phase::paused:
            phase = "paused";
            break;
        case Phase::waiting:
            phase = "waiting";
            break;
    }
    std::string out =
        "{\"version\":" + std::to_string(s.version) + ",\"phase\":\"" + phase +
        "\",\"held\":" + (s.held ? "true" : "false") + ",\"digit\":" + std::to_string(s.digit) +
        ",\"wait\":" + std::to_string(s.wait) + ",\"phones\":" + std::to_string(s.phones) +
        ",\"settings\":{\"music\":[" + std::to_string(s.settings.musicShortest) + "," +
        std::to_string(s.settings.musicLongest) +
        "],\"countdown\":" + std::to_string(s.settings.countdownFrom) +
        ",\"delay\":" + std::to_string(s.settings.firstMusicDelay) + "},\"can\":[";
    // Puts a comma before every name but the first. A paused game that is not held gives
    // ["stop","hold"].
    bool first = true;
    for (Command c : commandsThatApply(s)) {
        if (!first) {
            out += ',';
        }
        first = false;
        out += '"';
        out += nameOf(c);
        out += '"';
    }
    out += "]}";
    return out;
}

}  // namespace seatrush::remote
