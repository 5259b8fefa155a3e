/*
 * Turns input bytes into the game's start and stop clicks and prints, with the time since
 * creation, nearly every effect the controller calls back. LineSplitter cuts chunks into lines,
 * parseCommand sorts each line, and Driver::line calls the matching click handler on the
 * controller. The controller reaches back through Driver's overrides, which print a record line
 * and then pass words to the player remote, the timer to TickTimer and draws to the draw source.
 * TickTimer calls the port only when its own running state changes.
 */
#include "driver.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace seatrush::driver {

Command parseCommand(std::string_view line) {
    if (line == "start") {
        return Command::start;
    }
    if (line == "stop") {
        return Command::stop;
    }
    return Command::other;
}

void LineSplitter::feed(std::string_view bytes, const LineFn& onLine) {
    while (!bytes.empty()) {
        const std::size_t nl = bytes.find('\n');
        const std::string_view part = bytes.substr(0, nl);
        // Caps pending_ at kMaxLine: with 1000 bytes held, at most 24 more are taken, and once it
        // is full nothing is; the min keeps the unsigned subtraction from wrapping.
        pending_.append(part.substr(0, kMaxLine - std::min(kMaxLine, pending_.size())));
        // Set even for an empty part, so a chunk that starts with "\n" still yields an empty line
        // and finish knows a line is open.
        started_ = true;
        if (nl == std::string_view::npos) {
            return;
        }
        emitLine(onLine);
        // nl is a real index here, so nl + 1 also drops the newline itself.
        bytes.remove_prefix(nl + 1);
    }
}

void LineSplitter::finish(const LineFn& onLine) {
    if (started_) {
        emitLine(onLine);
    }
}

void LineSplitter::emitLine(const LineFn& onLine) {
    std::string_view text = pending_;
    // Only one trailing "\r" is dropped, which is what a CRLF ending leaves.
    if (!text.empty() && text.back() == '\r') {
        text.remove_suffix(1);
    }
    onLine(text);
    pending_.clear();
    started_ = false;
}

TickTimer::TickTimer(TimerPort& port) : port_(port) {
    // The tick source runs from creation, game or no game.
    on();
}

void TickTimer::on() {
    if (running_) {
        return;  // a running timer keeps its rhythm
    }
    running_ = true;
    port_.startTimer();
}

void TickTimer::off() {
    running_ = false;
    port_.stopTimer();
}

Driver::Driver(std::ostream& out, std::ostream& err, TimerPort& timer, player::Player& player,
               DrawSource& draws)
    : out_(out),
      err_(err),
      remote_(player),
      draws_(draws),
      started_(Clock::now()),
      timer_(timer),
      game_(*this, *this) {
    // Members are built in declaration order, so timer_ is already running before the controller's
    // creation handler runs.
    print("create");
    game_.formCreate();
}

void Driver::input(std::string_view bytes) {
    lines_.feed(bytes, [this](std::string_view text) { line(text); });
}

void Driver::inputEnded() {
    lines_.finish([this](std::string_view text) { line(text); });
}

void Driver::tick() {
    print("tick");
    game_.tick();
}

void Driver::line(std::string_view text) {
    switch (parseCommand(text)) {
        case Command::start:
            print("start");
            // The button's address is the Sender; hidePressed casts it back to read its name.
            game_.startClick(&startButton_);
            break;
        case Command::stop:
            print("stop");
            game_.stopClick(&stopButton_);
            break;
        case Command::other: {
            constexpr std::size_t kShown = 60;
            // At most 60 bytes are echoed, with "..." when the line was longer.
            err_ << "seatrush-driver: ignored input line \"" << text.substr(0, kShown)
                 << (text.size() > kShown ? "..." : "") << "\" (only start and stop are read)\n"
                 << std::flush;
            break;
        }
    }
}

void Driver::print(std::string_view what) {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started_).count();
    char stamp[32];
    // For example, 12345 ms prints as "  12.345 ".
    std::snprintf(stamp, sizeof stamp, "%4lld.%03lld ", static_cast<long long>(ms / 1000),
                  static_cast<long long>(ms % 1000));
    out_ << stamp << what << '\n' << std::flush;
}

void Driver::send(std::string_view word) {
    print(std::string("send ").append(word));
    remote_.controlwinamp(word);
}

void Driver::showCountdown() {
    print("countdown show");
}

void Driver::hideCountdown() {
    print("countdown hide");
}

void Driver::setCountdown(int n) {
    print("countdown " + std::to_string(n));
}

void Driver::hidePressed(Sender sender) {
    // Valid only for senders that point at startButton_ or stopButton_.
    print(std::string("hide pressed ").append(static_cast<const Button*>(sender)->name));
}

void Driver::showStart() {
    print("show start");
}

void Driver::showStop() {
    print("show stop");
}

void Driver::timerOn() {
    print("timer on");
    timer_.on();
}

void Driver::timerOff() {
    print("timer off");
    timer_.off();
}

void Driver::repaint() {
    print("repaint");
}

// Not printed: they are the player's business, and the record shows the start and stop.
void Driver::gameBegins() {
    remote_.gameBegins();
}

void Driver::gameEnds() {
    remote_.gameEnds();
}

void Driver::seed() {
    draws_.seed();
}

int Driver::draw(int count) {
    const int n = draws_.draw(count);
    // Printed after the draw, so the record shows the value the game receives.
    print("draw " + std::to_string(n));
    return n;
}

}  // namespace seatrush::driver
