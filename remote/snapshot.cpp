#include "snapshot.h"

namespace seatrush::remote {

std::vector<Command> commandsThatApply(const Snapshot& s) {
    switch (s.phase) {
        case 0:
            return {Command::start};
        case 1:
            return {Command::stop};
        case 2:
            return {Command::stop, s.held ? Command::go : Command::hold};
        default:
            return {};
    }
}

std::string toJson(const Snapshot& s) {
    const char* phase = s.phase == 0   ? "idle"
                        : s.phase == 1 ? "playing"
                        : s.phase == 2 ? "paused"
                                       : "unknown";
    std::string out = "{\"version\":" + std::to_string(s.version) + ",\"phase\":\"" + phase +
                      "\",\"held\":" + (s.held ? "true" : "false") +
                      ",\"digit\":" + std::to_string(s.digit) +
                      ",\"phones\":" + std::to_string(s.phones) + ",\"can\":[";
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
