#pragma once
// Files compiled into the program, so that it runs from a single file on every platform.

#include <cstdint>
#include <span>
#include <string_view>

namespace seatrush::skin {

// The countdown label's TrueType font, as committed in assets/fonts/ (see skin/CMakeLists.txt).
std::span<const std::uint8_t> countdownFont();

// A stored picture by its name (background.picture, instructions.picture, start_active.glyph,
// start_passive.glyph, start_pushed.glyph, ... for start, stop, close and help), in the stored
// form readPictureData() or readGlyphData() reads; empty when this build has none of that name.
std::span<const std::uint8_t> storedPicture(std::string_view name);

// The artwork generator's drawing of a picture at `scale` times its 1x size (background,
// instructions, start_active, start_passive, start_pushed, ...), in the glyph's stored form
// (readGlyphData); empty when this build carries none.
std::span<const std::uint8_t> storedLargerPicture(std::string_view name, int scale);

}  // namespace seatrush::skin
