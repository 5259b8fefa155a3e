#include "label.h"

#include <utility>

namespace seatrush::ui {

void TLabel::setCaption(std::string caption) {
    if (caption == caption_) {
        return;
    }
    caption_ = std::move(caption);
    autoSize();
    if (Visible()) {
        host().invalidate(boundsRect());
    }
}

void TLabel::setFont(FontSpec font) {
    font_ = std::move(font);
    autoSize();
    // Another face may measure the same and still look different.
    if (Visible()) {
        host().invalidate(boundsRect());
    }
}

void TLabel::setFontColor(Colour colour) {
    colour_ = colour;
    if (Visible()) {
        host().invalidate(boundsRect());
    }
}

// Width and height follow the text; the left and top edges stay put.
void TLabel::autoSize() {
    const Size text = host().measureText(caption_, font_);
    setBounds({Left(), Top(), text.width, text.height});
}

void TLabel::draw(Canvas& canvas) const {
    if (!caption_.empty()) {
        canvas.drawText(boundsRect().topLeft(), caption_, font_, colour_);
    }
}

}  // namespace seatrush::ui
