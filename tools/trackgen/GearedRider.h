#pragma once
// The geared motorbike's rider: a skeleton whose bones are the bodies of its ragdoll (torso,
// head, upper and lower arms and legs, joined by cone-twist and hinge joints), animated by an
// Animator, and the limb targets on the motorbike its hands and feet are pinned to.
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/Math.h"

namespace apex::scenejson {

inline constexpr int kRiderLayer = 9;  // the rider's ragdoll bodies

// The rider object "Rider", to sit under the bike's visible body at `seat` (its local position).
// `path` is the rider's own path in the scene ("Player/MainBody/Rider"), for its references.
nlohmann::json GearedRider(const std::string& path, Vec3 seat, Vec4 suit, Vec4 helmet);
// Where the hands go, children of the handlebar ("GripL", "GripR"), for a bar this wide.
nlohmann::json RiderGrips(float barWidth);
// Where the feet go, children of the visible body ("PegL", "PegR").
nlohmann::json RiderPegs();
// The BikeAnimation component of the bike `bike` whose rider sits at bike/MainBody/Rider.
nlohmann::json RiderAnimation(const std::string& bike);

}  // namespace apex::scenejson
