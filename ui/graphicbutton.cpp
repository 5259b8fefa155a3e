/*
 * A three-state image button driven by mouse events. mouseMove picks passive, active or pushed
 * from a hit test on the current picture and from pressed_. mouseDown pushes only an already
 * active button, but arms clickPending_ for any single left press. mouseUp raises OnClick once for
 * an armed press released inside the bounds, then settleRelease fixes the state. Each state change
 * redraws at once through drawNow, while the setters only invalidate, and only when the button is
 * visible.
 */
#include "graphicbutton.h"

#include <utility>

namespace seatrush::ui {

void TglGraphicButton::setGlyph(int index, skin::Picture glyph) {
    // index must lie in 0..2, in State order (passive, active, pushed), because currentGlyph
    // indexes the same array by the state.
    glyphs_[index] = std::move(glyph);
    if (Visible()) {
        host().invalidate(boundsRect());
    }
}

void TglGraphicButton::setGlyphPassive(skin::Picture glyph) {
    setGlyph(0, std::move(glyph));
}
void TglGraphicButton::setGlyphActive(skin::Picture glyph) {
    setGlyph(1, std::move(glyph));
}
void TglGraphicButton::setGlyphPushed(skin::Picture glyph) {
    setGlyph(2, std::move(glyph));
}

void TglGraphicButton::setTransparent(bool on) {
    transparent_ = on;
    if (Visible()) {
        host().invalidate(boundsRect());
    }
}

const skin::Picture& TglGraphicButton::currentGlyph() const {
    // The enum's values are used directly as the index: passive 0, active 1, pushed 2.
    return glyphs_[static_cast<int>(state_)];
}

bool TglGraphicButton::isOver(Point pos) const {
    const skin::Picture& glyph = currentGlyph();
    // The test uses the current picture's size, not the control's bounds, so the pushed picture's
    // shape applies while pushed.
    if (pos.x < 0 || pos.y < 0 || pos.x >= glyph.width || pos.y >= glyph.height) {
        return false;
    }
    // A key-coloured pixel counts as outside, so the pointer over a see-through hole leaves the
    // button passive.
    return glyph.pixel(pos.x, pos.y) != glyph.keyColour();
}

void TglGraphicButton::draw(Canvas& canvas) const {
    const skin::Picture& glyph = currentGlyph();
    if (!glyph.empty()) {
        canvas.drawPicture(boundsRect().topLeft(), glyph, transparent_);
    }
}

void TglGraphicButton::mouseDown(MouseButton button, TShiftState shift, Point) {
    if (button != MouseButton::left) {
        return;
    }
    // A double-click's second press pushes like any press but starts no click of its own.
    if ((shift & ssDouble) == 0) {
        // Armed even while passive, so a press there still clicks if released inside the bounds.
        clickPending_ = true;
    }
    // A passive press neither shows the pushed picture nor sets pressed_, so later moves show
    // active, not pushed.
    if (state_ == State::passive) {
        return;
    }
    state_ = State::pushed;
    pressed_ = true;
    drawNow();
}

void TglGraphicButton::mouseUp(MouseButton button, TShiftState, Point pos) {
    if (button == MouseButton::left) {
        // Cleared before the handler runs, so each press gives at most one click, even when the
        // handler throws.
        const bool pending = clickPending_;
        clickPending_ = false;
        // The release is tested against the control's rectangle, not against the picture's
        // key-coloured pixels.
        const bool inside = pos.x >= 0 && pos.y >= 0 && pos.x < Width() && pos.y < Height();
        if (pending && inside && OnClick) {
            // A handler that fails still leaves the button released: a flag left set would show
            // the pushed picture at every later hover.
            try {
                OnClick(this);
            } catch (...) {
                settleRelease();
                throw;
            }
        }
    }
    // Runs after the release of any button, not only the left one.
    settleRelease();
}

void TglGraphicButton::settleRelease() {
    // Pushed turns active because the pointer is still on it; any other state turns passive until
    // the next move.
    state_ = state_ == State::pushed ? State::active : State::passive;
    pressed_ = false;
    drawNow();
}

void TglGraphicButton::mouseMove(TShiftState, Point pos) {
    if (!isOver(pos)) {
        state_ = State::passive;
    } else {
        // Dragging back onto the button while holding the press shows pushed again; off it,
        // pressed_ stays set.
        state_ = pressed_ ? State::pushed : State::active;
    }
    drawNow();
}

void TglGraphicButton::mouseLeave() {
    // Already passive: nothing to redraw.
    if (state_ == State::passive) {
        return;
    }
    state_ = State::passive;
    drawNow();
}

}  // namespace seatrush::ui
