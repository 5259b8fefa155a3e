/*
 * Greedy line filling: wrapText takes the words between spaces one at a time and adds each to the
 * open line with a single space while the host's measured width stays within `width`, otherwise
 * closing the line and starting another. Runs of spaces count as one, and leading and trailing
 * spaces are dropped. A word wider than a line on its own goes to breakWord, and its last piece
 * stays open so the following words can join it.
 */
#include "textwrap.h"

namespace seatrush::ui {

namespace {

bool continuation(char c) {
    // A UTF-8 continuation byte has its top two bits 10 and never starts a character, so the split
    // never cuts inside one.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Splits a word too wide for the line at character boundaries.
void breakWord(WindowHost& host, std::string_view word, const FontSpec& font, int width,
               std::vector<std::string>& lines) {
    std::string line;
    for (std::size_t i = 0; i < word.size();) {
        std::size_t next = i + 1;
        while (next < word.size() && continuation(word[next])) {
            ++next;
        }
        const std::string_view character = word.substr(i, next - i);
        // A character wider than the line alone still goes onto an empty line, so every line holds
        // at least one character.
        if (!line.empty() && host.measureText(line + std::string(character), font).width > width) {
            lines.push_back(std::move(line));
            line.clear();
        }
        line += character;
        i = next;
    }
    if (!line.empty()) {
        lines.push_back(std::move(line));
    }
}

}  // namespace

std::vector<std::string> wrapText(WindowHost& host, std::string_view text, const FontSpec& font,
                                  int width) {
    std::vector<std::string> lines;
    std::string line;
    while (!text.empty()) {
        const std::size_t start = text.find_first_not_of(' ');
        if (start == std::string_view::npos) {
            break;
        }
        text.remove_prefix(start);
        const std::size_t end = text.find(' ');
        const std::string_view word = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end);
        const std::string joined =
            line.empty() ? std::string(word) : line + " " + std::string(word);
        if (host.measureText(joined, font).width <= width) {
            line = joined;
            continue;
        }
        if (!line.empty()) {
            lines.push_back(std::move(line));
            line.clear();
        }
        if (host.measureText(word, font).width <= width) {
            line = std::string(word);
        } else {
            breakWord(host, word, font, width, lines);
            // breakWord always pushes at least one line for a non-empty word, so back() exists
            // here.
            line = lines.back();
            lines.pop_back();
        }
    }
    if (!line.empty()) {
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace seatrush::ui
