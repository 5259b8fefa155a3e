/*
 * Turns the arguments after the program's name into Options, or into one error line that names the
 * option and what it allows, and gives the help and version texts. parseOptions walks the
 * arguments once and stops at the first error. Toolkit words with one dash are skipped when asked.
 * Every other word must be a known "--" name: flags set a field, and the four value options take
 * their value after "=" or from the next word. The same setting ranges that check the numbers also
 * word the error lines.
 */
#include "options.h"

#include <string_view>

namespace seatrush {

namespace {

// A range with least 3 and most 30 reads "3 to 30", the wording of every range error.
std::string rangeText(SettingRange r) {
    return std::to_string(r.least) + " to " + std::to_string(r.most);
}

// Built once, when the program starts, from the same ranges the check uses, so the error line
// always matches the check.
const std::string kMusicRule = "MIN-MAX in whole seconds, MIN from " + rangeText(kMusicShortest) +
                               ", MAX from MIN to " + std::to_string(kMusicLongestMost);

// An argument as the error line shows it: control characters written as \xNN, so that a word
// with a line break or a terminal's escape in it still gives one plain line.
std::string shown(std::string_view s) {
    // Each byte below 0x20, and 0x7F, becomes four characters: a tab (0x09) gives "\x09", the high
    // nibble and then the low one. Bytes from 0x80 up pass through, so UTF-8 letters stay whole.
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(s.size());
    for (const char c : s) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string quoted(std::string_view s) {
    return '"' + shown(s) + '"';
}

}  // namespace

ParsedOptions parseOptions(const std::vector<std::string>& args, ToolkitOptions toolkit) {
    ParsedOptions out;
    Options& o = out.options;
    // Returns a copy of out, so each error is a single "return fail(...)". Any fields set before
    // the error come along, but ok() is false.
    const auto fail = [&out](std::string message) {
        out.error = "seatrush: " + std::move(message);
        return out;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // "-platform offscreen" skips both words. In "-reverse --remote" only "-reverse" is
        // skipped, because the next word starts with a dash. A lone "-" has size 1, so it falls
        // through to the unexpected-argument error.
        if (toolkit == ToolkitOptions::singleDash && arg.size() > 1 && arg[0] == '-' &&
            arg[1] != '-') {
            if (i + 1 < args.size() && !args[i + 1].starts_with("-")) {
                ++i;  // its value
            }
            continue;
        }
        // A word without dashes, or a bare "--", ends the parse here.
        if (!arg.starts_with("--") || arg == "--") {
            return fail("unexpected argument " + quoted(arg) + " (see --help)");
        }
        // The name runs up to the first "=": "--delay=5" gives "--delay" and "5", and "--delay="
        // gives an empty inline value, which the checks below reject.
        const std::size_t eq = arg.find('=');
        const std::string name = arg.substr(0, eq);
        std::optional<std::string> inlineValue;
        if (eq != std::string::npos) {
            inlineValue = arg.substr(eq + 1);
        }
        const bool takesValue = name == "--music" || name == "--countdown" || name == "--delay" ||
                                name == "--tasks-file";
        const bool flag = name == "--wait-after-countdown" || name == "--tasks" ||
                          name == "--room-view" || name == "--remote" || name == "--help" ||
                          name == "--version";
        if (!takesValue && !flag) {
            // Not quoted, unlike the values, but still passed through shown, so no control
            // character reaches the terminal.
            return fail("unknown option " + shown(name) + " (see --help)");
        }
        if (flag) {
            if (inlineValue) {
                return fail(name + " takes no value");
            }
            if (name == "--wait-after-countdown") {
                o.settings.waitAfterCountdown = true;
            } else if (name == "--tasks") {
                o.settings.tasks = true;
            } else if (name == "--room-view") {
                o.roomView = true;
            } else if (name == "--remote") {
                o.remote = true;
            } else if (name == "--help") {
                o.help = true;
            } else {
                o.version = true;
            }
            continue;
        }
        // Without "=", the next word is taken whatever it is: in "--delay --tasks", "--tasks" is
        // read as the delay and fails. At the end of the line the value is empty, and each check
        // turns that into an error.
        std::string value;
        if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            value.clear();
        }
        if (name == "--music") {
            const auto range = musicRange(value);
            if (!range) {
                return fail("--music " + quoted(value) + ": " + kMusicRule);
            }
            o.settings.musicShortest = range->first;
            o.settings.musicLongest = range->second;
        } else if (name == "--countdown") {
            const std::optional<int> n = settingNumber(value, kCountdownFrom);
            if (!n) {
                return fail("--countdown " + quoted(value) + ": a whole number from " +
                            rangeText(kCountdownFrom));
            }
            o.settings.countdownFrom = *n;
        } else if (name == "--delay") {
            const std::optional<int> n = settingNumber(value, kFirstMusicDelay);
            if (!n) {
                return fail("--delay " + quoted(value) + ": whole seconds from " +
                            rangeText(kFirstMusicDelay));
            }
            o.settings.firstMusicDelay = *n;
        } else {
            if (value.empty()) {
                return fail("--tasks-file needs the name of a file");
            }
            o.tasksFile = value;
            // A task file also turns the tasks on, as if --tasks had been given.
            o.settings.tasks = true;  // a list of one's own is meant to be shown
        }
    }
    // A repeated option keeps its last value: "--countdown 5 --countdown 7" leaves 7.
    return out;
}

std::string helpText() {
    return "Usage: seatrush [OPTION]...\n"
           "Host a game of musical chairs with your own media player.\n"
           "\n"
           "  --music MIN-MAX         the music plays MIN to MAX seconds at a time\n"
           "                          (MIN 3-120, MAX MIN-300; 10-24 unless set)\n"
           "  --countdown N           each countdown runs from N (3-30; 9 unless set)\n"
           "  --delay S               the first music comes S seconds after Start (0-120)\n"
           "  --wait-after-countdown  after each countdown, wait for the host's key\n"
           "  --tasks                 show a task at each stop\n"
           "  --tasks-file FILE       the tasks from FILE: UTF-8, one a line, lines\n"
           "                          starting with # skipped (shows tasks)\n"
           "  --room-view             start in the room view, for a television\n"
           "  --remote                offer the phone remote\n"
           "  --help                  show this help and exit\n"
           "  --version               show the version and exit\n"
           "\n"
           "The same settings are in the menu: right-click the window, or press the\n"
           "Menu key or Shift+F10. Nothing is kept when the program ends.\n";
}

// Ends with a newline, like the help text, because main writes either one to the output as it is.
std::string versionText(const std::string& version) {
    return "Seatrush " + version + "\n";
}

}  // namespace seatrush
