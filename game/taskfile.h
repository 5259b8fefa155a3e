#pragma once
// The host's own list of tasks: a UTF-8 text file, one task a line, blank lines and lines
// starting with "#" skipped. A file that cannot be used gives one message naming the file and
// its first bad line, and no tasks at all: never half a list.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace seatrush {

inline constexpr std::size_t kTaskFileMostBytes = 1024 * 1024;
inline constexpr std::size_t kTaskFileMostLines = 10000;
inline constexpr std::size_t kTaskMostCharacters = 200;

struct TaskFile {
    std::vector<std::string> tasks;  // empty exactly when error is set
    std::string error;
    [[nodiscard]] bool ok() const { return error.empty(); }
};

// The tasks in text read from the file of that name (the name is only used in messages).
TaskFile parseTaskFile(std::string_view text, std::string_view fileName);

// Reads and parses the file; a file that is missing, unreadable or too large is refused
// before any of it is parsed.
TaskFile readTaskFile(const std::string& path);

}  // namespace seatrush
