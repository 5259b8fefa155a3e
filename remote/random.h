#pragma once
// The operating system's random source, for the pairing secrets (getrandom on Linux,
// BCryptGenRandom on Windows): never a library generator, whose quality varies by platform.

#include <cstdint>
#include <span>

namespace seatrush::remote {

// Fills the bytes; throws std::runtime_error when the system gives none.
void osRandom(std::span<std::uint8_t> bytes);

}  // namespace seatrush::remote
