// The debug log's lines, from any thread.

#include "debug_log.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace seatrush::player::debuglog {

namespace {

using Clock = std::chrono::steady_clock;

// Built once and never changed: an empty or "0" value leaves the log off, and any other value,
// such as "1" or a file's name, turns it on; `began` is taken when this is built, at the first
// call to on() or line(), so the stamps count from there.
struct Setting {
    std::string value;
    bool on = false;
    Clock::time_point began = Clock::now();
};

const Setting& setting() {
    // A function-local static is initialised once, even when several threads make the first call
    // together.
    static const Setting s = [] {
        Setting made;
        const char* v = std::getenv("SEATRUSH_DEBUG");
        made.value = v != nullptr ? v : "";
        made.on = !made.value.empty() && made.value != "0";
        return made;
    }();
    return s;
}

}  // namespace

bool on() {
    return setting().on;
}

std::string millis(Clock::duration d) {
    return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(d).count()) + " ms";
}

void line(std::string_view text) {
    const Setting& s = setting();
    if (!s.on) {
        return;
    }
    char stamp[32];
    const auto since =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - s.began);
    // A span of 12345 ms gives "12.345 ".
    std::snprintf(stamp, sizeof stamp, "%lld.%03lld ", static_cast<long long>(since.count() / 1000),
                  static_cast<long long>(since.count() % 1000));
    std::string whole = "seatrush: ";
    whole += stamp;
    whole += text;
    whole += '\n';
    // Only the write is under the lock, so two threads' lines never mix, though a later stamp can
    // come out first.
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    writeLine(s.value, whole);
}

}  // namespace seatrush::player::debuglog
