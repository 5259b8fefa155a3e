// The driver's loop on Windows: a thread message loop with a window timer, standard input read
// by a thread of its own (a blocking ReadFile works on consoles, pipes and files alike) that
// posts what it reads to the loop, and Ctrl+C, Ctrl+Break and console close turned into an
// orderly quit. Everything the client sees runs on the loop's thread.

#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>

#include "loop.h"

namespace seatrush::driver {
namespace {

// Thread messages from the reader thread and the console handler to the loop.
constexpr UINT kInputMsg = WM_APP + 1;  // lParam: a std::string* that the loop takes over
constexpr UINT kInputEndMsg = WM_APP + 2;
constexpr UINT kQuitMsg = WM_APP + 3;

DWORD g_loopThread = 0;
HANDLE g_loopDone = nullptr;  // set once run() has finished, for the console-close handler

// Posts to the loop, waiting while its queue is full rather than losing input.
void postToLoop(DWORD thread, UINT msg, LPARAM lParam) {
    while (PostThreadMessageA(thread, msg, 0, lParam) == 0) {
        if (GetLastError() != ERROR_NOT_ENOUGH_QUOTA) {
            if (msg == kInputMsg) {
                delete reinterpret_cast<std::string*>(lParam);
            }
            return;  // the loop has gone
        }
        Sleep(10);
    }
}

// Knows only the loop thread's id, never the Loop object, so it may outlive the loop harmlessly
// when the process ends while it is blocked in a read.
DWORD WINAPI readInput(void* param) {
    const auto thread = static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(param));
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    if (in != nullptr && in != INVALID_HANDLE_VALUE) {
        char buf[4096];
        DWORD n = 0;
        while (ReadFile(in, buf, sizeof buf, &n, nullptr) != 0 && n > 0) {
            auto chunk = std::make_unique<std::string>(buf, n);
            postToLoop(thread, kInputMsg, reinterpret_cast<LPARAM>(chunk.release()));
        }
    }
    // End of input, a broken pipe or no input at all: the same for the client.
    postToLoop(thread, kInputEndMsg, 0);
    return 0;
}

BOOL WINAPI onConsoleEvent(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            PostThreadMessageA(g_loopThread, kQuitMsg, 0, 0);
            return TRUE;
        case CTRL_CLOSE_EVENT:
            // The process is ended once this returns: give the loop a moment to finish first.
            PostThreadMessageA(g_loopThread, kQuitMsg, 0, 0);
            if (g_loopDone != nullptr) {
                WaitForSingleObject(g_loopDone, 2000);
            }
            return TRUE;
        default:
            return FALSE;
    }
}

class Win32Loop final : public Loop {
  public:
    Win32Loop() {
        g_loopThread = GetCurrentThreadId();
        // A thread has a message queue only once it asks for one; the timer and the posts from
        // the reader thread need it before run() starts.
        MSG msg;
        PeekMessageA(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    }

    void startTimer() override {
        // A thread timer: no window needed. A new id each time, so a tick of an earlier timer
        // that is still queued is told apart and dropped.
        timer_ = SetTimer(nullptr, 0, 1000, nullptr);
    }

    void stopTimer() override {
        if (timer_ != 0) {
            KillTimer(nullptr, timer_);
            timer_ = 0;
        }
        MSG msg;
        while (PeekMessageA(&msg, reinterpret_cast<HWND>(-1), WM_TIMER, WM_TIMER, PM_REMOVE)) {
        }
    }

    int run(LoopClient& client) override {
        g_loopDone = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        SetConsoleCtrlHandler(onConsoleEvent, TRUE);
        const HANDLE reader =
            CreateThread(nullptr, 0, readInput,
                         reinterpret_cast<void*>(static_cast<ULONG_PTR>(g_loopThread)), 0, nullptr);
        if (reader == nullptr) {
            client.inputEnded();  // input that cannot be read has ended
        } else {
            CloseHandle(reader);
            loop(client);
        }
        stopTimer();
        SetConsoleCtrlHandler(onConsoleEvent, FALSE);
        SetEvent(g_loopDone);
        return 0;
    }

  private:
    void loop(LoopClient& client) {
        MSG msg;
        while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
            if (msg.hwnd != nullptr) {
                DispatchMessageA(&msg);
                continue;
            }
            switch (msg.message) {
                case WM_TIMER:
                    if (timer_ != 0 && msg.wParam == timer_) {
                        client.tick();
                    }
                    break;
                case kInputMsg: {
                    const std::unique_ptr<std::string> chunk(
                        reinterpret_cast<std::string*>(msg.lParam));
                    client.input(*chunk);
                    break;
                }
                case kInputEndMsg:
                    client.inputEnded();
                    return;
                case kQuitMsg:
                    std::fputs("seatrush-driver: interrupted, ending\n", stderr);
                    return;
                default:
                    break;
            }
        }
    }

    UINT_PTR timer_ = 0;
};

}  // namespace

std::unique_ptr<Loop> makeLoop(int& /*argc*/, char** /*argv*/) {
    return std::make_unique<Win32Loop>();
}

}  // namespace seatrush::driver
