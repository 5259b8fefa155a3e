// The reference for the Windows program's figures: a bare pop-up window of the game window's
// size and place at the screen's DPI, painted with one colour, with a one-second timer that
// does nothing, as the game's timer ticks from its start. Built with the same compiler and
// flags as seatrush.exe.
//   bare_window_win32      shows the window and idles until it is closed or ended
#include <windows.h>

namespace {

constexpr UINT_PTR kTimer = 1;

LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            const HDC dc = BeginPaint(hwnd, &paint);
            static const HBRUSH green = CreateSolidBrush(RGB(0x5A, 0xB0, 0x2A));
            FillRect(dc, &paint.rcPaint, green);
            EndPaint(hwnd, &paint);
            return 0;
        }
        case WM_TIMER:
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

int scaled(int v, int dpi) {
    return (v * dpi + 95) / 96;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = windowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // the arrow
    wc.lpszClassName = L"SeatrushBareWindow";
    RegisterClassExW(&wc);
    const HDC screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
    if (screen != nullptr) {
        ReleaseDC(nullptr, screen);
    }
    const HWND hwnd =
        CreateWindowExW(WS_EX_APPWINDOW, wc.lpszClassName, L"Seatrush bare",
                        WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX, scaled(620, dpi), scaled(165, dpi),
                        scaled(550, dpi), scaled(307, dpi), nullptr, nullptr, instance, nullptr);
    if (hwnd == nullptr) {
        return 1;
    }
    SetTimer(hwnd, kTimer, 1000, nullptr);
    ShowWindow(hwnd, show == SW_HIDE ? SW_SHOWNORMAL : show);
    UpdateWindow(hwnd);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
