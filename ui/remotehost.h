#pragma once
// What the phone remote asks of the window's platform, beside WindowHost: a way into the
// window's thread from the server's threads, and one timer for the pairing panel.

#include <functional>
#include <string>

namespace seatrush::ui {

class RemoteHost {
  public:
    virtual ~RemoteHost() = default;
    // Runs the task on the window's thread soon. Callable from any thread; a task that comes
    // after the window has gone is dropped.
    virtual void post(std::function<void()> task) = 0;
    // Runs the task once on the window's thread after ms; a later call replaces the earlier.
    // The window's thread only.
    virtual void callAfter(int ms, std::function<void()> task) = 0;
    // What the user should know before the remote first listens on this platform (Windows asks
    // whether the program may accept connections); empty where nothing asks.
    [[nodiscard]] virtual std::string firstListenNote() const { return {}; }
};

}  // namespace seatrush::ui
