#pragma once
// The window-moving picture's press handed to the window system: one implementation per
// platform (windowmove_qt.cpp, windowmove_win32.cpp), chosen by the build.

#include <QPoint>
#include <cstdint>

class QWidget;

namespace seatrush {

// Hands a press on picture to the window system as a press on a part of the frame of the window
// that holds it (clickTarget, a TClickTargets value; anything past atNone stands for nowhere),
// so that the window moves or sizes with the pointer until the mouse is released.
// globalPress is where the press landed, in screen coordinates. showWndContent chooses whether
// the window's contents follow the pointer, where the platform offers that choice.
void handPressToWindow(QWidget& picture, QPoint globalPress, std::uint8_t clickTarget,
                       bool showWndContent);

}  // namespace seatrush
