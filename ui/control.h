#pragma once
// The base of the window's controls: a place, a size and a visible setting on the form, and the
// few narrow virtuals into which the form routes the mouse. Drawing goes through a Canvas,
// everything else through the form's host.

#include <cstdint>

#include "canvas.h"
#include "geometry.h"
#include "host.h"

namespace seatrush::ui {

class TForm;

enum class MouseButton { left, right, middle };

// The keys and buttons held at a mouse event, and whether a press is a double-click's second.
enum ShiftFlags : std::uint8_t {
    ssShift = 1,
    ssAlt = 2,
    ssCtrl = 4,
    ssLeft = 8,
    ssRight = 16,
    ssMiddle = 32,
    ssDouble = 64,
};
using TShiftState = std::uint8_t;

// Anything that can raise an event: the handlers get it as their Sender.
class TObject {
  public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

class TControl : public TObject {
  public:
    // The control takes its place on top of the owner's controls created before it.
    explicit TControl(TForm& owner);

    [[nodiscard]] TForm& owner() const { return owner_; }
    [[nodiscard]] const Rect& boundsRect() const { return bounds_; }
    [[nodiscard]] int Left() const { return bounds_.left; }
    [[nodiscard]] int Top() const { return bounds_.top; }
    [[nodiscard]] int Width() const { return bounds_.width; }
    [[nodiscard]] int Height() const { return bounds_.height; }
    // Redraws what the old and the new rectangle cover.
    void setBounds(const Rect& bounds);
    [[nodiscard]] bool Visible() const { return visible_; }
    // A changed setting has the area that the control covers redrawn.
    void setVisible(bool visible);

    // Mouse messages as the form routes them, in the control's own coordinates. While the
    // control holds the capture, pos may lie outside it.
    virtual void mouseDown(MouseButton button, TShiftState shift, Point pos);
    virtual void mouseUp(MouseButton button, TShiftState shift, Point pos);
    virtual void mouseMove(TShiftState shift, Point pos);
    virtual void mouseEnter();
    virtual void mouseLeave();
    // The pointer's shape at pos (own coordinates).
    [[nodiscard]] virtual Cursor cursorAt(Point pos) const;
    // Draws the control; the canvas is already clipped to its rectangle. Coordinates are the
    // window's: the control's top-left corner is boundsRect().topLeft().
    virtual void draw(Canvas& canvas) const;

  protected:
    [[nodiscard]] WindowHost& host() const;
    // Paints the control's rectangle at once, for controls that draw from within their mouse
    // handling. A hidden control draws nothing, nor does any once the program is ending.
    void drawNow() const;

  private:
    TForm& owner_;
    Rect bounds_;
    bool visible_ = true;
};

}  // namespace seatrush::ui
