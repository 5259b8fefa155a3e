#pragma once
// The command line, GNU style and the same on every platform:
//   seatrush [--music MIN-MAX] [--countdown N] [--delay S] [--wait-after-countdown] [--tasks]
//            [--tasks-file FILE] [--room-view] [--remote] [--help] [--version]
// Each option also takes its value after "=". Nothing is kept: the choices last one run.

#include <optional>
#include <string>
#include <vector>

#include "settings.h"

namespace seatrush {

struct Options {
    GameSettings settings;
    std::optional<std::string> tasksFile;
    bool roomView = false;
    bool remote = false;  // handed on to whoever offers the phone remote
    bool help = false;
    bool version = false;
};

struct ParsedOptions {
    Options options;
    std::string error;  // one line naming the option and what it allows; empty when fine
    [[nodiscard]] bool ok() const { return error.empty(); }
};

// Whether the toolkit reads options of its own from the same line ("-platform offscreen",
// "-reverse": one dash, and the word after one when it has no dash). They are left to it.
enum class ToolkitOptions { none, singleDash };

// The arguments after the program's name, each UTF-8.
ParsedOptions parseOptions(const std::vector<std::string>& args,
                           ToolkitOptions toolkit = ToolkitOptions::none);

std::string helpText();
std::string versionText(const std::string& version);

// The exit code of a bad command line.
inline constexpr int kBadCommandLine = 2;

}  // namespace seatrush
