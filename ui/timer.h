#pragma once
// The timer: Enabled and Interval, with the rules the game relies on. Switching it on while it
// runs leaves its rhythm alone; switching it on while it is off starts a fresh interval;
// switching it off stops the ticks, and a tick that still arrives is dropped.

#include <functional>

#include "control.h"

namespace seatrush::ui {

class TTimer : public TObject {
  public:
    // Runs from its creation, one tick every Interval ms.
    explicit TTimer(WindowHost& host);

    [[nodiscard]] bool Enabled() const { return enabled_; }
    void setEnabled(bool on);
    [[nodiscard]] int Interval() const { return interval_; }
    // A running timer starts its interval afresh.
    void setInterval(int ms);

    std::function<void(TObject* Sender)> OnTimer;

    // One tick from the host's timer.
    void fire();

  private:
    WindowHost& host_;
    bool enabled_ = true;
    int interval_ = 1000;
};

}  // namespace seatrush::ui
