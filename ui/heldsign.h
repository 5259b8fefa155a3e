#pragma once
// The small window's sign that the countdown is held: beside the digit, below Start and Stop.

#include "canvas.h"
#include "geometry.h"

namespace seatrush::ui {

inline constexpr Rect kHeldSign{150, 161, 70, 16};

// Draws the sign's part within area.
void paintHeldSign(Canvas& canvas, const Rect& area, const FontSpec& windowFont);

}  // namespace seatrush::ui
