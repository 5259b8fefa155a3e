/*
 * Fills the span with a single BCryptGenRandom call from the system-preferred generator, so no
 * algorithm handle is opened, and throws on a failing status.
 */
#include <windows.h>
// windows.h first: bcrypt.h needs its types.
#include <bcrypt.h>

#include <stdexcept>

#include "random.h"

namespace seatrush::remote {

void osRandom(std::span<std::uint8_t> bytes) {
    if (bytes.empty()) {
        return;
    }
    const NTSTATUS status = BCryptGenRandom(nullptr, bytes.data(), static_cast<ULONG>(bytes.size()),
                                            BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    // Negative NTSTATUS values are errors; zero and positive ones mean success.
    if (status < 0) {
        throw std::runtime_error("The system gave no random numbers");
    }
}

}  // namespace seatrush::remote
