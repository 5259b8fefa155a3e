#pragma once
// The label: its caption in its own font and colour, with no background, sizing itself to the
// measured text with its left and top edges kept. Presses on it are its own.

#include <string>

#include "control.h"

namespace seatrush::ui {

class TLabel : public TControl {
  public:
    using TControl::TControl;

    [[nodiscard]] const std::string& Caption() const { return caption_; }
    void setCaption(std::string caption);
    [[nodiscard]] const FontSpec& Font() const { return font_; }
    void setFont(FontSpec font);
    [[nodiscard]] Colour FontColor() const { return colour_; }
    void setFontColor(Colour colour);

    void draw(Canvas& canvas) const override;

  private:
    void autoSize();

    std::string caption_;
    FontSpec font_;
    Colour colour_ = clWindowText;
};

}  // namespace seatrush::ui
