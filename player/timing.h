#pragma once
// The time, as the command rules read it and wait for it: the system's clock in the program, a
// clock that moves only when the code waits in the tests.

#include <chrono>
#include <thread>

namespace seatrush::player {

using Clock = std::chrono::steady_clock;

class Timing {
  public:
    virtual ~Timing() = default;
    virtual Clock::time_point now() = 0;
    virtual void sleep(Clock::duration length) = 0;
};

class SystemTiming final : public Timing {
  public:
    Clock::time_point now() override { return Clock::now(); }
    void sleep(Clock::duration length) override { std::this_thread::sleep_for(length); }
};

}  // namespace seatrush::player
