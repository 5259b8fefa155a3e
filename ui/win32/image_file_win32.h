#pragma once
// Reading bytes of a module's read-only image from the module's file instead of from where the
// image is mapped: the art the program carries is copied into the back buffer without its image
// pages ever being touched, so they never count in the working set (Wine keeps an image's pages
// resident once read, whatever VirtualUnlock is told).

#include <cstddef>
#include <cstdint>

namespace seatrush::ui::win32 {

// Copies `count` bytes that lie at `from` in the image of a loaded module to `to`, read from the
// module's file; where they do not lie whole in a read-only section the file holds as it is
// mapped, or the file cannot be read, they are copied from memory instead.
void copyFromImage(const std::uint8_t* from, std::size_t count, void* to);

// Whether copyFromImage reads those bytes from the file (rather than from memory).
bool readsFromFile(const std::uint8_t* from, std::size_t count);

}  // namespace seatrush::ui::win32
