#pragma once
// A media session's own playback status, with the numbers Windows gives it, as the choice of
// the music reads it (choice.h). The calls to one session are player_calls.h's
// (winrt_session.h makes them of a real session).

#include "timing.h"

namespace seatrush::player::smtc {

using player::Clock;

enum class Status { closed = 0, opened = 1, changing = 2, stopped = 3, playing = 4, paused = 5 };

}  // namespace seatrush::player::smtc
