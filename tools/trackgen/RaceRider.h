#pragma once
// The first race kind's rider: a torso and head the clips turn, and arms and legs of two bones
// each whose hands RiderGrip holds on the grips and feet on the pegs.
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/Math.h"

namespace apex::scenejson {

// Where the rider sits and reaches on the bike (bike-local, metres).
struct RiderMount {
    Vec3 seat{0, 0.9f, -0.15f};  // the rider object, where the riding clip holds it
    Vec3 bar{0, 1.02f, 0.40f};   // the handlebar's middle
    float barWidth = 0.62f;
    Vec3 peg{0.22f, 0.42f, -0.18f};  // the right peg; the left one mirrors it
};
inline constexpr RiderMount kRiderMount{};

// The rider object "Rider" of the bike at `bike` (its path in the scene), with the clips and
// RiderGrip; `bar` and `frame` are the paths of the parts that carry the grips and pegs.
nlohmann::json RaceRider(const std::string& bike, Vec4 suit, Vec4 helmet);
// The grips, children of the handlebar part (of scale `barScale`), and the pegs, children of
// the frame part at `framePosition` of scale `frameScale`.
nlohmann::json RaceRiderGrips(Vec3 barScale);
nlohmann::json RaceRiderPegs(Vec3 framePosition, Vec3 frameScale);

}  // namespace apex::scenejson
