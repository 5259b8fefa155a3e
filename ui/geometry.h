/*
 * Integer value types for 2D layout. Rect keeps its left and top corner plus width and height, and
 * derives right and bottom as exclusive edges, so contains and intersected treat a rectangle as
 * half-open. Intersection falls back to a default all-zero Rect when nothing overlaps, and united
 * ignores an empty operand wherever it lies.
 */
#pragma once
// Points, sizes and rectangles in pixels, in window (client) coordinates unless said otherwise.

#include <algorithm>

namespace seatrush::ui {

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(Point, Point) = default;
    friend Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
    friend Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
};

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(Size, Size) = default;
};

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    [[nodiscard]] int right() const { return left + width; }  // one past the last column
    [[nodiscard]] int bottom() const { return top + height; }  // one past the last row
    // A negative width or height also counts as empty; intersected never yields one, but a Rect
    // built by hand may.
    [[nodiscard]] bool empty() const { return width <= 0 || height <= 0; }
    [[nodiscard]] Point topLeft() const { return {left, top}; }
    [[nodiscard]] Size size() const { return {width, height}; }
    [[nodiscard]] bool contains(Point p) const {
        return p.x >= left && p.x < right() && p.y >= top && p.y < bottom();
    }
    [[nodiscard]] Rect intersected(const Rect& o) const {
        const int l = std::max(left, o.left);
        const int t = std::max(top, o.top);
        const int r = std::min(right(), o.right());
        const int b = std::min(bottom(), o.bottom());
        // Rectangles that only touch do not overlap: {0,0,10,10} with {10,0,5,5} gives l = r = 10,
        // so the result is {0,0,0,0}, placed at the origin and not at the shared edge.
        return r > l && b > t ? Rect{l, t, r - l, b - t} : Rect{};
    }
    [[nodiscard]] Rect united(const Rect& o) const {
        // An empty operand adds nothing, even far away: {100,100,0,0}.united({0,0,5,5}) is
        // {0,0,5,5}.
        if (empty()) {
            return o;
        }
        if (o.empty()) {
            return *this;
        }
        const int l = std::min(left, o.left);
        const int t = std::min(top, o.top);
        // Example: {0,0,10,10} with {20,5,5,20} gives l = 0, t = 0, width 25 - 0 = 25 and height
        // 25 - 0 = 25.
        return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
    }
    [[nodiscard]] Rect translated(Point by) const { return {left + by.x, top + by.y, width, height}; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace seatrush::ui
