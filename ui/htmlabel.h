#pragma once
// The credit line: "powered by: " in the control's font and window-text colour, then one link.
// The link is drawn plain in URLColor, and underlined in HoverFontColor while the pointer is on
// it, with the hand pointer. A press of any button on the link opens its target when that is a
// web or mail address.

#include <functional>
#include <string>

#include "control.h"

namespace seatrush::ui {

class THTMLabel : public TControl {
  public:
    THTMLabel(TForm& owner, std::string linkTarget, std::string linkText);

    static constexpr std::string_view kPrefix = "powered by: ";

    [[nodiscard]] const std::string& linkTarget() const { return target_; }
    [[nodiscard]] const std::string& linkText() const { return text_; }
    [[nodiscard]] const FontSpec& Font() const { return font_; }
    void setFont(FontSpec font);
    [[nodiscard]] Colour URLColor() const { return urlColour_; }
    void setURLColor(Colour colour);
    [[nodiscard]] Colour HoverFontColor() const { return hoverColour_; }
    void setHoverFontColor(Colour colour);

    // Where the link's text lies, in the control's own coordinates.
    [[nodiscard]] Rect linkRect() const;
    [[nodiscard]] bool linkHovered() const { return hover_; }

    // Raised by a press on a link whose target the shell would not open.
    std::function<void(TObject* Sender, const std::string& target)> OnAnchorClick;

    void mouseDown(MouseButton button, TShiftState shift, Point pos) override;
    void mouseMove(TShiftState shift, Point pos) override;
    void mouseLeave() override;
    [[nodiscard]] Cursor cursorAt(Point pos) const override;
    void draw(Canvas& canvas) const override;

  private:
    std::string target_;
    std::string text_;
    FontSpec font_;
    Colour textColour_ = clWindowText;
    Colour urlColour_ = clWhite;
    Colour hoverColour_ = clYellow;
    bool hover_ = false;
};

}  // namespace seatrush::ui
