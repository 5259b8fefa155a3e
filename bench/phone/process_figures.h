#pragma once
// What the bench reads of its own process: the resident set, the threads and the CPU time so
// far. One file per platform.

namespace seatrush::bench {

struct ProcessFigures {
    long rssKb = 0;
    long threads = 0;
};

ProcessFigures processFigures();
// User and system time, in milliseconds.
double processCpuMs();

}  // namespace seatrush::bench
