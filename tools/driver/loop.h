#pragma once
// The driver's event loop: the one place that waits. One implementation per platform
// (loop_qt.cpp, loop_win32.cpp), chosen by the build; everything else in the driver is
// platform-free and is fed by the loop through LoopClient, one call at a time on one thread.

#include <memory>
#include <string_view>

namespace seatrush::driver {

// The raw one-second tick source. The game's timer rules (turning it on while it runs keeps
// the rhythm) live in TickTimer, which calls these only on a real change of state.
class TimerPort {
  public:
    virtual ~TimerPort() = default;
    // Starts the timer afresh: the first tick 1000 ms from now, then one every 1000 ms.
    // Called only while the timer is stopped.
    virtual void startTimer() = 0;
    // Stops the timer. No tick should be delivered after this returns; one that already was on
    // its way is harmless (the game ignores ticks while idle).
    virtual void stopTimer() = 0;
};

// What the loop delivers. None of these may be called from inside another.
class LoopClient {
  public:
    virtual ~LoopClient() = default;
    // Bytes read from standard input, in order, in chunks of any size; splitting into lines
    // (and dropping a "\r" before "\n") is the client's job.
    virtual void input(std::string_view bytes) = 0;
    // Standard input has ended (or cannot be read). Called at most once; the loop then ends.
    virtual void inputEnded() = 0;
    // One tick of the timer.
    virtual void tick() = 0;
};

class Loop : public TimerPort {
  public:
    // Runs until standard input ends (after client.inputEnded()) or the process is asked to
    // end (SIGINT/SIGTERM; Ctrl+C, Ctrl+Break or console close on Windows), and returns the
    // exit code: 0 in both cases. The loop makes no tick of its own accord: the timer runs only
    // between startTimer() and stopTimer(), which may also be called before run().
    virtual int run(LoopClient& client) = 0;
};

// Makes the platform's loop. Called first in main, before the player is made: the Linux player
// needs the application object that the Qt loop creates (which keeps argc by reference, so it
// must outlive the loop).
std::unique_ptr<Loop> makeLoop(int& argc, char** argv);

}  // namespace seatrush::driver
