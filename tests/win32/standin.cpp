// The stand-in player. Usage:
//   standin.exe <window title> [lifetime in s, default 120] [log file|-] [IPC_ISPLAYING answer]
// It ends on WM_CLOSE, or by itself at the end of its lifetime so that it never lingers. With a
// log file (made empty at the start), each WM_COMMAND also goes there as it comes, one line
// "<ms after start-up> <wParam>", for scripts that cannot ask the window. Without an answer for
// the status query it does not know the query (see standin.h).

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "standin.h"

namespace {

struct Received {
    WPARAM wParam;
    LPARAM lParam;
    LONGLONG ms;
};

std::vector<Received> g_received;
FILE* g_log = nullptr;
bool g_knowsPlaying = false;
LRESULT g_playing = 0;
LRESULT g_askedPlaying = 0;
LARGE_INTEGER g_start;
LARGE_INTEGER g_frequency;

LONGLONG nowMs() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return (now.QuadPart - g_start.QuadPart) * 1000 / g_frequency.QuadPart;
}

LRESULT CALLBACK wndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_COMMAND:
            g_received.push_back({wParam, lParam, nowMs()});
            if (g_log != nullptr) {
                std::fprintf(g_log, "%lld %llu\n", static_cast<long long>(g_received.back().ms),
                             static_cast<unsigned long long>(wParam));
                std::fflush(g_log);
            }
            return 0;
        case standin::kCount:
            return static_cast<LRESULT>(g_received.size());
        case standin::kWParam:
            return wParam < g_received.size() ? static_cast<LRESULT>(g_received[wParam].wParam)
                                              : -1;
        case standin::kLParam:
            return wParam < g_received.size() ? g_received[wParam].lParam : -1;
        case standin::kTime:
            return wParam < g_received.size() ? static_cast<LRESULT>(g_received[wParam].ms) : -1;
        case standin::kClear:
            g_received.clear();
            return 0;
        case WM_USER:
            if (lParam == standin::kIpcIsPlaying) {
                ++g_askedPlaying;
                if (g_knowsPlaying) {
                    return g_playing;
                }
            }
            return DefWindowProcA(hwnd, msg, wParam, lParam);
        case standin::kSetPlaying:
            g_knowsPlaying = true;
            g_playing = static_cast<LRESULT>(wParam);
            return 0;
        case standin::kAskedPlaying:
            return g_askedPlaying;
        case standin::kHang:
            Sleep(static_cast<DWORD>(wParam));
            return 0;
        case WM_TIMER:  // the end of the lifetime
            DestroyWindow(hwnd);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: standin <window title> [lifetime s] [log file|-] [playing]\n");
        return 2;
    }
    const int lifetimeS = argc > 2 ? std::atoi(argv[2]) : 120;
    if (argc > 4) {
        g_knowsPlaying = true;
        g_playing = std::atoi(argv[4]);
    }
    if (argc > 3 && std::strcmp(argv[3], "-") != 0) {
        g_log = std::fopen(argv[3], "wb");  // plain "\n" line ends, for the scripts
        if (g_log == nullptr) {
            std::fprintf(stderr, "standin: cannot write %s\n", argv[3]);
            return 1;
        }
    }
    QueryPerformanceFrequency(&g_frequency);
    QueryPerformanceCounter(&g_start);

    WNDCLASSA wc{};
    wc.lpfnWndProc = wndProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = standin::kClass;
    if (RegisterClassA(&wc) == 0) {
        std::fprintf(stderr, "standin: RegisterClass failed (%lu)\n", GetLastError());
        return 1;
    }
    // A real top-level window, never shown: the player's main window need not be visible.
    const HWND hwnd = CreateWindowExA(0, standin::kClass, argv[1], WS_OVERLAPPEDWINDOW, 0, 0, 100,
                                      100, nullptr, nullptr, wc.hInstance, nullptr);
    if (hwnd == nullptr) {
        std::fprintf(stderr, "standin: CreateWindow failed (%lu)\n", GetLastError());
        return 1;
    }
    SetTimer(hwnd, 1, static_cast<UINT>(lifetimeS) * 1000U, nullptr);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        DispatchMessageA(&msg);
    }
    return 0;
}
