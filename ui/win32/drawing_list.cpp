/*
 * Describes each drawing call by the fields that decide its pixels. Finds where two noted frames
 * part by matching calls from both ends, then turns the reach of the unmatched calls into a few
 * disjoint rectangles.
 */
#include "drawing_list.h"

#include <algorithm>

namespace seatrush::ui::win32 {

// Leaves out reach and the picture pointer; a picture counts as the same by its id, size, storage
// address and hash.
bool DrawingOp::alike(const DrawingOp& o) const {
    return kind == o.kind && clip == o.clip && place == o.place && id == o.id && width == o.width &&
           height == o.height && pixels == o.pixels && hash == o.hash &&
           leaveOutKey == o.leaveOutKey && colour == o.colour && text == o.text && font == o.font;
}

void notePicture(DrawingOp& op, const skin::Picture& picture) {
    op.picture = &picture;
    op.id = picture.id;
    op.width = picture.width;
    op.height = picture.height;
    op.pixels = picture.pixels.data();
    // Stays 0 for the program's own pictures, so they compare by id, size and storage alone.
    op.hash = 0;
    if (picture.id == skin::PictureId::none) {
        // FNV-1a: a picture made by the form may change its pixels where they lie.
        std::uint64_t hash = 0xcbf29ce484222325ull;
        for (const std::uint32_t p : picture.pixels) {
            hash = (hash ^ p) * 0x100000001b3ull;
        }
        op.hash = hash;
    }
}

std::vector<Rect> disjoint(std::vector<Rect> rects, std::size_t most) {
    std::erase_if(rects, [](const Rect& r) { return r.empty(); });
    // After each join the scan restarts, because the larger rectangle can now meet one already
    // passed: A and B overlap, and their union reaches C, which neither of them met.
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t i = 0; i < rects.size() && !joined; ++i) {
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                if (!rects[i].intersected(rects[j]).empty()) {
                    rects[i] = rects[i].united(rects[j]);
                    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                    joined = true;
                    break;
                }
            }
        }
    }
    if (rects.size() > most) {
        Rect all;
        for (const Rect& r : rects) {
            all = all.united(r);
        }
        return {all};
    }
    return rects;
}

std::vector<Rect> changedArea(const std::vector<DrawingOp>& before,
                              const std::vector<DrawingOp>& now, const Rect& bounds) {
    std::size_t first = 0;
    while (first < before.size() && first < now.size() && before[first].alike(now[first])) {
        ++first;
    }
    // Bounded by what the prefix left, so no call is counted in both runs. For before [A,B,C,D]
    // and now [A,X,C,D], first is 1 and last is 2, so the area is the reach of B and of X.
    std::size_t last = 0;  // alike calls at the end, after the first `first`
    while (last < before.size() - first && last < now.size() - first &&
           before[before.size() - 1 - last].alike(now[now.size() - 1 - last])) {
        ++last;
    }
    std::vector<Rect> area;
    for (std::size_t i = first; i < before.size() - last; ++i) {
        area.push_back(before[i].reach.intersected(bounds));
    }
    for (std::size_t i = first; i < now.size() - last; ++i) {
        area.push_back(now[i].reach.intersected(bounds));
    }
    return disjoint(std::move(area));
}

}  // namespace seatrush::ui::win32
