#pragma once
// The pairing address as a QR code picture, drawn by the hosts like any other picture: dark
// modules on white with the four-module quiet zone a camera needs to find the code.

#include <string_view>

#include "picture.h"

namespace seatrush::remote {

// The number of modules across the code for text, quiet zone included.
int qrModulesAcross(std::string_view text);
// moduleSize pixels a module; an empty picture for text no code can hold.
skin::Picture qrPicture(std::string_view text, int moduleSize);

}  // namespace seatrush::remote
