/*
 * Turns a task file into either a list of tasks or one error message. readTaskFile checks the path
 * and reads at most one byte past the size limit. parseTaskFile then walks the text line by line,
 * skipping blank and "#" lines. It returns at the first line that is not UTF-8, holds a control
 * character or is too long, leaving the task list empty.
 */
#include "taskfile.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace seatrush {

namespace {

std::string lineError(std::string_view file, std::size_t line, std::string_view why) {
    return std::string(file) + ", line " + std::to_string(line) + ": " + std::string(why);
}

// The length in characters of valid UTF-8 (shortest forms only, no surrogates), or -1.
long long utf8Characters(std::string_view s) {
    long long count = 0;
    // count rises once per character, while i advances by that character's byte length.
    for (std::size_t i = 0; i < s.size(); ++count) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::size_t n = 0;
        char32_t c = 0;
        if (b < 0x80) {
            ++i;
            continue;
        }
        // 0xC0 and 0xC1 are left out because they could only begin overlong two-byte forms; leads
        // above 0xF4 would pass U+10FFFF.
        if (b >= 0xC2 && b <= 0xDF) {
            n = 1;
            c = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            n = 2;
            c = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            n = 3;
            c = b & 0x07;
        } else {
            return -1;
        }
        // s.size() - i counts the lead byte too, so n or fewer remaining bytes means the sequence
        // is cut off.
        if (s.size() - i <= n) {
            return -1;
        }
        for (std::size_t k = 1; k <= n; ++k) {
            const auto t = static_cast<unsigned char>(s[i + k]);
            if ((t & 0xC0) != 0x80) {
                return -1;
            }
            c = (c << 6) | (t & 0x3F);
        }
        // The smallest code point each length may carry: E0 80 80 decodes to 0, below 0x800, so it
        // is refused as an overlong form.
        const char32_t least = n == 1 ? 0x80 : n == 2 ? 0x800 : 0x10000;
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            return -1;
        }
        i += n + 1;
    }
    return count;
}

// A control character other than a tab marks a file that is not text.
bool hasControl(std::string_view s) {
    for (const char ch : s) {
        const auto b = static_cast<unsigned char>(ch);
        // A newline never reaches here because lines are split on it. Only a final carriage return
        // is removed, so one inside a line is refused.
        if ((b < 0x20 && b != '\t') || b == 0x7F) {
            return true;
        }
    }
    return false;
}

std::string_view trimmed(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && blank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

}  // namespace

TaskFile parseTaskFile(std::string_view text, std::string_view file) {
    TaskFile out;
    if (text.size() > kTaskFileMostBytes) {
        out.error = std::string(file) + ": larger than 1 MB";
        return out;
    }
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);  // the byte-order mark some editors write
    }
    std::vector<std::string> tasks;
    std::size_t lineNo = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line needs no newline. With "a\n" the rest becomes empty after "a", so no extra
        // empty line is counted.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++lineNo;
        // Lines are counted before skipping, so blank and comment lines count toward the limit
        // too.
        if (lineNo > kTaskFileMostLines) {
            out.error = std::string(file) + ": more than 10000 lines";
            return out;
        }
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        const long long characters = utf8Characters(line);
        if (characters < 0) {
            out.error = lineError(file, lineNo, "not UTF-8 text");
            return out;
        }
        if (hasControl(line)) {
            out.error = lineError(file, lineNo, "not text (a control character)");
            return out;
        }
        line = trimmed(line);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        // The length is measured again after trimming, so leading and trailing blanks do not count
        // toward the 200.
        if (utf8Characters(line) > static_cast<long long>(kTaskMostCharacters)) {
            out.error = lineError(file, lineNo, "longer than 200 characters");
            return out;
        }
        tasks.emplace_back(line);
    }
    if (tasks.empty()) {
        out.error = std::string(file) + ": no tasks in it (one task a line)";
        return out;
    }
    out.tasks = std::move(tasks);
    return out;
}

TaskFile readTaskFile(const std::string& path) {
    TaskFile out;
    // The name is UTF-8 on every platform; the path type turns it into the system's own form.
    const std::u8string name(path.begin(), path.end());
    const std::filesystem::path where(name);
    std::error_code error;
    if (!std::filesystem::is_regular_file(where, error)) {
        // exists only chooses the message. A directory or other non-regular entry reads "not a
        // file", and anything else reads "not found".
        out.error = path + (std::filesystem::exists(where, error) ? ": not a file" : ": not found");
        return out;
    }
    std::ifstream in(where, std::ios::binary);
    if (!in) {
        out.error = path + ": cannot be opened";
        return out;
    }
    // Read at most one byte past the limit: a huge file is never loaded whole.
    std::string text;
    text.resize(kTaskFileMostBytes + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Only bad() is tested: a short read sets eof and fail, which is the normal end of a small
    // file.
    if (in.bad()) {
        out.error = path + ": cannot be read";
        return out;
    }
    // gcount is what was actually read, so an oversized file keeps 1 MB + 1 bytes and
    // parseTaskFile reports it as too large.
    text.resize(static_cast<std::size_t>(in.gcount()));
    return parseTaskFile(text, path);
}

}  // namespace seatrush
