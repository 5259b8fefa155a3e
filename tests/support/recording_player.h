#pragma once
// A player behind the calls of player_calls.h, on a clock of its own that only moves when the
// code under test waits: each call takes its latency, the status may lag behind what the
// player does, any call can be made to refuse, hang, be lost or find the player gone, and every
// call is recorded in order. No bus, no Wine: a command runs against it in microseconds.

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "player_calls.h"

namespace seatrush::player::test {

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

class RecordingPlayer final : public PlayerCalls {
  public:
    explicit RecordingPlayer(FakeTiming& timing) : timing_(timing) {}

    // The player's state as the room hears it.
    Status playing = Status::paused;
    bool closed = false;          // it has gone (a closed session, a player off the bus)
    std::int64_t positionUs = 0;  // where the track is; 0 is its top
    bool seekable = true;
    bool statusReadable = true;
    std::optional<double> volumeLevel;           // none: the transport has no volume
    Clock::duration latency = 3ms;               // until a call is answered
    Clock::duration statusLag = 0ms;             // until the status shows a change
    Clock::duration positionLag = 0ms;           // until the position shows a rewind
    std::map<std::string, Behaviour> behaviour;  // by call name; obeys when absent

    std::vector<std::string> calls;  // everything but status, position and volume reads, in order
    int statusReads = 0;
    int positionReads = 0;

    Reading<Status> status(Clock::time_point) override {
        ++statusReads;
        if (closed) {
            return {Outcome::gone, {}};
        }
        if (!statusReadable) {
            return {Outcome::refused, {}};
        }
        return {Outcome::done, timing_.now() >= shownFrom_ ? playing : shown_};
    }
    // A read, as the status is: not recorded among the calls.
    Reading<std::chrono::microseconds> position(Clock::time_point until) override {
        ++positionReads;
        if (closed) {
            return {Outcome::gone, {}};
        }
        if (behaviourOf("position") == Behaviour::hangs) {
            timing_.advanceTo(until);
            return {Outcome::timedOut, {}};
        }
        timing_.sleep(latency);
        const bool shown = timing_.now() >= positionShownFrom_;
        return {Outcome::done, std::chrono::microseconds(shown ? positionUs : positionWas_)};
    }
    Outcome play(Clock::time_point until) override { return run("play", Status::playing, until); }
    Outcome pause(Clock::time_point until) override {
        // Pause on a stopped player leaves it stopped, as players do.
        return run("pause", playing == Status::stopped ? Status::stopped : Status::paused, until);
    }
    Outcome next(Clock::time_point until) override { return run("next", {}, until); }
    Outcome previous(Clock::time_point until) override { return run("previous", {}, until); }
    Outcome rewind(Clock::time_point until) override {
        if (!seekable) {
            calls.push_back("rewind refused");
            return Outcome::refused;
        }
        const Outcome o = run("rewind", {}, until);
        if (o == Outcome::done && behaviourOf("rewind") != Behaviour::lost) {
            positionWas_ = positionUs;
            positionShownFrom_ = timing_.now() + positionLag;
            positionUs = 0;
        }
        return o;
    }
    // Sent with no wait: recorded, and acted on as a call would be, in no time.
    void sendPlay() override { fire("play", Status::playing); }
    void sendPause() override { fire("pause", Status::paused); }
    Reading<double> volume(Clock::time_point) override {
        if (!volumeLevel) {
            return {Outcome::refused, {}};
        }
        return {Outcome::done, volumeLevel};
    }
    Outcome setVolume(double v, Clock::time_point until) override {
        const Outcome o = run("volume " + std::to_string(std::lround(v * 100)), {}, until);
        if (o == Outcome::done && volumeLevel) {
            volumeLevel = v;
        }
        return o;
    }

  private:
    void fire(const std::string& name, Status becomes) {
        const Clock::duration was = latency;
        latency = 0ms;
        (void)run(name, becomes, timing_.now());
        latency = was;
    }

    Behaviour behaviourOf(const std::string& name) const {
        const auto found = behaviour.find(name);
        return found == behaviour.end() ? Behaviour::obeys : found->second;
    }

    Outcome run(const std::string& name, std::optional<Status> becomes, Clock::time_point until) {
        calls.push_back(name);
        const Behaviour b = behaviourOf(name);
        if (closed) {
            return Outcome::gone;
        }
        if (b == Behaviour::hangs || timing_.now() + latency > until) {
            timing_.advanceTo(until);
            return Outcome::timedOut;
        }
        timing_.sleep(latency);
        switch (b) {
            case Behaviour::refuses:
                return Outcome::refused;
            case Behaviour::gone:
                closed = true;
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
    std::int64_t positionWas_ = 0;
    Clock::time_point positionShownFrom_{};
};

}  // namespace seatrush::player::test
