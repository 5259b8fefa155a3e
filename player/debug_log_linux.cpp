// Linux: the debug log goes to standard error.

#include <cstdio>

#include "debug_log.h"

namespace seatrush::player::debuglog {

void writeLine(std::string_view, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

}  // namespace seatrush::player::debuglog
