#include "controller.h"

#include <chrono>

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
    fx_.timerOff();
    fx_.hidePressed(sender);
    fx_.showStart();
    fx_.send("stop");
    fx_.gameEnds();
    fx_.hideCountdown();
    fx_.repaint();
}

void GameController::tick() {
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
