#pragma once
// How long the media-session transport may hold the window's thread: the bounds of every
// player. The first operation of "stop" and "play" may use the whole word's time rather than
// one call's: a busy browser answers late, and giving up on it would leave the music playing.

#include "../bounds.h"

namespace seatrush::player::smtc {

using Bounds = player::Bounds;

}  // namespace seatrush::player::smtc
