/*
 * Keeps one hash per 32-pixel tile of the buffer, with a flag telling whether that hash stands for
 * what the screen holds. reset sizes both tables and clears every flag. forget clears the flags
 * for an area. changed hashes the tiles an area meets, compares the new hashes with the stored
 * ones, stores them, and returns the differing tiles joined along each row. reset must come first,
 * since the others index the tables by the size it recorded.
 */
#include "changed_tiles.h"

#include <algorithm>
#include <cstddef>

namespace seatrush::ui::win32 {
namespace {

// Four lanes of an xor-multiply hash over the pixels of one tile, two pixels a step: each step
// is one-to-one, so a tile with a single pixel changed always hashes differently.
std::uint64_t hashOf(const std::uint32_t* pixels, int stride, const Rect& tile) {
    constexpr std::uint64_t kPrime = 0x100000001B3ull;
    std::uint64_t lane[4] = {0xCBF29CE484222325ull, 0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full,
                             0x165667B19E3779F9ull};
    for (int y = tile.top; y < tile.bottom(); ++y) {
        const std::uint32_t* row =
            pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride);
        int x = tile.left;
        // Eight pixels a step, two to each lane, while a whole group of eight fits. A 32-wide tile
        // takes four steps a row; a tile cut to 20 by the buffer's right edge takes two steps,
        // leaving four pixels.
        for (; x + 8 <= tile.right(); x += 8) {
            for (int i = 0; i < 4; ++i) {
                const std::uint64_t two = std::uint64_t{row[x + 2 * i]} << 32 | row[x + 2 * i + 1];
                lane[i] = (lane[i] ^ two) * kPrime;
            }
        }
        // Leftover pixels, fewer than eight, go one at a time into the first lane.
        for (; x < tile.right(); ++x) {
            lane[0] = (lane[0] ^ row[x]) * kPrime;
        }
    }
    return lane[0] ^ (lane[1] * 0x9E3779B97F4A7C15ull) ^ (lane[2] * 0xC2B2AE3D27D4EB4Full) ^
           (lane[3] * 0x27D4EB2F165667C5ull);
}

}  // namespace

void ChangedTiles::reset(Size size) {
    size_ = size;
    // Whole tiles, rounded up: a width of 100 gives 4 columns, the last cut to 4 pixels. A size of
    // zero or less gives no tiles.
    columns_ = size.width > 0 ? (size.width + kTile - 1) / kTile : 0;
    rows_ = size.height > 0 ? (size.height + kTile - 1) / kTile : 0;
    const auto count = static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
    hash_.assign(count, 0);
    known_.assign(count, false);
}

void ChangedTiles::forget(const Rect& area) {
    const Rect a = area.intersected({0, 0, size_.width, size_.height});
    if (a.empty()) {
        return;
    }
    for (int row = a.top / kTile; row <= (a.bottom() - 1) / kTile; ++row) {
        for (int column = a.left / kTile; column <= (a.right() - 1) / kTile; ++column) {
            known_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                   static_cast<std::size_t>(column)] = false;
        }
    }
}

std::vector<Rect> ChangedTiles::changed(const std::uint32_t* pixels, const Rect& area) {
    std::vector<Rect> out;
    const Rect buffer{0, 0, size_.width, size_.height};
    const Rect a = area.intersected(buffer);
    if (a.empty() || pixels == nullptr) {
        return out;
    }
    for (int row = a.top / kTile; row <= (a.bottom() - 1) / kTile; ++row) {
        Rect run;  // the changed tiles of this row so far that touch each other
        for (int column = a.left / kTile; column <= (a.right() - 1) / kTile; ++column) {
            // The whole tile, cut only to the buffer, is hashed and returned, so a rectangle may
            // reach past `area`.
            const Rect tile = Rect{column * kTile, row * kTile, kTile, kTile}.intersected(buffer);
            const std::size_t i =
                static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                static_cast<std::size_t>(column);
            const std::uint64_t hash = hashOf(pixels, size_.width, tile);
            const bool same = known_[i] && hash_[i] == hash;
            // Stored even when unchanged, so the next call compares with these pixels.
            hash_[i] = hash;
            known_[i] = true;
            if (same) {
                if (!run.empty()) {
                    out.push_back(run);
                    run = {};
                }
            } else {
                run = run.empty() ? tile : run.united(tile);
            }
        }
        if (!run.empty()) {
            out.push_back(run);
        }
    }
    return out;
}

}  // namespace seatrush::ui::win32
