// Windows: the debug log goes to the system's debug output (a debugger or DebugView shows it)
// and, when SEATRUSH_DEBUG names a file rather than saying 1, to the end of that file too: the
// program has no console to write to.

#include <windows.h>

#include <cstdio>
#include <string>

#include "debug_log.h"

namespace seatrush::player::debuglog {

void writeLine(std::string_view setting, std::string_view text) {
    const std::string line(text);
    OutputDebugStringA(line.c_str());
    if (setting == "1") {
        return;
    }
    // Opened for each line, so that a line written is on disk if the program ends at once.
    const std::string path(setting);
    if (std::FILE* f = std::fopen(path.c_str(), "ab")) {
        std::fwrite(line.data(), 1, line.size(), f);
        std::fclose(f);
    }
}

}  // namespace seatrush::player::debuglog
