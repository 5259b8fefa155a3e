#pragma once
// Waiting for a WinRT asynchronous operation until a given time, on the transport's worker
// thread. Its Completed handler may run on any thread (the session's own, or at once on ours
// when the operation was already done), so it only records the outcome and sets an event.

#include "abi.h"
#include "com_ref.h"
#include "session.h"

namespace seatrush::player::smtc {

enum class Completion { completed, failed, timedOut };

// Waits for `operation` until `until`; on completion, its result goes to `result` (a
// reference the caller then owns, for interface results). An operation that times out is let
// go, not cancelled: a play that comes late still plays (a word's last resend is let go at
// once), and its completion reaches a handler nobody waits for.
Completion await(abi::IAsyncBoolean* operation, Clock::time_point until, boolean* result);
Completion await(abi::IAsyncManager* operation, Clock::time_point until,
                 abi::IGlobalSystemMediaTransportControlsSessionManager** result);

// The operation's state now, without waiting.
Completion poll(abi::IAsyncManager* operation,
                abi::IGlobalSystemMediaTransportControlsSessionManager** result);

}  // namespace seatrush::player::smtc
