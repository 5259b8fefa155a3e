// The Windows host's way into the window's thread: tasks posted from other threads run on the
// window's thread, in order, each once; the panel's timer keeps only its last task; tasks still
// queued when the host goes are freed without running.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "remotehost_win32.h"

namespace seatrush::ui::win32 {
namespace {

// Dispatches messages until done() or the time is up.
template <class F>
bool pumpUntil(F done, std::chrono::milliseconds limit) {
    // The deadline is fixed once, so time spent dispatching counts against the limit.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        MSG m;
        // With a null window handle this drains every message queued for the calling thread before
        // done() is checked again.
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&m);
        }
        Sleep(1);
    }
    return true;
}

// The host is built on the test's thread, so that thread counts as the window's thread here.
TEST(Win32RemoteHost, PostedTasksRunOnTheWindowsThreadInOrder) {
    Win32RemoteHost host(GetModuleHandleW(nullptr));
    const DWORD windowThread = GetCurrentThreadId();
    constexpr int kThreads = 3;
    constexpr int kEach = 200;
    std::atomic<int> ran{0};
    std::atomic<int> elsewhere{0};
    std::vector<std::vector<int>> order(kThreads);
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        // Each poster thread's tasks write only to order[t], because order is checked per thread:
        // tasks from different threads may interleave in any order.
        posters.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                host.post([&, t, i] {
                    if (GetCurrentThreadId() != windowThread) {
                        ++elsewhere;
                    }
                    order[static_cast<std::size_t>(t)].push_back(i);
                    ++ran;
                });
            }
        });
    }
    for (auto& p : posters) {
        p.join();
    }
    // The posters are joined first, so all 3 × 200 = 600 tasks are queued before any pumping
    // starts.
    ASSERT_TRUE(pumpUntil([&] { return ran == kThreads * kEach; }, std::chrono::seconds(10)));
    EXPECT_EQ(elsewhere, 0);
    for (const auto& one : order) {
        ASSERT_EQ(one.size(), static_cast<std::size_t>(kEach));
        for (int i = 0; i < kEach; ++i) {
            EXPECT_EQ(one[static_cast<std::size_t>(i)], i);
        }
    }
}

TEST(Win32RemoteHost, TheTimerKeepsItsLastTask) {
    Win32RemoteHost host(GetModuleHandleW(nullptr));
    int first = 0;
    int second = 0;
    // Both delays are equal, so only a replacement of the first task explains first staying 0.
    host.callAfter(30, [&] { ++first; });
    host.callAfter(30, [&] { ++second; });
    ASSERT_TRUE(pumpUntil([&] { return second > 0; }, std::chrono::seconds(5)));
    // A further 100 ms of pumping catches a late run of the first task or a second run of the
    // last.
    pumpUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST(Win32RemoteHost, QueuedTasksAreFreedWhenTheHostGoes) {
    auto token = std::make_shared<int>(0);
    bool ran = false;
    {
        Win32RemoteHost host(GetModuleHandleW(nullptr));
        for (int i = 0; i < 10; ++i) {
            host.post([token, &ran] { ran = true; });
        }
        // The count is 1 held here plus 10 lambda copies, which shows every queued copy is still
        // alive.
        EXPECT_EQ(token.use_count(), 11);
    }
    EXPECT_EQ(token.use_count(), 1);
    // Pumping afterwards shows that no leftover message runs a task.
    pumpUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace seatrush::ui::win32
