#include "controller.h"

#include <chrono>
#include <utility>

namespace seatrush {

void ClockSeededDraws::seed() {
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    engine_.seed(static_cast<std::mt19937::result_type>(now ^ (now >> 32)));
}

int ClockSeededDraws::draw() {
    return dist_(engine_);
}

GameController::GameController(GameEffects& effects, DrawSource& draws)
    : fx_(effects), draws_(draws) {}

void GameController::formCreate(const std::function<void()>& windowShare) {
    phase_ = idle;
    if (windowShare) {
        windowShare();
    }
    draws_.seed();
}

void GameController::startClick(Sender sender) {
    if (phase_ != idle) {
        return;
    }
    phase_ = playing;
    fx_.timerOn();
    fx_.hidePressed(sender);
    fx_.showStop();
    ticks_left_ = kMinStretch + draws_.draw();
    // The window shows Stop before the player hears anything.
    fx_.repaint();
    fx_.gameBegins();
    fx_.send("stop");
    fx_.send("play");
}

void GameController::stopClick(Sender sender) {
    if (phase_ <= idle) {
        return;
    }
    phase_ = idle;
    const bool wasHeld = std::exchange(held_, false);
    fx_.timerOff();
    fx_.hidePressed(sender);
    fx_.showStart();
    fx_.send("stop");
    fx_.gameEnds();
    if (wasHeld) {
        fx_.hideHeld();
    }
    fx_.hideCountdown();
    fx_.repaint();
}

void GameController::holdCountdown() {
    if (phase_ != paused || held_) {
        return;
    }
    held_ = true;
    // Off rather than ignored: a hold may last an hour, and nothing need wake for it.
    fx_.timerOff();
    fx_.showHeld();
    fx_.repaint();
}

void GameController::continueCountdown() {
    if (!held_) {
        return;
    }
    held_ = false;
    fx_.hideHeld();
    fx_.timerOn();
    fx_.repaint();
}

void GameController::tick() {
    if (held_) {
        return;  // a tick that was already on its way when the hold came
    }
    if (phase_ == playing) {
        fx_.hideCountdown();
        ticks_left_ -= 1;
        if (ticks_left_ != 0) {
            fx_.repaint();
            return;
        }
        fx_.send("pause");
        phase_ = paused;
        ticks_left_ = kPauseTicks;
    } else if (phase_ == paused) {
        ticks_left_ -= 1;
        if (ticks_left_ != 0) {
            fx_.showCountdown();
            fx_.setCountdown(ticks_left_);
            fx_.repaint();
            return;
        }
        // The resume: the countdown keeps showing "1" until the next tick hides it.
        fx_.send("pause");
        phase_ = playing;
        ticks_left_ = kMinStretch + draws_.draw();
    }
}

}  // namespace seatrush
