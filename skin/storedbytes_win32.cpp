#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>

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

namespace {

// The module last read from, with its file kept open: the program reads from its own image
// alone, so one is enough.
struct ImageFile {
    HMODULE module = nullptr;
    HANDLE file = INVALID_HANDLE_VALUE;
};

std::mutex gLock;
ImageFile gImage;

HANDLE openModuleFile(HMODULE module) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) {
            return INVALID_HANDLE_VALUE;
        }
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The file offset of the bytes, where they lie whole in a section that is read-only and held
// in the file as it is mapped (not zero-filled past the file's part of it); -1 otherwise.
long long fileOffset(HMODULE module, const std::uint8_t* from, std::size_t count) {
    const auto* base = reinterpret_cast<const std::uint8_t*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE) {
        return -1;
    }
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE) {
        return -1;
    }
    const std::size_t rva = static_cast<std::size_t>(from - base);
    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
        const std::size_t start = section->VirtualAddress;
        // The file's part of the section, past which the image holds zeros (or, within the
        // file's rounding, nothing of the section's).
        const std::size_t inFile =
            section->Misc.VirtualSize != 0
                ? std::min<std::size_t>(section->SizeOfRawData, section->Misc.VirtualSize)
                : section->SizeOfRawData;
        if (rva < start || rva - start >= inFile) {
            continue;
        }
        if ((section->Characteristics & IMAGE_SCN_MEM_WRITE) != 0 ||
            count > inFile - (rva - start)) {
            return -1;
        }
        return static_cast<long long>(section->PointerToRawData) +
               static_cast<long long>(rva - start);
    }
    return -1;
}

// The open file of the module holding `from`, and the bytes' offset in it; false where the
// bytes are not to be read from a file.
bool locate(const std::uint8_t* from, std::size_t count, HANDLE* file, long long* offset) {
    HMODULE module = nullptr;
    if (count == 0 || GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                             GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                         reinterpret_cast<LPCWSTR>(from), &module) == FALSE) {
        return false;
    }
    *offset = fileOffset(module, from, count);
    if (*offset < 0) {
        return false;
    }
    if (gImage.module != module) {
        if (gImage.file != INVALID_HANDLE_VALUE) {
            CloseHandle(gImage.file);
        }
        gImage = {module, openModuleFile(module)};
    }
    *file = gImage.file;
    return *file != INVALID_HANDLE_VALUE;
}

}  // namespace

void copyStoredBytes(std::span<const std::uint8_t> bytes, void* to) {
    const std::uint8_t* from = bytes.data();
    const std::size_t count = bytes.size();
    if (count == 0) {
        return;
    }
    {
        const std::lock_guard<std::mutex> hold(gLock);
        HANDLE file = INVALID_HANDLE_VALUE;
        long long offset = 0;
        if (locate(from, count, &file, &offset)) {
            auto* out = static_cast<std::uint8_t*>(to);
            std::size_t done = 0;
            while (done < count) {
                OVERLAPPED at{};
                const auto where = static_cast<unsigned long long>(offset) + done;
                at.Offset = static_cast<DWORD>(where & 0xFFFFFFFFu);
                at.OffsetHigh = static_cast<DWORD>(where >> 32);
                const std::size_t left = count - done;
                DWORD got = 0;
                if (ReadFile(file, out + done,
                             left > 0x40000000u ? 0x40000000u : static_cast<DWORD>(left), &got,
                             &at) == FALSE ||
                    got == 0) {
                    break;
                }
                done += got;
            }
            if (done == count) {
                return;
            }
            // Whatever the file would not give is taken from memory.
            std::memcpy(out + done, from + done, count - done);
            return;
        }
    }
    std::memcpy(to, from, count);
}

bool copiedFromFile(std::span<const std::uint8_t> bytes) {
    const std::lock_guard<std::mutex> hold(gLock);
    HANDLE file = INVALID_HANDLE_VALUE;
    long long offset = 0;
    return locate(bytes.data(), bytes.size(), &file, &offset);
}

StoredCopy::~StoredCopy() {
    if (memory_ != nullptr) {
        VirtualFree(memory_, 0, MEM_RELEASE);
    }
}

// Memory of its own, not the heap's: all of it goes back to the system with the copy. Its pages
// are kept from one read to the next: each new page costs a fault, and the first read is of the
// largest picture.
std::span<const std::uint8_t> StoredCopy::read(std::span<const std::uint8_t> bytes) {
    if (!copiedFromFile(bytes)) {
        return bytes;
    }
    if (bytes.size() > capacity_) {
        if (memory_ != nullptr) {
            VirtualFree(memory_, 0, MEM_RELEASE);
        }
        memory_ = VirtualAlloc(nullptr, bytes.size(), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        capacity_ = memory_ != nullptr ? bytes.size() : 0;
    }
    if (memory_ == nullptr) {
        return bytes;
    }
    copyStoredBytes(bytes, memory_);
    return {static_cast<const std::uint8_t*>(memory_), bytes.size()};
}

}  // namespace seatrush::skin
