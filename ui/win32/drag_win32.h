#pragma once
// The window-moving picture's press on Windows, free of any toolkit: it hands a mouse press to
// the window system as a press on the owner window's title bar or frame, so that the system's
// own move or size loop takes over.

#include <cstdint>

namespace seatrush {

// Runs the whole press sequence and returns when the system's move or size loop has ended
// (at once for atNone). ownerWindow is the owner's HWND; clickTarget is the stored
// TClickTargets value, where anything past atNone stands for nowhere; showWndContent chooses
// whether the window's contents follow the mouse, for this one move only.
void handPressToWindowSystem(void* ownerWindow, std::uint8_t clickTarget, bool showWndContent);

}  // namespace seatrush
