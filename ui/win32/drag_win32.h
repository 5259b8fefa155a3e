#pragma once
// The window-moving picture's press on Windows, free of any toolkit: it hands a mouse press to
// the window system as a press on the owner window's title bar or frame, so that the system's
// own move or size loop takes over.

namespace seatrush {

// Runs the whole press sequence and returns when the system's move or size loop has ended
// (at once for HTNOWHERE). ownerWindow is the owner's HWND; hitTestCode is the part of the
// frame the press stands for (HTCAPTION, HTLEFT ... HTBOTTOMRIGHT, or HTNOWHERE), sent as it
// is; showWndContent chooses whether the window's contents follow the mouse, for this one move
// only.
void handPressToWindowSystem(void* ownerWindow, int hitTestCode, bool showWndContent);

}  // namespace seatrush
