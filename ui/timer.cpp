/*
 * Host timer changes are sent only when Enabled or Interval really changes, and a tick that
 * arrives while disabled never reaches OnTimer.
 */
#include "timer.h"

namespace seatrush::ui {

TTimer::TTimer(WindowHost& host) : host_(host) {
    host_.setTimer(true, interval_);
}

void TTimer::setEnabled(bool on) {
    if (on == enabled_) {
        return;  // a running timer keeps its rhythm
    }
    enabled_ = on;
    host_.setTimer(on, interval_);
}

void TTimer::setInterval(int ms) {
    if (ms == interval_) {
        return;
    }
    interval_ = ms;
    if (enabled_) {
        host_.setTimer(true, interval_);
    }
}

void TTimer::fire() {
    if (enabled_ && OnTimer) {
        OnTimer(this);
    }
}

}  // namespace seatrush::ui
