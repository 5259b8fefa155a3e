#pragma once
// The window-moving picture: a picture control on which every mouse press is handed to the
// window system as a press on the title bar (or, by choice, a sizing border or corner) of the
// window that holds it, so that dragging the picture moves the window.

#include <functional>

#include "clicktarget.h"
#include "image.h"

namespace seatrush::ui {

class TWndActImage : public TImage {
  public:
    // The shape of the picture control's mouse events: sender, button, keys, x, y (own
    // coordinates).
    using TMouseEvent =
        std::function<void(TObject* Sender, MouseButton Button, TShiftState Shift, int X, int Y)>;

    // Installs the control's own mouse-down handler as OnMouseDown.
    explicit TWndActImage(TForm& owner);

    // Plain stored values, read afresh at every press.
    [[nodiscard]] TClickTargets ClickTarget() const { return clickTarget_; }
    void setClickTarget(TClickTargets target) { clickTarget_ = target; }
    [[nodiscard]] bool ShowWndContent() const { return showWndContent_; }
    void setShowWndContent(bool on) { showWndContent_ = on; }

    // Raised for every press: left, right and middle, and a double-click's second press.
    // Assigning another handler replaces the moving behaviour.
    TMouseEvent OnMouseDown;

    void mouseDown(MouseButton button, TShiftState shift, Point pos) override;

  private:
    void WndActImageMouseDown(TObject* Sender, MouseButton Button, TShiftState Shift, int X,
                              int Y);

    TClickTargets clickTarget_ = atCaption;
    bool showWndContent_ = false;
    TMouseEvent ownMouseDown_;
};

}  // namespace seatrush::ui
