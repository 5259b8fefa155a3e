#pragma once
// A frame of the form's drawing noted call by call, and where two frames differ: the back buffer
// is drawn again only there, since the game repaints the whole window at every tick and most
// ticks change a few labels, if anything. Plain C++: no Win32 here.

#include <cstdint>
#include <string>
#include <vector>

#include "canvas.h"
#include "geometry.h"
#include "picture.h"

namespace seatrush::ui::win32 {

// One drawing call as the canvas was given it, with the device pixels it was limited to and
// those it can change. Two calls are alike when they would draw the same pixels: the same kind,
// clip, place, picture (the program's own by its identity and storage; any other also by a
// hash of its pixels), colour, text and font.
struct DrawingOp {
    enum class Kind : std::uint8_t { picture, scaledPicture, fill, text };
    Kind kind = Kind::fill;
    Rect clip;   // device pixels
    Rect reach;  // device pixels the call may change: inside clip
    Rect place;  // logical: the picture's or the text's corner (left, top), or the rectangle
    const skin::Picture* picture = nullptr;  // only while its own frame is being drawn
    skin::PictureId id = skin::PictureId::none;
    int width = 0;
    int height = 0;
    const void* pixels = nullptr;
    std::uint64_t hash = 0;
    bool leaveOutKey = false;
    Colour colour = 0;
    std::string text;
    FontSpec font;

    [[nodiscard]] bool alike(const DrawingOp& o) const;
};

// A picture's identity for DrawingOp: `picture` given, id, size and storage taken from it, and
// for a picture that is not the program's own a hash of its pixels.
void notePicture(DrawingOp& op, const skin::Picture& picture);

// The device pixels where the frame `now` can come out otherwise than `before` drawn over the
// same pixels: the reach of every call of either that is not matched by a like call in the same
// order at the start or at the end of both. Disjoint rectangles inside `bounds`, so that drawing
// the frame clipped to each in turn draws no pixel twice.
std::vector<Rect> changedArea(const std::vector<DrawingOp>& before,
                              const std::vector<DrawingOp>& now, const Rect& bounds);

// Rectangles made disjoint by joining those that overlap into the rectangle around both; at
// most `most` of them (beyond, all are joined into one).
std::vector<Rect> disjoint(std::vector<Rect> rects, std::size_t most = 16);

}  // namespace seatrush::ui::win32
