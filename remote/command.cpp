/*
 * Maps the four phone commands to their request words and back through one table, so both
 * directions share the same spellings and comparisons are exact.
 */
#include "command.h"

#include <array>
#include <utility>

namespace seatrush::remote {

namespace {
constexpr std::array<std::pair<std::string_view, Command>, 4> kNames{{
    {"start", Command::start},
    {"stop", Command::stop},
    {"hold", Command::hold},
    {"go", Command::go},
}};
}  // namespace

std::optional<Command> commandNamed(std::string_view name) {
    for (const auto& [word, command] : kNames) {
        if (word == name) {
            return command;
        }
    }
    return std::nullopt;
}

std::string_view nameOf(Command command) {
    for (const auto& [word, c] : kNames) {
        if (c == command) {
            return word;
        }
    }
    // Empty for a command missing from the table.
    return {};
}

}  // namespace seatrush::remote
