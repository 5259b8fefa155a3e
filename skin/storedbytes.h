#pragma once
// Giving the system back the pages of stored bytes that have been read and will not be needed
// again soon: the embedded pictures lie in the program's file, mapped read-only, so the pages
// are simply read from the file again if they are ever touched. Where the system keeps an
// image's pages once read whatever it is told (Windows programs under Wine), the bytes are read
// from the program's file instead, so that their pages are never touched. One file per platform.

#include <cstddef>
#include <cstdint>
#include <span>

namespace seatrush::skin {

// The whole pages inside `bytes` leave the process's resident memory; their contents stay.
// Bytes that are not part of the program's read-only image must not be passed.
void letGoOfStoredBytes(std::span<const std::uint8_t> bytes);

// Copies stored bytes (of the program's read-only image) to `to`: read from the program's file
// where the platform does so, else from where they lie.
void copyStoredBytes(std::span<const std::uint8_t> bytes, void* to);
// Whether copyStoredBytes reads those bytes from the file. Bytes that do not lie whole in a
// read-only part of a loaded module's image never are.
bool copiedFromFile(std::span<const std::uint8_t> bytes);

// Stored bytes to be read once, one after another: each read into memory of this object's own
// (given back whole when it goes, and reused for the next) where copyStoredBytes reads them from
// the file; elsewhere the bytes where they lie.
class StoredCopy {
  public:
    StoredCopy() = default;
    ~StoredCopy();
    StoredCopy(const StoredCopy&) = delete;
    StoredCopy& operator=(const StoredCopy&) = delete;
    // The bytes to read `bytes` from, valid until the next read or the copy's end.
    std::span<const std::uint8_t> read(std::span<const std::uint8_t> bytes);

  private:
    void* memory_ = nullptr;
    std::size_t capacity_ = 0;
};

}  // namespace seatrush::skin
