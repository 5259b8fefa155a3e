#include "control.h"

#include "form.h"

namespace seatrush::ui {

TControl::TControl(TForm& owner) : owner_(owner) {}

WindowHost& TControl::host() const {
    return owner_.host();
}

void TControl::setBounds(const Rect& bounds) {
    if (bounds == bounds_) {
        return;
    }
    const Rect old = bounds_;
    bounds_ = bounds;
    if (visible_) {
        host().invalidate(old.united(bounds_));
    }
}

void TControl::setVisible(bool visible) {
    if (visible == visible_) {
        return;
    }
    visible_ = visible;
    host().invalidate(bounds_);
}

void TControl::drawNow() const {
    // A click that ended the program (the close button's) is followed by its button's own
    // redraw; by then the host may have let its window go.
    if (visible_ && !owner_.closing()) {
        host().repaintNow(bounds_);
    }
}

void TControl::mouseDown(MouseButton, TShiftState, Point) {}
void TControl::mouseUp(MouseButton, TShiftState, Point) {}
void TControl::mouseMove(TShiftState, Point) {}
void TControl::mouseEnter() {}
void TControl::mouseLeave() {}
Cursor TControl::cursorAt(Point) const {
    return Cursor::arrow;
}
void TControl::draw(Canvas&) const {}

}  // namespace seatrush::ui
