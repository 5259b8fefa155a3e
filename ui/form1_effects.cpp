#include "form1_effects.h"

#include <string>

#include "heldsign.h"
#include "mainform_unit.h"

namespace seatrush::ui {

void Form1Effects::send(std::string_view word) {
    form_.controlwinamp(word);
}

void Form1Effects::showCountdown() {
    form_.ss->setVisible(true);
}

void Form1Effects::hideCountdown() {
    form_.ss->setVisible(false);
}

void Form1Effects::setCountdown(int n) {
    form_.ss->setCaption(std::to_string(n));
}

void Form1Effects::hidePressed(Sender sender) {
    if (auto* control = dynamic_cast<TControl*>(static_cast<TObject*>(sender))) {
        control->setVisible(false);
    }
}

// The sign's area; the repaint that follows a hold and a continue puts it on the screen.
void Form1Effects::showHeld() {
    form_.host().invalidate(kHeldSign);
}

void Form1Effects::hideHeld() {
    form_.host().invalidate(kHeldSign);
}

void Form1Effects::showStart() {
    form_.btn_start->setVisible(true);
}

void Form1Effects::showStop() {
    form_.btn_stop->setVisible(true);
}

void Form1Effects::timerOn() {
    form_.Timer1->setEnabled(true);
}

void Form1Effects::timerOff() {
    form_.Timer1->setEnabled(false);
}

// At once, so that the window shows the new state before a command to the player, which may
// take a while, goes out.
void Form1Effects::repaint() {
    form_.host().repaintNow(form_.clientRect());
}

void Form1Effects::gameBegins() {
    form_.remote_.gameBegins();
}

void Form1Effects::gameEnds() {
    form_.remote_.gameEnds();
}

void Form1Effects::showWait(int secondsLeft) {
    form_.showWait(secondsLeft);
}

void Form1Effects::hideWait() {
    form_.showWait(0);
}

}  // namespace seatrush::ui
