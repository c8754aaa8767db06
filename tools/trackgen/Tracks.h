#pragma once
// The three race tracks, each its own shape and theme: Coast (a long straight by the sea into
// a hairpin), Canyon (a climb and a drop between rock walls), Harbour (tight bends on the quay).
#include <vector>

#include "TrackGeometry.h"

namespace apex::track {

std::vector<TrackSpec> RaceTracks();

}  // namespace apex::track
