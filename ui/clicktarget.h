#pragma once
// Which part of the owner window's frame a press on the window-moving picture stands for.
// Qt-free, so the Win32 press sequence and its tests can use it without a toolkit.

#include <cstdint>

namespace seatrush {

// The names are those of the stored form, the misspelt atCornerBottonRight included.
enum TClickTargets : std::uint8_t {
    atCaption,
    atBorderTop,
    atBorderRight,
    atBorderBottom,
    atBorderLeft,
    atCornerTopRight,
    atCornerTopLeft,
    atCornerBottonRight,
    atCornerBottomLeft,
    atNone,
};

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

}  // namespace seatrush
