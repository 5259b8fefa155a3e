/*
 * Reads the working set, thread count and CPU time of the current process on Windows. Any call
 * that fails leaves its figure at zero.
 */
#include <windows.h>
// After windows.h, which they need.
#include <psapi.h>
#include <tlhelp32.h>

#include "process_figures.h"

namespace seatrush::bench {

namespace {

double ms(const FILETIME& t) {
    ULARGE_INTEGER v;
    v.LowPart = t.dwLowDateTime;
    v.HighPart = t.dwHighDateTime;
    // For example, 25,000,000 units divide to 2500 ms.
    return static_cast<double>(v.QuadPart) / 1e4;  // 100 ns units
}

}  // namespace

// The working set, and the threads of this process in a snapshot of the system's.
ProcessFigures processFigures() {
    ProcessFigures out;
    PROCESS_MEMORY_COUNTERS counters{};
    if (GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) {
        // Bytes to KiB, rounding down.
        out.rssKb = static_cast<long>(counters.WorkingSetSize / 1024);
    }
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot != INVALID_HANDLE_VALUE) {
        THREADENTRY32 entry{};
        // Thread32First requires dwSize to be set before the first call.
        entry.dwSize = sizeof entry;
        for (BOOL more = Thread32First(snapshot, &entry); more;
             more = Thread32Next(snapshot, &entry)) {
            // A thread snapshot lists every process's threads, so only entries owned by this
            // process are counted.
            if (entry.th32OwnerProcessID == GetCurrentProcessId()) {
                ++out.threads;
            }
        }
        CloseHandle(snapshot);
    }
    return out;
}

double processCpuMs() {
    FILETIME created, ended, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user)) {
        // A failed query reports no CPU time rather than an error.
        return 0;
    }
    return ms(kernel) + ms(user);
}

}  // namespace seatrush::bench
