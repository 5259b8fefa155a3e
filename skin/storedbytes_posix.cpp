#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "storedbytes.h"

namespace seatrush::skin {

void letGoOfStoredBytes(std::span<const std::uint8_t> bytes) {
    static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    if (bytes.empty() || page == 0) {
        return;
    }
    // Only the pages wholly inside: the ones at the ends may hold other data in use.
    const auto begin = reinterpret_cast<std::uintptr_t>(bytes.data());
    const std::uintptr_t first = (begin + page - 1) / page * page;
    const std::uintptr_t end = (begin + bytes.size()) / page * page;
    if (end > first) {
        // A private read-only mapping of the file: dropped pages come back from the file
        // unchanged. A refusal leaves them resident, which is only a missed saving.
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
    }
}

// The pages given back above come back from the file when touched: the bytes are read where
// they lie.
void copyStoredBytes(std::span<const std::uint8_t> bytes, void* to) {
    if (!bytes.empty()) {
        std::memcpy(to, bytes.data(), bytes.size());
    }
}

bool copiedFromFile(std::span<const std::uint8_t>) {
    return false;
}

StoredCopy::~StoredCopy() = default;

std::span<const std::uint8_t> StoredCopy::read(std::span<const std::uint8_t> bytes) {
    return bytes;
}

}  // namespace seatrush::skin
