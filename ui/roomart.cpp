#include "roomart.h"

#include <string_view>
#include <utility>

namespace seatrush::ui {

void RoomPictures::make(const TWndActImage& window, const TglGraphicButton& start,
                        const TglGraphicButton& stop) {
    // Stretched over a whole screen the 1x pictures blur: the 2x ones are used where the
    // program carries them for these very pictures, else the window's own.
    const skin::Picture& base = window.Picture();
    skin::Picture background = skin::largerPictureOf("background", base, 2);
    const bool sharp = !background.empty();
    const Point origin = window.boundsRect().topLeft();
    const auto cut = [&](std::string_view name, const TglGraphicButton& button) {
        const Point at = button.boundsRect().topLeft() - origin;
        skin::Picture glyph =
            sharp ? skin::largerPictureOf(name, button.GlyphPassive(), 2) : skin::Picture{};
        if (glyph.empty()) {
            // The window's own button over the window's own background.
            return cutFromBackground(button.GlyphPassive(), base, at);
        }
        return cutFromBackground(glyph, background, {2 * at.x, 2 * at.y});
    };
    start_ = cut("start_passive", start);
    stop_ = cut("stop_passive", stop);
    background_ = sharp ? std::move(background) : base;
}

}  // namespace seatrush::ui
