#pragma once
// The core speaks UTF-8, the wide Win32 calls UTF-16.

#include <string>
#include <string_view>

namespace seatrush::ui::win32 {

// Malformed UTF-8 is not refused: each bad sequence becomes U+FFFD, the rest comes through.
std::wstring widen(std::string_view utf8);
// And back; an unpaired surrogate becomes U+FFFD.
std::string narrow(std::wstring_view utf16);

}  // namespace seatrush::ui::win32
