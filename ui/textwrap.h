#pragma once
// Text broken into lines that fit a width, as the host measures them: at spaces, and inside a
// word only where one word alone is wider than the line (between characters, never inside
// one).

#include <string>
#include <string_view>
#include <vector>

#include "canvas.h"
#include "host.h"

namespace seatrush::ui {

std::vector<std::string> wrapText(WindowHost& host, std::string_view text, const FontSpec& font,
                                  int width);

}  // namespace seatrush::ui
