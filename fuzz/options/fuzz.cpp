// The command line on any words (the input split at NUL bytes), read as on Linux and as on
// Windows: either one line of error that starts with the program's name, or settings that each
// lie in their range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "options.h"

namespace {

void check(const std::vector<std::string>& words, seatrush::ToolkitOptions toolkit) {
    const seatrush::ParsedOptions parsed = seatrush::parseOptions(words, toolkit);
    if (!parsed.ok()) {
        if (!parsed.error.starts_with("seatrush: ") ||
            parsed.error.find('\n') != std::string::npos) {
            std::abort();
        }
        return;
    }
    if (!seatrush::valid(parsed.options.settings)) {
        std::abort();
    }
    if (parsed.options.tasksFile && parsed.options.tasksFile->empty()) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> words;
    std::size_t from = 0;
    while (from <= bytes.size() && words.size() < 64) {
        const std::size_t nul = bytes.find('\0', from);
        const std::size_t end = nul == std::string_view::npos ? bytes.size() : nul;
        words.emplace_back(bytes.substr(from, end - from));
        from = end + 1;
    }
    check(words, seatrush::ToolkitOptions::none);
    check(words, seatrush::ToolkitOptions::singleDash);
    return 0;
}
