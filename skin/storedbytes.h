#pragma once
// Giving the system back the pages of stored bytes that have been read and will not be needed
// again soon: the embedded pictures lie in the program's file, mapped read-only, so the pages
// are simply read from the file again if they are ever touched. One file per platform.

#include <cstdint>
#include <span>

namespace seatrush::skin {

// The whole pages inside `bytes` leave the process's resident memory; their contents stay.
// Bytes that are not part of the program's read-only image must not be passed.
void letGoOfStoredBytes(std::span<const std::uint8_t> bytes);

}  // namespace seatrush::skin
