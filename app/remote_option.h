#pragma once
// "--remote" on the command line: the phone remote is on from the start. Recognised on its own,
// so that it stays out of the way of everything else on the command line.

#include <string_view>

namespace seatrush {

template <class Char>
bool remoteAsked(int argc, Char* const* argv) {
    constexpr Char kOption[] = {'-', '-', 'r', 'e', 'm', 'o', 't', 'e', 0};
    for (int i = 1; i < argc; ++i) {
        if (argv[i] != nullptr && std::basic_string_view<Char>(argv[i]) == kOption) {
            return true;
        }
    }
    return false;
}

}  // namespace seatrush
