#pragma once
// The window-moving picture's press on Windows, free of any toolkit: it hands a mouse press to
// the window system as a press on the owner window's title bar or frame, so that the system's
// own move or size loop takes over.

#include "../clicktarget.h"

namespace seatrush {

// The window system's hit-test code for a target. The pairing of edges with codes does not
// follow the enumeration's order; any value past atNone stands for nowhere.
constexpr int hitTestCode(int target) {
    switch (target) {
        case atCaption:
            return 2;  // HTCAPTION
        case atBorderTop:
            return 12;  // HTTOP
        case atBorderRight:
            return 11;  // HTRIGHT
        case atBorderBottom:
            return 15;  // HTBOTTOM
        case atBorderLeft:
            return 10;  // HTLEFT
        case atCornerTopRight:
            return 14;  // HTTOPRIGHT
        case atCornerTopLeft:
            return 13;  // HTTOPLEFT
        case atCornerBottonRight:
            return 17;  // HTBOTTOMRIGHT
        case atCornerBottomLeft:
            return 16;  // HTBOTTOMLEFT
        default:
            return 0;  // HTNOWHERE
    }
}

// Runs the whole press sequence and returns when the system's move or size loop has ended
// (at once for HTNOWHERE). ownerWindow is the owner's HWND; hitTestCode is the part of the
// frame the press stands for (HTCAPTION, HTLEFT ... HTBOTTOMRIGHT, or HTNOWHERE), sent as it
// is; showWndContent chooses whether the window's contents follow the mouse, for this one move
// only.
void handPressToWindowSystem(void* ownerWindow, int hitTestCode, bool showWndContent);

}  // namespace seatrush
