#pragma once
// Which parts of the window's back buffer differ from what the screen was last given, kept as a
// hash of each 32 x 32 tile: a repaint whose pixels came out as they were sends nothing to the
// screen (the game repaints the whole window on every tick, and under Wine each copy to the
// screen costs the program far more than composing it). Plain C++: no Win32 here.

#include <cstdint>
#include <vector>

#include "geometry.h"

namespace seatrush::ui::win32 {

class ChangedTiles {
  public:
    static constexpr int kTile = 32;

    // For a buffer of `size` pixels, none of them known to be on the screen.
    void reset(Size size);
    // The tiles that meet `area` are no longer known to be on the screen as they are.
    void forget(const Rect& area);
    // The tiles that meet `area`, hashed afresh from the buffer (`pixels`, top row first, as
    // many a row as the buffer is wide): those unknown or not as they were, as rectangles of the
    // buffer (neighbours in a row joined), to be sent to the screen. From then on they count as
    // on the screen.
    std::vector<Rect> changed(const std::uint32_t* pixels, const Rect& area);

  private:
    Size size_;
    int columns_ = 0;
    int rows_ = 0;
    std::vector<std::uint64_t> hash_;
    std::vector<bool> known_;
};

}  // namespace seatrush::ui::win32
