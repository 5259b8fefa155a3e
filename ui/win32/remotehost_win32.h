#pragma once
// The phone remote's way into the Win32 window's thread: a message-only window of its own that
// receives each task as a posted message (the task travels in lParam and is deleted once run),
// and one timer for the pairing panel. Made and destroyed on the window's thread.

#include <windows.h>

#include <functional>

#include "remotehost.h"

namespace seatrush::ui::win32 {

class Win32RemoteHost final : public RemoteHost {
  public:
    explicit Win32RemoteHost(HINSTANCE instance);
    ~Win32RemoteHost() override;
    Win32RemoteHost(const Win32RemoteHost&) = delete;
    Win32RemoteHost& operator=(const Win32RemoteHost&) = delete;

    void post(std::function<void()> task) override;
    void callAfter(int ms, std::function<void()> task) override;
    [[nodiscard]] std::string firstListenNote() const override;

  private:
    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    HWND hwnd_ = nullptr;
    std::function<void()> pending_;
};

}  // namespace seatrush::ui::win32
