/*
 * Fills the span from getrandom, looping because a call may return fewer bytes than asked, and
 * retrying a call interrupted by a signal.
 */
#include <sys/random.h>

#include <cerrno>
#include <stdexcept>

#include "random.h"

namespace seatrush::remote {

void osRandom(std::span<std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = getrandom(bytes.data() + done, bytes.size() - done, 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw std::runtime_error("The system gave no random numbers");
        }
        // A short count only advances done; the next call asks for the remainder.
        done += static_cast<std::size_t>(got);
    }
}

}  // namespace seatrush::remote
