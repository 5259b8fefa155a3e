#pragma once
// How long the MPRIS player's words may take (the bounds of every player), and how far one
// volume word moves the volume.

#include "../bounds.h"

namespace seatrush::player::mpris {

struct Bounds : player::Bounds {
    // One volume word moves the volume by this much (1.0 is 100 %).
    double volumeStep = 0.15;
    // Players round a volume to their own steps (whole percents, floats): this near counts as
    // there.
    double volumeTolerance = 0.025;
};

}  // namespace seatrush::player::mpris
