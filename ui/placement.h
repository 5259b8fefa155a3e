#pragma once
// Where the window opens on a desktop of one or more monitors, in the desktop's coordinates.

#include <span>

#include "geometry.h"

namespace seatrush::ui {

// The monitor a point lands on: the first whose rectangle holds it, else the nearest one (a
// place kept from a monitor that has since been unplugged). -1 when there is no monitor.
[[nodiscard]] int monitorAt(Point point, std::span<const Rect> monitors);

// The window moved inside the work area by as little as it takes: unchanged where it fits. A
// window wider or taller than the work area keeps its left or top edge at the work area's, so
// that the background it is dragged by stays in reach.
[[nodiscard]] Rect placeInside(const Rect& window, const Rect& workArea);

}  // namespace seatrush::ui
