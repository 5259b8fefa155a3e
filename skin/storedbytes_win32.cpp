#include <windows.h>

#include <cstdint>

#include "storedbytes.h"

namespace seatrush::skin {

void letGoOfStoredBytes(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) {
        return;
    }
    // On pages that are not locked, VirtualUnlock takes them out of the working set; the
    // image's pages are read from the file again when touched. A refusal is a missed saving.
    VirtualUnlock(const_cast<std::uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace seatrush::skin
