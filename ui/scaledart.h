#pragma once
// The window's pictures at the screen's scale, in device pixels. The window itself keeps the 1x
// pictures in its logical coordinates (550 x 307): they alone decide the key colour and every hit
// test, so each click rule holds at every scale. What a host draws is made from them here.

#include <cstdint>
#include <span>
#include <vector>

#include "geometry.h"
#include "picture.h"

namespace seatrush::ui {

// A picture drawn at a whole multiple of its 1x size by the artwork generator (2: twice as many
// pixels each way).
struct StoredSet {
    int scale = 1;
    const skin::Picture* picture = nullptr;
};

// A picture as a host puts it on the screen at one scale: `device` is where it lies in the
// window's device pixels; `pixels` (device.width x device.height, top row first) are
// premultiplied 0xAARRGGBB: 0xFF.. where drawn, 0 where the 1x key colour is left out.
struct DeviceArt {
    enum class Method {
        stored,     // a stored set at exactly this scale, 1:1
        repeated,   // an integer scale: each pixel of a smaller set repeated exactly
        resampled,  // a fractional scale: the area under each device pixel averaged from a set
    };
    Rect device;
    std::vector<std::uint32_t> pixels;
    // Instead of `pixels`, where the art is a stored set drawn where it lies: its opaque pixels,
    // 4 bytes each in memory order (0xFFRRGGBB), as long as the program runs.
    std::span<const std::uint8_t> inPlace;
    // With inPlace and the key colour left out: the parts of `device` that are drawn, the
    // pixels of the key colour lying outside them all.
    std::vector<Rect> shown;
    // With inPlace: whether a host has drawn it once and given its pages back. Only once: a
    // window that repaints whole at every tick of a game would read them from the file again
    // each time, so from then on they stay.
    mutable bool pagesGivenBack = false;
    Method method = Method::stored;
    int sourceScale = 1;  // the set it was made from

    [[nodiscard]] bool empty() const { return pixels.empty() && inPlace.empty(); }
};

// The scale a host asks for, made safe: anything not a number above 0 is 1; kept to [0.25, 8].
double usableScale(double scale);

// Device pixel X shows logical pixel floor(X / scale): every device pixel belongs to one logical
// pixel, the one a press on it hits. The first device pixel of logical coordinate v is
// ceil(v * scale).
int toDevice(int logical, double scale);
// The logical pixel a device pixel belongs to.
int toLogical(int device, double scale);
// The same for a pointer position a toolkit reports in logical units (device / scale), which may
// carry a rounding error of its own.
int toLogical(double logical);
// The device pixels that belong to a logical rectangle.
Rect toDevice(const Rect& logical, double scale);

// The art of `base` (the 1x picture) drawn with its top-left corner at logical `origin`:
// - a stored set of exactly `scale`, 1:1;
// - an integer scale: the largest set that divides it, each pixel repeated exactly;
// - a fractional scale: the smallest set larger than it, each device pixel the average of the
//   area it covers (the largest set, finer than a pixel, where none is larger);
// never a smooth enlargement of 1x. Only sets whose size is exactly `scale` times base's count;
// others are passed over. `device` is toDevice of base's logical rectangle. With leaveOutKey, a
// device pixel that belongs to a key-coloured pixel of base is left out.
DeviceArt artForScale(const skin::Picture& base, std::span<const StoredSet> sets, double scale,
                      Point origin, bool leaveOutKey);

// The same art where `set` is a stored set of exactly `scale` (a whole number) times base's size,
// made from the set's own pixels, which it takes over: no second copy of a large picture is made
// or filled. Empty (device size 0) where the set does not fit; artForScale makes it then.
DeviceArt artFromStoredSet(const skin::Picture& base, skin::Picture&& set, int scale, Point origin,
                           bool leaveOutKey);

}  // namespace seatrush::ui
