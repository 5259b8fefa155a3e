/*
 * Picks the monitor a point is on or nearest to, and shifts a window rectangle into a work area
 * one axis at a time. Distances are compared squared, in 64 bits, so no square root is needed.
 */
#include "placement.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace seatrush::ui {

namespace {

// Squared distance from the point to the nearest pixel of the rectangle (0 inside it).
std::int64_t distanceSquared(Point p, const Rect& r) {
    // right() and bottom() count as one past the edge: with low 0 and high 100, v 100 gives a gap
    // of 1.
    const auto gap = [](int v, int low, int high) -> std::int64_t {
        if (v < low) {
            return static_cast<std::int64_t>(low) - v;
        }
        if (v >= high) {
            return static_cast<std::int64_t>(v) - high + 1;
        }
        return 0;
    };
    const std::int64_t dx = gap(p.x, r.left, r.right());
    const std::int64_t dy = gap(p.y, r.top, r.bottom());
    return dx * dx + dy * dy;
}

int clampEdge(int edge, int length, int low, int high) {
    // With range 0..1024, width 1200 pins to 0, and left 900 with width 200 clamps to 824.
    if (length >= high - low) {
        return low;
    }
    return std::clamp(edge, low, high - length);
}

}  // namespace

int monitorAt(Point point, std::span<const Rect> monitors) {
    // The strict comparison keeps the earliest monitor on ties. If every monitor is empty, -1 is
    // returned.
    int best = -1;
    std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        if (monitors[i].empty()) {
            continue;
        }
        const std::int64_t d = distanceSquared(point, monitors[i]);
        if (d < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = d;
        }
    }
    return best;
}

Rect placeInside(const Rect& window, const Rect& workArea) {
    // An empty work area leaves the window where it is.
    if (workArea.empty()) {
        return window;
    }
    return {clampEdge(window.left, window.width, workArea.left, workArea.right()),
            clampEdge(window.top, window.height, workArea.top, workArea.bottom()), window.width,
            window.height};
}

}  // namespace seatrush::ui
