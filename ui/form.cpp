#include "form.h"

#include <algorithm>
#include <utility>

namespace seatrush::ui {

std::string errorBoxText(std::string_view message) {
    std::string text(message);
    if (!text.empty() &&
        static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) {
        text += '.';
    }
    return text;
}

TForm::TForm(WindowHost& host, Rect bounds) : host_(host), bounds_(bounds) {}

TForm::~TForm() = default;

TControl* TForm::controlAt(Point p) const {
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        if ((*it)->Visible() && (*it)->boundsRect().contains(p)) {
            return it->get();
        }
    }
    return nullptr;
}

void TForm::releaseCapture() {
    if (capture_ != nullptr) {
        capture_ = nullptr;
        host_.setMouseCapture(false);
    }
}

TControl* TForm::target(Point pos) const {
    return capture_ != nullptr ? capture_ : controlAt(pos);
}

void TForm::route(MouseButton button, TShiftState shift, Point pos, bool down) {
    if (coveredByView()) {
        return;
    }
    TControl* control = target(pos);
    if (control == nullptr) {
        return;  // the form itself has no mouse handling
    }
    const Point local = pos - control->boundsRect().topLeft();
    if (down) {
        if (button == MouseButton::left && capture_ == nullptr) {
            capture_ = control;
            host_.setMouseCapture(true);
        }
        guarded([&] { control->mouseDown(button, shift, local); });
        return;
    }
    // The left release ends the capture before the control hears of it.
    if (button == MouseButton::left && capture_ == control) {
        releaseCapture();
    }
    guarded([&] { control->mouseUp(button, shift, local); });
}

void TForm::mouseDown(MouseButton button, TShiftState shift, Point pos) {
    if (closing_) {
        return;
    }
    if (button == MouseButton::right && hasMenu()) {
        menuPress_ = capture_ == nullptr;  // not in the middle of a left press
        return;
    }
    pointer_ = pos;
    // A press lands on the control under the pointer, whether or not a move announced it.
    lookUpPointer();
    route(button, shift, pos, true);
    lookUpPointer();
}

void TForm::mouseUp(MouseButton button, TShiftState shift, Point pos) {
    if (closing_) {
        return;
    }
    if (button == MouseButton::right && hasMenu()) {
        if (std::exchange(menuPress_, false)) {
            guarded([&] { openMenu(pos); });
        }
        return;
    }
    pointer_ = pos;
    route(button, shift, pos, false);
    lookUpPointer();
}

void TForm::mouseMove(TShiftState shift, Point pos) {
    if (closing_) {
        return;
    }
    pointer_ = pos;
    // A capture whose left release went elsewhere (the window system's move loop took it)
    // ends once a move shows the left button up.
    if (capture_ != nullptr && (shift & ssLeft) == 0) {
        releaseCapture();
    }
    if (TControl* control = coveredByView() ? nullptr : target(pos)) {
        guarded([&] { control->mouseMove(shift, pos - control->boundsRect().topLeft()); });
    }
    lookUpPointer();
}

void TForm::mouseLeftWindow() {
    if (closing_ || capture_ != nullptr) {
        return;
    }
    pointer_.reset();
    lookUpPointer();
}

void TForm::timerTick() {
    if (closing_) {
        return;
    }
    guarded([&] { timerTicked(); });
    lookUpPointer();
}

void TForm::keyDown(Key key, bool autoRepeat) {
    const auto bit = static_cast<std::size_t>(key);
    if (closing_ || bit >= kKeyCount || autoRepeat || keysDown_.test(bit)) {
        return;
    }
    keysDown_.set(bit);
    guarded([&] { keyPressed(key); });
    lookUpPointer();
}

void TForm::keyUp(Key key) {
    const auto bit = static_cast<std::size_t>(key);
    if (bit < kKeyCount) {
        keysDown_.reset(bit);
    }
}

void TForm::focusLost() {
    keysDown_.reset();
}

void TForm::resized(Size clientSize) {
    bounds_.width = clientSize.width;
    bounds_.height = clientSize.height;
}

void TForm::closeRequested() {
    if (!closing_) {
        endProgram();
    }
}

void TForm::endProgram() {
    closing_ = true;
    capture_ = nullptr;
    pointerControl_ = nullptr;
    host_.endProgram(0);
}

void TForm::showError(std::string_view message) {
    host_.showError(errorBoxText(message));
}

// What the window system does whenever the message queue runs empty: the control under the
// pointer is looked up again, and the notices go out for a change.
void TForm::lookUpPointer() {
    if (closing_) {
        return;
    }
    TControl* under = pointer_ && !coveredByView() ? controlAt(*pointer_) : nullptr;
    if (under != pointerControl_) {
        TControl* left = pointerControl_;
        pointerControl_ = under;
        if (left != nullptr && (capture_ == nullptr || capture_ == left)) {
            guarded([&] { left->mouseLeave(); });
        }
        // A leave handler may have ended the program.
        if (!closing_ && under != nullptr && (capture_ == nullptr || capture_ == under)) {
            guarded([&] { under->mouseEnter(); });
        }
    }
    // The pointer's shape follows the control it is on, the capturing one while it holds.
    TControl* shaping = capture_ != nullptr ? capture_ : pointerControl_;
    const Cursor cursor = shaping != nullptr && pointer_
                              ? shaping->cursorAt(*pointer_ - shaping->boundsRect().topLeft())
                              : Cursor::arrow;
    if (cursor != cursor_) {
        cursor_ = cursor;
        host_.setCursor(cursor);
    }
}

void TForm::paint(Canvas& canvas, const Rect& area) const {
    if (coveredByView()) {
        paintView(canvas, area.intersected(clientRect()));
    } else {
        paintControls(canvas, area);
    }
}

void TForm::paintControls(Canvas& canvas, const Rect& area) const {
    const Rect visibleArea = area.intersected(clientRect());
    for (const auto& control : controls_) {
        if (!control->Visible()) {
            continue;
        }
        const Rect clip = control->boundsRect().intersected(visibleArea);
        if (clip.empty()) {
            continue;
        }
        canvas.setClip(clip);
        control->draw(canvas);
    }
}

}  // namespace seatrush::ui
