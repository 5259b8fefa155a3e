#pragma once
// Whether a call kept to one of the program's own bounds, judged so that a loaded two-core
// machine does not fail a sound program: it must have returned before a clearly larger multiple
// of the bound. A call that keeps to no bound at all (one that waits for the bus's 25 s
// default, or once more for every player) still fails; the exact figures are `make bench`'s.

namespace seatrush::testsupport {

// What scheduling on two cores kept busy by other work adds, on top of twice the bound.
inline constexpr long long kLoadedMarginMs = 250;

constexpr long long loadedLimitMs(long long boundMs) {
    return 2 * boundMs + kLoadedMarginMs;
}

// Returned before the limit; for QVERIFY2 and EXPECT_TRUE.
constexpr bool keptTo(long long tookMs, long long boundMs) {
    return tookMs < loadedLimitMs(boundMs);
}

}  // namespace seatrush::testsupport
