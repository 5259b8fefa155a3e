// The player channel on Windows: the player's main window, found by its class name and sent
// its published command ids as WM_COMMAND.

#include <windows.h>

#include "channel.h"

namespace seatrush {
namespace {

constexpr const char* kPlayerWindowClass = "Winamp v1.x";

// How long one command may hold the caller, who is the user-interface thread. A healthy player
// handles a WM_COMMAND in well under a millisecond (a "play" that opens a file and the sound
// device takes tens of milliseconds), so 250 ms leaves it ample room on a busy machine, yet a
// player that has stopped answering holds a game handler for at most a quarter of a tick: the
// one-second rhythm survives, the window never looks frozen, and Start (which sends "stop" and
// "play", two calls) waits half a second at worst.
constexpr UINT kReplyBoundMs = 250;

class Win32Channel final : public PlayerChannel {
  public:
    void lookUp() override { player_ = FindWindowA(kPlayerWindowClass, nullptr); }

    void deliver(std::uint16_t commandId) override {
        if (player_ == nullptr) {
            return;  // no player: the command goes nowhere
        }
        DWORD_PTR reply = 0;  // never read: the player's answer means nothing to us
        // SMTO_ABORTIFHUNG: a player the system already knows to be hung costs no wait at all.
        // No SMTO_BLOCK: like SendMessageA, the wait still serves messages sent to our own
        // windows, so a player that calls back into us while handling the command cannot
        // deadlock with us. Posted input and timer ticks are not dispatched during the wait,
        // so no game handler can run inside another.
        const LRESULT delivered =
            SendMessageTimeoutA(player_, WM_COMMAND, static_cast<WPARAM>(commandId), 0,
                                SMTO_NORMAL | SMTO_ABORTIFHUNG, kReplyBoundMs, &reply);
        if (delivered == 0) {
            // Not handled within the bound (or the window has gone). The rest of this word's
            // messages (a volume step sends three) would only wait again for the same player,
            // so until the next lookUp() it counts as absent: one bound per call at most.
            player_ = nullptr;
        }
    }

  private:
    HWND player_ = nullptr;
};

}  // namespace

std::unique_ptr<PlayerChannel> makePlatformChannel() {
    return std::make_unique<Win32Channel>();
}

}  // namespace seatrush
