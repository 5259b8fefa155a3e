#pragma once
// A session that behaves like a player, on a clock of its own that only moves when the code
// under test waits: each operation takes its latency, the status may lag behind what the
// player does, and any operation can be made to refuse, hang or find the session gone.

#include <map>
#include <string>
#include <vector>

#include "session.h"

namespace seatrush::player::smtc::test {

using namespace std::chrono_literals;

class FakeTiming final : public Timing {
  public:
    Clock::time_point now() override { return now_; }
    void sleep(Clock::duration length) override { now_ += length; }
    void advanceTo(Clock::time_point t) { now_ = std::max(now_, t); }

  private:
    Clock::time_point now_{Clock::duration{1'000'000'000}};
};

enum class Behaviour { obeys, refuses, hangs, lost, gone };

class FakeSession final : public SessionCalls {
  public:
    explicit FakeSession(FakeTiming& timing) : timing_(timing) {}

    // The player's state as the room hears it.
    Status playing = Status::paused;
    std::int64_t position = 0;  // where the track is, in ticks; 0 is its start
    bool seekable = true;
    bool statusReadable = true;
    Clock::duration latency = 3ms;               // until an operation completes
    Clock::duration statusLag = 0ms;             // until the status shows a change
    std::map<std::string, Behaviour> behaviour;  // by operation name; obeys when absent

    std::vector<std::string> calls;  // operations, in order
    int statusReads = 0;

    std::optional<Status> status() override {
        ++statusReads;
        if (!statusReadable) {
            return std::nullopt;
        }
        return timing_.now() >= shownFrom_ ? playing : shown_;
    }
    bool canSeek() override { return seekable; }
    Outcome play(Clock::time_point until) override { return run("play", Status::playing, until); }
    Outcome pause(Clock::time_point until) override { return run("pause", Status::paused, until); }
    Outcome skipNext(Clock::time_point until) override { return run("next", {}, until); }
    Outcome skipPrevious(Clock::time_point until) override { return run("previous", {}, until); }
    Outcome rewind(Clock::time_point until) override {
        const Outcome o = run("rewind", {}, until);
        if (o == Outcome::done) {
            position = 0;
        }
        return o;
    }

  private:
    Outcome run(const std::string& name, std::optional<Status> becomes, Clock::time_point until) {
        calls.push_back(name);
        const auto found = behaviour.find(name);
        const Behaviour b = found == behaviour.end() ? Behaviour::obeys : found->second;
        if (b == Behaviour::hangs || timing_.now() + latency > until) {
            timing_.advanceTo(until);
            return Outcome::hung;
        }
        timing_.sleep(latency);
        switch (b) {
            case Behaviour::refuses:
                return Outcome::refused;
            case Behaviour::gone:
                playing = Status::closed;
                shownFrom_ = timing_.now();
                return Outcome::gone;
            case Behaviour::lost:
                return Outcome::done;  // says yes, and does nothing
            default:
                break;
        }
        if (becomes && *becomes != playing) {
            shown_ = playing;
            shownFrom_ = timing_.now() + statusLag;
            playing = *becomes;
        }
        return Outcome::done;
    }

    FakeTiming& timing_;
    Status shown_ = Status::paused;
    Clock::time_point shownFrom_{};
};

}  // namespace seatrush::player::smtc::test
