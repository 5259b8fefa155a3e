#pragma once
// What a phone can ask of the game. Each is explicit, so that two phones pressing the same
// button at once ask for the same thing rather than cancelling each other out.

#include <optional>
#include <string_view>

namespace seatrush::remote {

enum class Command { start, stop, hold, go };

// The command a request path names ("start", "stop", "hold", "go"), compared exactly.
std::optional<Command> commandNamed(std::string_view name);
std::string_view nameOf(Command command);

}  // namespace seatrush::remote
