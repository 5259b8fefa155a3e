#pragma once
// The MPRIS player's bounds: those of every player.

#include "../bounds.h"

namespace seatrush::player::mpris {

using Bounds = player::Bounds;

}  // namespace seatrush::player::mpris
