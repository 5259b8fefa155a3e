#pragma once
// Starting a stand-in player and asking it what it has received.

#include <windows.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "standin.h"
#include "winproc.h"

namespace standin {

struct Received {
    WPARAM wParam;
    LPARAM lParam;
    LONGLONG ms;
};

class StandIn {
  public:
    // Starts standin.exe (beside the test program) and waits for its window.
    explicit StandIn(std::string title, int lifetimeS = 120) : title_(std::move(title)) {
        std::string line = "\"";
        line += wintest::exeDir();
        line += "standin.exe\" \"";
        line += title_;
        line += "\" ";
        line += std::to_string(lifetimeS);
        child_ = std::make_unique<wintest::Child>(line);
        const bool up = wintest::waitFor(
            [this] {
                hwnd_ = FindWindowA(kClass, title_.c_str());
                return hwnd_ != nullptr || !child_->running();
            },
            std::chrono::seconds(20));
        if (!up || hwnd_ == nullptr) {
            throw std::runtime_error("the stand-in player \"" + title_ + "\" did not come up");
        }
    }
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;
    ~StandIn() { close(); }

    [[nodiscard]] HWND window() const { return hwnd_; }

    // Everything received so far, in order.
    std::vector<Received> received() const {
        std::vector<Received> all;
        const auto n = static_cast<WPARAM>(ask(kCount, 0));
        for (WPARAM i = 0; i < n; ++i) {
            all.push_back({static_cast<WPARAM>(ask(kWParam, i)), ask(kLParam, i),
                           static_cast<LONGLONG>(ask(kTime, i))});
        }
        return all;
    }

    // The command ids received so far (the low word of wParam), in order.
    std::vector<unsigned> ids() const {
        std::vector<unsigned> out;
        for (const Received& r : received()) {
            out.push_back(static_cast<unsigned>(r.wParam));
        }
        return out;
    }

    void clear() const { ask(kClear, 0); }

    // From now on the status query (IPC_ISPLAYING) is answered with `answer`.
    void sayPlaying(LRESULT answer) const { ask(kSetPlaying, static_cast<WPARAM>(answer)); }
    // How many status queries have come so far.
    [[nodiscard]] int askedPlaying() const { return static_cast<int>(ask(kAskedPlaying, 0)); }

    // Stops pumping messages for a while, as a hung player does. Returns once it has begun.
    void hang(DWORD ms) const {
        PostMessageA(hwnd_, kHang, ms, 0);
        // The stand-in is hung once it no longer answers at once.
        const bool hung = wintest::waitFor(
            [this] {
                DWORD_PTR r = 0;
                return SendMessageTimeoutA(hwnd_, kCount, 0, 0, SMTO_NORMAL, 20, &r) == 0;
            },
            std::chrono::seconds(5), std::chrono::milliseconds(0));
        if (!hung) {
            throw std::runtime_error("the stand-in did not hang");
        }
    }

    // Closes its window and waits for it to end.
    void close() {
        if (child_ && child_->running()) {
            PostMessageA(hwnd_, WM_CLOSE, 0, 0);
            child_->wait(std::chrono::seconds(5));
        }
        child_.reset();
        hwnd_ = nullptr;
    }

  private:
    LRESULT ask(UINT question, WPARAM arg) const {
        DWORD_PTR result = 0;
        if (SendMessageTimeoutA(hwnd_, question, arg, 0, SMTO_NORMAL, 5000, &result) == 0) {
            throw std::runtime_error("the stand-in \"" + title_ + "\" does not answer");
        }
        return static_cast<LRESULT>(result);
    }

    std::string title_;
    std::unique_ptr<wintest::Child> child_;
    HWND hwnd_ = nullptr;
};

}  // namespace standin
