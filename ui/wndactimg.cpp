#include "wndactimg.h"

#include "form.h"

namespace seatrush::ui {

TWndActImage::TWndActImage(TForm& owner) : TImage(owner) {
    ownMouseDown_ = [this](TObject* Sender, MouseButton Button, TShiftState Shift, int X, int Y) {
        WndActImageMouseDown(Sender, Button, Shift, X, Y);
    };
    OnMouseDown = ownMouseDown_;
}

void TWndActImage::mouseDown(MouseButton button, TShiftState shift, Point pos) {
    if (OnMouseDown) {
        // A copy: the handler may replace itself.
        const TMouseEvent handler = OnMouseDown;
        handler(this, button, shift, pos.x, pos.y);
    }
}

// Which button, where, and with which keys makes no difference: every press moves the window.
void TWndActImage::WndActImageMouseDown(TObject*, MouseButton, TShiftState, int, int) {
    // The window system's move loop takes the rest of the press, the release included.
    owner().releaseCapture();
    // A stored value past the enumeration stands for nowhere.
    const TClickTargets target = clickTarget_ > atNone ? atNone : clickTarget_;
    host().handPressToWindowSystem(target, showWndContent_);
}

}  // namespace seatrush::ui
