#include "winamp_window.h"

namespace seatrush::player::winamp {

namespace {

// The player's command numbers for its transport buttons and its volume keys; a volume key
// moves the volume by one of the player's own small steps, so a volume command is three.
struct Message {
    std::uint16_t id;
    int times;
};

Message messageFor(Command command) {
    switch (command) {
        case Command::next:
            return {40048, 1};
        case Command::previous:
            return {40044, 1};
        case Command::pause:
            return {40046, 1};
        case Command::play:
            return {40045, 1};
        case Command::stop:
            return {40047, 1};
        case Command::volumeUp:
            return {40058, 3};
        case Command::volumeDown:
            return {40059, 3};
    }
    return {0, 0};
}

}  // namespace

WinampWindow WinampWindow::find(Bounds::ms bound) {
    return WinampWindow(FindWindowA(kWindowClass, nullptr), bound);
}

bool WinampWindow::send(std::uint16_t commandId) {
    if (window_ == nullptr) {
        return false;  // no player: the command goes nowhere
    }
    DWORD_PTR reply = 0;  // never read: the player's answer means nothing to us
    // SMTO_ABORTIFHUNG: a player the system already knows to be hung costs no wait at all.
    // No SMTO_BLOCK: like SendMessageA, the wait still serves messages sent to our own windows,
    // so a player that calls back into us while handling the command cannot deadlock with us.
    // Posted input and timer ticks are not dispatched during the wait, so no game handler can
    // run inside another.
    const LRESULT delivered =
        SendMessageTimeoutA(window_, WM_COMMAND, static_cast<WPARAM>(commandId), 0,
                            SMTO_NORMAL | SMTO_ABORTIFHUNG, bound_, &reply);
    if (delivered == 0) {
        // Not handled within the bound, or the window has gone: the rest of a command's
        // messages would only wait again for the same player.
        window_ = nullptr;
        return false;
    }
    return true;
}

std::optional<LRESULT> WinampWindow::askStatus() {
    constexpr LPARAM kIsPlaying = 104;  // IPC_ISPLAYING
    if (window_ == nullptr) {
        return std::nullopt;
    }
    DWORD_PTR reply = 0;
    // Sent as the commands are (see send()).
    if (SendMessageTimeoutA(window_, WM_USER, 0, kIsPlaying, SMTO_NORMAL | SMTO_ABORTIFHUNG, bound_,
                            &reply) == 0) {
        window_ = nullptr;
        return std::nullopt;
    }
    return static_cast<LRESULT>(reply);
}

bool WinampWindow::perform(Command command) {
    const Message message = messageFor(command);
    for (int i = 0; i < message.times; ++i) {
        if (!send(message.id)) {
            return false;
        }
    }
    return message.times > 0;
}

}  // namespace seatrush::player::winamp
