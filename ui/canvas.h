#pragma once
// What the window's controls draw with: pictures and one-line texts. Each host implements it on
// its own drawing API (QPainter on Linux, GDI on Windows).

#include <cstdint>
#include <string>
#include <string_view>

#include "geometry.h"
#include "picture.h"

namespace seatrush::ui {

// 0xRRGGBB.
using Colour = std::uint32_t;
inline constexpr Colour clWhite = 0xFFFFFF;
inline constexpr Colour clYellow = 0xFFFF00;
inline constexpr Colour clWindowText = 0x000000;

// A font as the window describes it. height is the character height in pixels (a font of 8
// points on a 96 dpi screen is 11); families are tried in order, the first one the system has
// is used.
struct FontSpec {
    std::string family;
    std::string fallback;  // used where family is not installed; may be empty
    int height = 11;
    bool bold = false;
    bool underline = false;
    // The fallback's own character height, where a stand-in face needs another size to look
    // like the named one; 0: height.
    int fallbackHeight = 0;
    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

class Canvas {
  public:
    virtual ~Canvas() = default;
    // Every later drawing is limited to clip (window coordinates) until the next setClip.
    virtual void setClip(const Rect& clip) = 0;
    // The picture at its own size with its top-left corner at `at`. With leaveOutKey, every
    // pixel of the picture's key colour (its bottom-left pixel) is left out, so that what was
    // drawn beneath shows through.
    virtual void drawPicture(Point at, const skin::Picture& picture, bool leaveOutKey) = 0;
    // The picture stretched (or shrunk) to fill `to`, smoothly; with leaveOutKey as above. For
    // the room view, which shows the window's art at the size of a screen.
    virtual void drawPictureScaled(const Rect& to, const skin::Picture& picture,
                                   bool leaveOutKey) = 0;
    // The rectangle in one opaque colour.
    virtual void fillRect(const Rect& area, Colour colour) = 0;
    // One line of UTF-8 text whose top-left corner is `at`, with no background.
    virtual void drawText(Point at, std::string_view text, const FontSpec& font, Colour colour) = 0;
};

}  // namespace seatrush::ui
