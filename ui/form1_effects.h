/*
 * Binds GameEffects to a TForm1: each override forwards to that form's controls, host or remote,
 * so the game drives the window through the interface alone. Only a reference is kept, so the form
 * must outlive this object.
 */
#pragma once
// The game's effects on the main window's controls and on the player.

#include "controller.h"

namespace seatrush::ui {

class TForm1;

class Form1Effects final : public GameEffects {
  public:
    explicit Form1Effects(TForm1& form) : form_(form) {}

    void send(std::string_view word) override;
    void showCountdown() override;
    void hideCountdown() override;
    void setCountdown(int n) override;
    void hidePressed(Sender sender) override;
    void showHeld() override;
    void hideHeld() override;
    void showStart() override;
    void showStop() override;
    void timerOn() override;
    void timerOff() override;
    void repaint() override;
    void gameBegins() override;
    void gameEnds() override;
    void showWait(int secondsLeft) override;
    void hideWait() override;

  private:
    TForm1& form_;
};

}  // namespace seatrush::ui
