#pragma once
// The stand-in player: a window of the player's class in a process of its own that records
// every WM_COMMAND it receives and answers questions about them. What it and its clients share.

#include <windows.h>

namespace standin {

inline constexpr const char* kClass = "Winamp v1.x";

// Questions, sent to the stand-in's window; each answer is the message's result.
inline constexpr UINT kCount = WM_APP + 1;   // -> how many WM_COMMANDs so far
inline constexpr UINT kWParam = WM_APP + 2;  // wParam i -> wParam of the i-th
inline constexpr UINT kLParam = WM_APP + 3;  // wParam i -> lParam of the i-th
inline constexpr UINT kTime = WM_APP + 4;    // wParam i -> when it came, ms after start-up
inline constexpr UINT kClear = WM_APP + 5;   // forgets what it has recorded
// Posted, not sent: the stand-in stops pumping messages for wParam ms, as a hung player does.
inline constexpr UINT kHang = WM_APP + 6;
// The player's status query (WM_USER with IPC_ISPLAYING in lParam): by default the stand-in
// does not know it and answers 0, as DefWindowProc does; kSetPlaying makes it answer wParam
// (1 playing, 3 paused, 0 stopped) from then on. kAskedPlaying -> how many queries came.
inline constexpr LPARAM kIpcIsPlaying = 104;
inline constexpr UINT kSetPlaying = WM_APP + 7;
inline constexpr UINT kAskedPlaying = WM_APP + 8;

}  // namespace standin
