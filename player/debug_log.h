#pragma once
// The log a user can send when the game does not reach their player: off unless SEATRUSH_DEBUG
// is set (to 1; on Windows also to a file's name). One line for each choice of player, each
// command with its outcome and time, each player appearing and leaving. Players are named by
// their bus or session name only: nothing else of the user's (no titles, no paths) is written.
// Lines may come from any thread; each is written whole.

#include <chrono>
#include <string>
#include <string_view>

namespace seatrush::player::debuglog {

// Whether the log is on (read once, at the first call).
bool on();

// Writes one line, after a prefix and the seconds since the log began.
void line(std::string_view text);

// "12 ms": a duration as the lines give it.
std::string millis(std::chrono::steady_clock::duration d);

// Where the platform writes a finished line (debug_log_linux.cpp, debug_log_win32.cpp);
// `setting` is the variable's value.
void writeLine(std::string_view setting, std::string_view text);

}  // namespace seatrush::player::debuglog
