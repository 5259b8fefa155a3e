/*
 * Reads this process's resident memory and thread count from /proc/self/status, and its user plus
 * system CPU time from getrusage.
 */
#include <sys/resource.h>

#include <fstream>
#include <string>

#include "process_figures.h"

namespace seatrush::bench {

// From the process's status: VmRSS in KiB and Threads.
ProcessFigures processFigures() {
    std::ifstream status("/proc/self/status");
    std::string key;
    ProcessFigures out;
    // Reads whitespace-separated tokens; a matching key pulls the next number, and a missing or
    // unreadable file leaves the fields at zero.
    while (status >> key) {
        if (key == "VmRSS:") {
            status >> out.rssKb;
        } else if (key == "Threads:") {
            status >> out.threads;
        }
    }
    return out;
}

double processCpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // Microsecond parts are summed before dividing, e.g. 1 s and 600000 µs gives 1600 ms.
    return (static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3) +
           (static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3);
}

}  // namespace seatrush::bench
