/*
 * Runs tasks on the thread that made the host, through a hidden message-only window that the host
 * owns. Each posted task goes on the heap and travels in a message's lParam, and the window
 * procedure frees it once handled. A single timer runs the one task stored by callAfter. The
 * window's user data points back at the host until the destructor clears it.
 */
#include "remotehost_win32.h"

#include <memory>
#include <utility>

namespace seatrush::ui::win32 {

namespace {
constexpr UINT kTaskMessage = WM_APP + 19;
constexpr UINT_PTR kPanelTimer = 1;
constexpr wchar_t kClassName[] = L"SeatrushRemoteInbox";
}  // namespace

Win32RemoteHost::Win32RemoteHost(HINSTANCE instance) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = windowProc;
    wc.hInstance = instance;
    wc.lpszClassName = kClassName;
    RegisterClassExW(&wc);  // a second host finds the class there already
    hwnd_ = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance,
                            nullptr);
    if (hwnd_ != nullptr) {
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
}

Win32RemoteHost::~Win32RemoteHost() {
    if (hwnd_ == nullptr) {
        return;
    }
    KillTimer(hwnd_, kPanelTimer);
    // Tasks still queued are dropped, their payloads freed.
    MSG m;
    while (PeekMessageW(&m, hwnd_, kTaskMessage, kTaskMessage, PM_REMOVE)) {
        // Queued tasks never run here; only their heap copies are freed.
        delete reinterpret_cast<std::function<void()>*>(m.lParam);
    }
    // Cleared before DestroyWindow, so messages arriving during teardown find no host.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
}

void Win32RemoteHost::post(std::function<void()> task) {
    auto payload = std::make_unique<std::function<void()>>(std::move(task));
    if (hwnd_ != nullptr &&
        PostMessageW(hwnd_, kTaskMessage, 0, reinterpret_cast<LPARAM>(payload.get()))) {
        // If the window is missing or the post fails, the unique_ptr frees the task unrun.
        payload.release();  // the window procedure deletes it
    }
}

void Win32RemoteHost::callAfter(int ms, std::function<void()> task) {
    // Only one task waits: callAfter(500, a) then callAfter(200, b) runs just b, 200 ms after the
    // second call, since SetTimer restarts the interval.
    pending_ = std::move(task);
    if (hwnd_ != nullptr) {
        SetTimer(hwnd_, kPanelTimer, static_cast<UINT>(ms), nullptr);
    }
}

std::string Win32RemoteHost::firstListenNote() const {
    return "Windows will ask whether Seatrush may accept your phone: tick the network you are on "
           "and click Allow.";
}

LRESULT CALLBACK Win32RemoteHost::windowProc(HWND hwnd, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
    auto* self = reinterpret_cast<Win32RemoteHost*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (message == kTaskMessage) {
        std::unique_ptr<std::function<void()>> task(
            reinterpret_cast<std::function<void()>*>(lParam));
        // The task is freed on return whether or not it ran.
        if (self != nullptr && task && *task) {
            (*task)();
        }
        return 0;
    }
    if (message == WM_TIMER && wParam == kPanelTimer) {
        // One-shot: stopped first, so the task may arm it again through callAfter.
        KillTimer(hwnd, kPanelTimer);
        if (self != nullptr) {
            // Moved out before running, so a callAfter made inside the task keeps its new pending
            // task.
            std::function<void()> task = std::move(self->pending_);
            self->pending_ = nullptr;
            if (task) {
                task();
            }
        }
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace seatrush::ui::win32
