#pragma once
// The room view: the game shown full screen for a television or a projector, to be read from
// the far end of a hall. Its layout is a pure function of the screen's size; it draws through
// the canvas and measures through the host, like every control.
//
// Three faces: while no game runs or the music plays, a calm one on the window's own art that
// says what is going on and which key starts or stops the game; the moment the music is paused
// a dark one that says so, and from the next tick the countdown digit filling most of the
// screen's height.

#include <cstdint>
#include <string>

#include "canvas.h"
#include "controller.h"
#include "geometry.h"
#include "host.h"
#include "picture.h"

namespace seatrush::ui {

// The background picture's own colours: its green, the dark of its loudspeaker and its pale
// highlight.
inline constexpr Colour kSkinGreen = 0x6EBB2A;
inline constexpr Colour kSkinDark = 0x2C2D2A;
inline constexpr Colour kSkinLight = 0xCEE897;

// Of the countdown face's pixel height, the share its shortest figure stands tall: measured on
// the embedded face, whose "7" stands 0.68 of it and its "9" 0.72.
inline constexpr double kCountdownFigureShare = 0.66;
// Of its pixel height, the share its widest figure is wide.
inline constexpr double kCountdownFigureWidthShare = 0.55;
// The least share of the screen's height the countdown digit must fill.
inline constexpr double kDigitScreenShare = 0.60;

enum class RoomFace { calm, stopped, countdown };

// What the view shows, read from the game and the window's countdown label.
struct RoomState {
    Phase phase = Phase::idle;
    bool held = false;
    bool countdownShown = false;
    std::string countdown;  // the countdown label's text
    int waitLeft = 0;       // seconds before the first music; 0: no wait
    std::string task;       // the stop's task; empty: none
    std::string settings;   // the settings that differ from the usual ones
};

// The face for a state: the pause's faces exactly while the music is paused, so that the view
// changes on the very ticks the music stops and starts again.
RoomFace roomFace(const RoomState& state);

struct RoomLayout {
    Size screen;
    FontSpec digit;    // the countdown digit
    FontSpec word;     // the word shown the moment the music stops
    FontSpec title;    // the calm face's title
    FontSpec line;     // the calm face's state line
    FontSpec hint;     // the key hints, on every face
    int buttonHeight;  // the Start or Stop picture's height on the calm face
    int shadow;        // offset of the text's shadow on the calm face
};

RoomLayout roomLayout(Size screen);

// Where a picture goes to cover the whole screen at its own proportions, centred, its overflow
// cut off.
Rect coverRect(Size picture, Size screen);

// The height the digit's figure stands on the screen with the layout's font.
int digitFigureHeight(const RoomLayout& layout);

// The pictures of the window that the view shows (any may be empty).
struct RoomArt {
    const skin::Picture* background = nullptr;
    const skin::Picture* start = nullptr;
    const skin::Picture* stop = nullptr;
};

// A button's picture for the view: the pixels it shares with the background at its place in
// the window (at, in the background's pixels) become its key colour. The stored button carries
// the patch of background behind it, which over the stretched background would show as a
// rectangle of another part of the art; cut out, only the button and its shadow are drawn.
skin::Picture cutFromBackground(const skin::Picture& button, const skin::Picture& background,
                                Point at);

// Draws the view's part within area (screen coordinates of the full-screen window).
void paintRoomView(Canvas& canvas, WindowHost& host, const Rect& area, const RoomLayout& layout,
                   const RoomState& state, const RoomArt& art);

}  // namespace seatrush::ui
