#pragma once
// A player's "Winamp v1.x" window: the top-level window of that class, whatever its title, told
// the player's published command ids as WM_COMMAND, each message bounded in time. The ids, and
// that one volume command is three of the player's volume steps, live here and nowhere else.

#include <windows.h>

#include <cstdint>
#include <optional>

#include "bounds.h"
#include "player.h"

namespace seatrush::player::winamp {

inline constexpr const char* kWindowClass = "Winamp v1.x";

// The player's answer to its status query (IPC_ISPLAYING) while it plays; 3 is paused, 0 is
// stopped, and a player that does not know the query answers 0 too.
inline constexpr LRESULT kStatusPlaying = 1;

class WinampWindow {
  public:
    // The window the system's lookup yields now, or none. Each message may hold the caller (the
    // user-interface thread) for `bound` at most.
    static WinampWindow find(Bounds::ms bound = Bounds{}.winampMessage);

    explicit WinampWindow(HWND window, Bounds::ms bound = Bounds{}.winampMessage)
        : window_(window), bound_(static_cast<UINT>(bound.count())) {}

    [[nodiscard]] bool found() const { return window_ != nullptr; }
    [[nodiscard]] HWND handle() const { return window_; }

    // Sends one WM_COMMAND with `commandId` (0 as lParam) and returns whether the player handled
    // it within the bound. One that missed the bound (or whose window has gone) counts as absent
    // from then on: nothing more is sent through this object, so it costs one bound at most.
    bool send(std::uint16_t commandId);

    // Asks the player's status: WM_USER with 0 in wParam and IPC_ISPLAYING (104) in lParam,
    // with the commands' bound. Nothing when there is no window or it did not answer in time
    // (it then counts as absent, as after a command).
    std::optional<LRESULT> askStatus();

    // The command's messages, one after the other (a volume command sends three). Returns
    // whether all of them were handled; with no window, nothing is sent.
    bool perform(Command command);

  private:
    HWND window_;
    UINT bound_;
};

}  // namespace seatrush::player::winamp
