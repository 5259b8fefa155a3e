// The task file reader on any bytes: it either refuses the whole file with one message that
// names it, or gives tasks that each are non-empty UTF-8 of at most 200 characters, never
// blank-edged, never a comment, and never more than the file has lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "taskfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const seatrush::TaskFile file = seatrush::parseTaskFile(text, "fuzz.txt");
    if (!file.ok()) {
        if (!file.tasks.empty() || !file.error.starts_with("fuzz.txt")) {
            std::abort();
        }
        return 0;
    }
    std::size_t lines = 1;
    for (const char c : text) {
        lines += c == '\n' ? 1 : 0;
    }
    if (file.tasks.empty() || file.tasks.size() > lines ||
        file.tasks.size() > seatrush::kTaskFileMostLines) {
        std::abort();
    }
    for (const std::string& task : file.tasks) {
        if (task.empty() || task.front() == '#' || task.front() == ' ' || task.back() == ' ' ||
            task.find('\n') != std::string::npos) {
            std::abort();
        }
        std::size_t characters = 0;
        for (const char c : task) {
            characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
        }
        if (characters > seatrush::kTaskMostCharacters) {
            std::abort();
        }
    }
    return 0;
}
