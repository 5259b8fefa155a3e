#pragma once
// Which part of the owner window's frame a press on the window-moving picture stands for.
// The window core hands it to its host as it stands; each host turns it into its own
// system's form (a hit-test code on Windows, edges or a move on Qt).

#include <cstdint>

namespace seatrush {

// The names are those of the stored form, the misspelt atCornerBottonRight included.
enum TClickTargets : std::uint8_t {
    atCaption,
    atBorderTop,
    atBorderRight,
    atBorderBottom,
    atBorderLeft,
    atCornerTopRight,
    atCornerTopLeft,
    atCornerBottonRight,
    atCornerBottomLeft,
    atNone,
};

}  // namespace seatrush
