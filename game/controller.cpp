#include "controller.h"

#include <chrono>
#include <utility>

namespace seatrush {

void ClockSeededDraws::seed() {
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    engine_.seed(static_cast<std::mt19937::result_type>(now ^ (now >> 32)));
}

int ClockSeededDraws::draw(int count) {
    return std::uniform_int_distribution<int>{0, count - 1}(engine_);
}

GameController::GameController(GameEffects& effects, DrawSource& draws)
    : fx_(effects), draws_(draws) {}

void GameController::formCreate(const std::function<void()>& windowShare) {
    phase_ = Phase::idle;
    if (windowShare) {
        windowShare();
    }
    draws_.seed();
}

void GameController::setSettings(const GameSettings& settings) {
    settings_ = clamped(settings);
}

std::int32_t GameController::drawStretch() {
    return settings_.musicShortest + draws_.draw(settings_.stretchChoices());
}

void GameController::startClick(Sender sender) {
    if (phase_ != Phase::idle) {
        return;
    }
    const int delay = settings_.firstMusicDelay;
    phase_ = delay > 0 ? Phase::waiting : Phase::playing;
    if (delay > 0) {
        // A fresh interval, so that the wait is whole seconds from the press.
        fx_.timerOff();
    }
    fx_.timerOn();
    fx_.hidePressed(sender);
    fx_.showStop();
    if (delay > 0) {
        // The stretch is drawn when the music starts, with the settings of that moment.
        ticks_left_ = delay;
        fx_.showWait(delay);
    } else {
        ticks_left_ = drawStretch();
    }
    // The window shows Stop before the player hears anything.
    fx_.repaint();
    fx_.gameBegins();
    fx_.send("stop");
    if (delay == 0) {
        fx_.send("play");
    }
}

void GameController::playFirstMusic() {
    fx_.hideWait();
    phase_ = Phase::playing;
    ticks_left_ = drawStretch();
    fx_.repaint();
    fx_.send("play");
}

void GameController::stopClick(Sender sender) {
    if (phase_ == Phase::idle) {
        return;
    }
    const bool wasWaiting = phase_ == Phase::waiting;
    phase_ = Phase::idle;
    const bool wasHeld = std::exchange(held_, false);
    fx_.timerOff();
    fx_.hidePressed(sender);
    fx_.showStart();
    fx_.send("stop");
    fx_.gameEnds();
    if (wasHeld) {
        fx_.hideHeld();
    }
    if (wasWaiting) {
        fx_.hideWait();
    }
    fx_.hideCountdown();
    fx_.repaint();
}

void GameController::holdCountdown() {
    if (phase_ != Phase::paused || held_) {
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
    if (phase_ == Phase::waiting) {
        ticks_left_ -= 1;
        if (ticks_left_ != 0) {
            fx_.showWait(ticks_left_);
            fx_.repaint();
            return;
        }
        playFirstMusic();
    } else if (phase_ == Phase::playing) {
        fx_.hideCountdown();
        ticks_left_ -= 1;
        if (ticks_left_ != 0) {
            fx_.repaint();
            return;
        }
        fx_.send("pause");
        phase_ = Phase::paused;
        ticks_left_ = settings_.pauseTicks();
        waitAfterThisPause_ = settings_.waitAfterCountdown;
    } else if (phase_ == Phase::paused) {
        ticks_left_ -= 1;
        if (ticks_left_ != 0) {
            fx_.showCountdown();
            fx_.setCountdown(ticks_left_);
            if (ticks_left_ == 1 && waitAfterThisPause_) {
                // The last digit waits for the host, as a hold does; going on gives it its
                // full second before the music comes back.
                holdCountdown();
                return;
            }
            fx_.repaint();
            return;
        }
        // The resume: the countdown keeps showing "1" until the next tick hides it.
        fx_.send("pause");
        phase_ = Phase::playing;
        ticks_left_ = drawStretch();
    }
}

}  // namespace seatrush
