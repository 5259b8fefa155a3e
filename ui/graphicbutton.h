#pragma once
// The three-picture image button: passive at rest, active under the pointer, pushed while the
// left button holds it. Pixels of the key colour (the bottom-left pixel of the picture being
// drawn) are left out of the drawing and do not count as part of the button.

#include <functional>

#include "control.h"
#include "picture.h"

namespace seatrush::ui {

class TglGraphicButton : public TControl {
  public:
    enum class State { passive, active, pushed };

    using TControl::TControl;

    [[nodiscard]] const skin::Picture& GlyphPassive() const { return glyphs_[0]; }
    [[nodiscard]] const skin::Picture& GlyphActive() const { return glyphs_[1]; }
    [[nodiscard]] const skin::Picture& GlyphPushed() const { return glyphs_[2]; }
    void setGlyphPassive(skin::Picture glyph);
    void setGlyphActive(skin::Picture glyph);
    void setGlyphPushed(skin::Picture glyph);
    [[nodiscard]] bool Transparent() const { return transparent_; }
    void setTransparent(bool on);

    [[nodiscard]] State state() const { return state_; }
    [[nodiscard]] bool pressedFlag() const { return pressed_; }
    [[nodiscard]] bool clickPending() const { return clickPending_; }
    // The picture of the current state.
    [[nodiscard]] const skin::Picture& currentGlyph() const;
    // Whether pos (own coordinates) lies on a pixel of the current picture that is not
    // key-coloured.
    [[nodiscard]] bool isOver(Point pos) const;

    // Raised by a left click; the handler may end the program or hide the button.
    std::function<void(TObject* Sender)> OnClick;

    void mouseDown(MouseButton button, TShiftState shift, Point pos) override;
    void mouseUp(MouseButton button, TShiftState shift, Point pos) override;
    void mouseMove(TShiftState shift, Point pos) override;
    void mouseLeave() override;
    void draw(Canvas& canvas) const override;

  private:
    void setGlyph(int index, skin::Picture glyph);
    // The release's change of state, after its click.
    void settleRelease();

    skin::Picture glyphs_[3];
    bool transparent_ = true;
    State state_ = State::passive;
    bool pressed_ = false;
    bool clickPending_ = false;
};

}  // namespace seatrush::ui
