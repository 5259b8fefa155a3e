#include "heldsign.h"

namespace seatrush::ui {

void paintHeldSign(Canvas& canvas, const Rect& area, const FontSpec& windowFont) {
    const Rect clip = kHeldSign.intersected(area);
    if (clip.empty()) {
        return;
    }
    // Quiet: a small pause sign and two words beside the frozen digit.
    canvas.setClip(clip);
    const Point at = kHeldSign.topLeft();
    canvas.fillRect({at.x, at.y + 3, 3, 10}, clWhite);
    canvas.fillRect({at.x + 5, at.y + 3, 3, 10}, clWhite);
    FontSpec font = windowFont;
    font.bold = true;
    canvas.drawText({at.x + 12, at.y + 1}, "on hold", font, clWhite);
}

}  // namespace seatrush::ui
