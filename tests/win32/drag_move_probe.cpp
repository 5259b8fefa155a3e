// A real window moved by the press sequence, for a scripted user under X (drag_move_x11.sh).
// Usage: drag_move_probe.exe outline|full
// Prints "ready" once shown; after the first press it reports where the window went, how many
// timer ticks arrived during the move and the drag setting, then stays up for a second so that
// the script can look at the X window, and ends. Ends with code 3 if no press comes within 30 s.

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "drag_win32.h"

namespace {

constexpr UINT_PTR kTickTimer = 1;   // counts ticks during the move: the program goes on
constexpr UINT_PTR kGuardTimer = 2;  // ends a move (or the wait for one) that never ends
constexpr UINT_PTR kEndTimer = 3;

bool g_full = false;
bool g_pressed = false;
bool g_inMove = false;
bool g_guardFired = false;
int g_ticks = 0;

void report(const char* what, HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    std::printf("%s %ld %ld %ld %ld\n", what, r.left, r.top, r.right - r.left, r.bottom - r.top);
    std::fflush(stdout);
}

LRESULT CALLBACK wndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_LBUTTONDOWN: {
            if (g_pressed) {
                return 0;
            }
            g_pressed = true;
            report("before", hwnd);
            // The user's own setting is the opposite of what this move asks for, so that the
            // change and the restoring both show.
            const BOOL user = g_full ? FALSE : TRUE;
            SystemParametersInfoA(SPI_SETDRAGFULLWINDOWS, static_cast<UINT>(user), nullptr, 0);
            SetTimer(hwnd, kTickTimer, 50, nullptr);
            SetTimer(hwnd, kGuardTimer, 10000, nullptr);
            g_inMove = true;
            seatrush::handPressToWindowSystem(hwnd, HTCAPTION, g_full);
            g_inMove = false;
            KillTimer(hwnd, kTickTimer);
            KillTimer(hwnd, kGuardTimer);
            BOOL after = -1;
            SystemParametersInfoA(SPI_GETDRAGFULLWINDOWS, 0, &after, 0);
            report("after", hwnd);
            std::printf("ticks %d\nsetting %d %d\nguard %d\n", g_ticks, user, after,
                        g_guardFired ? 1 : 0);
            std::fflush(stdout);
            SetTimer(hwnd, kEndTimer, 1500, nullptr);
            return 0;
        }
        case WM_TIMER:
            if (wParam == kTickTimer) {
                ++g_ticks;
            } else if (wParam == kGuardTimer) {
                g_guardFired = true;
                if (g_inMove) {
                    PostMessageA(hwnd, WM_LBUTTONUP, 0, 0);  // ends the system's move loop
                } else {
                    PostQuitMessage(3);
                }
            } else if (wParam == kEndTimer) {
                DestroyWindow(hwnd);
            }
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            const HDC dc = BeginPaint(hwnd, &ps);
            const HBRUSH brush = CreateSolidBrush(RGB(40, 120, 200));
            FillRect(dc, &ps.rcPaint, brush);
            DeleteObject(brush);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || (std::strcmp(argv[1], "outline") != 0 && std::strcmp(argv[1], "full") != 0)) {
        std::fprintf(stderr, "usage: drag_move_probe outline|full\n");
        return 2;
    }
    g_full = std::strcmp(argv[1], "full") == 0;
    WNDCLASSA wc{};
    wc.lpfnWndProc = wndProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = "SeatrushDragProbe";
    RegisterClassA(&wc);
    // Borderless like the game's window.
    const HWND hwnd = CreateWindowExA(0, wc.lpszClassName, "SeatrushDragProbe", WS_POPUP, 200, 150,
                                      300, 200, nullptr, nullptr, wc.hInstance, nullptr);
    if (hwnd == nullptr) {
        std::fprintf(stderr, "drag_move_probe: CreateWindow failed (%lu)\n", GetLastError());
        return 1;
    }
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
    SetTimer(hwnd, kGuardTimer, 30000, nullptr);
    std::printf("ready\n");
    std::fflush(stdout);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}
