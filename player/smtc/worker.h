#pragma once
// The transport's worker thread: every call to the media sessions runs on it.

#include <memory>

#include "bounds.h"
#include "handoff.h"

namespace seatrush::player::smtc {

// Runs until the handoff says quit; the handoff outlives it however it ends.
void runWorker(std::shared_ptr<Handoff> handoff, Bounds bounds);

}  // namespace seatrush::player::smtc
