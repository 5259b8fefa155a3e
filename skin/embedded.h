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

}  // namespace seatrush::skin
