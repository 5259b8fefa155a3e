#include "drag_win32.h"

#include <windows.h>

namespace seatrush {

void handPressToWindowSystem(void* ownerWindow, int hitTestCode, bool showWndContent) {
    // The user's own setting, to put back once this move is over. The change below is made with
    // no update flags: it is neither saved nor announced, and lasts only for this move.
    BOOL before = FALSE;
    SystemParametersInfoA(SPI_GETDRAGFULLWINDOWS, 0, &before, 0);
    SystemParametersInfoA(SPI_SETDRAGFULLWINDOWS, showWndContent ? 1 : 0, nullptr, 0);
    // The press gave the mouse capture to our window; the system's loop needs it free.
    ReleaseCapture();
    // Synchronous: for the caption and frame codes the system's move or size loop runs inside
    // this call until the button is released.
    SendMessageA(static_cast<HWND>(ownerWindow), WM_NCLBUTTONDOWN, static_cast<WPARAM>(hitTestCode),
                 0);
    SystemParametersInfoA(SPI_SETDRAGFULLWINDOWS, static_cast<UINT>(before), nullptr, 0);
}

}  // namespace seatrush
