/*
 * Hands out the countdown font's bytes from the generated header's accessor.
 */
#include "embedded.h"

#include "seatrush_countdown_font.h"

namespace seatrush::skin {

std::span<const std::uint8_t> countdownFont() {
    return seatrush_countdown_font();
}

}  // namespace seatrush::skin
