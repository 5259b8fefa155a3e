#pragma once
// The page's bytes stand in here: the request path does not depend on them.
#include <cstdint>
#include <span>

std::span<const std::uint8_t> seatrush_remote_page();
