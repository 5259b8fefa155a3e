/*
 * Keeps one picture and, with AutoSize on, resets the control's width and height to the picture's
 * whenever either changes. An empty picture leaves the bounds as they are.
 */
#include "image.h"

#include <utility>

namespace seatrush::ui {

void TImage::setPicture(skin::Picture picture) {
    picture_ = std::move(picture);
    fitPicture();
    if (Visible()) {
        host().invalidate(boundsRect());
    }
}

void TImage::setAutoSize(bool on) {
    autoSize_ = on;
    fitPicture();
}

void TImage::fitPicture() {
    if (autoSize_ && !picture_.empty()) {
        setBounds({Left(), Top(), picture_.width, picture_.height});
    }
}

void TImage::draw(Canvas& canvas) const {
    if (!picture_.empty()) {
        canvas.drawPicture(boundsRect().topLeft(), picture_, false);
    }
}

}  // namespace seatrush::ui
