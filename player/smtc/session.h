#pragma once
// One media session as the words see it: its status, whether it can seek, and its operations,
// each waited for until a given time. Pure C++, so that what each word does is tested without
// Windows (tests/smtc); winrt_session.h is the one made of a real session.

#include <chrono>
#include <optional>
#include <thread>

namespace seatrush::player::smtc {

using Clock = std::chrono::steady_clock;

// The session's own playback status, with the numbers Windows gives it.
enum class Status { closed = 0, opened = 1, changing = 2, stopped = 3, playing = 4, paused = 5 };

// How one operation ended.
enum class Outcome {
    done,     // completed, and the session said it would do it
    refused,  // completed with "no", or failed: the session is there but will not
    hung,     // not completed in time
    gone,     // the session has closed or its app has ended
};

class SessionCalls {
  public:
    virtual ~SessionCalls() = default;
    // The session's status now, or nothing when it cannot be read.
    virtual std::optional<Status> status() = 0;
    // Whether its controls allow changing the playback position.
    virtual bool canSeek() = 0;
    // Each asks for its operation and waits until it completes or `until` has passed.
    virtual Outcome play(Clock::time_point until) = 0;
    virtual Outcome pause(Clock::time_point until) = 0;
    virtual Outcome skipNext(Clock::time_point until) = 0;
    virtual Outcome skipPrevious(Clock::time_point until) = 0;
    // Back to the track's start.
    virtual Outcome rewind(Clock::time_point until) = 0;
};

// The time, as the words read it and wait for it (a fake one in the tests).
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

}  // namespace seatrush::player::smtc
