#pragma once
// The geared motorbike of the UI-toolkit race scenes, as a scene object: a body on two
// physics wheels made by BikeControl, axles with the visible wheels, a visible body that leans
// (frame, tank, seat, fairing, fork, handlebar, exhaust, brake light, rider) and the boost
// flames.
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/Math.h"

namespace apex::scenejson {

struct GearedBikeSpec {
    std::string name = "Player";
    std::string tag = "Player";
    Vec3 position{0};     // of the body's origin, at wheel-centre height over the ground
    float heading = 0;    ///< degrees about y
    int controlMode = 1;  // 1 keyboard, 2 touch, 3 AI
    bool isAI = false;
    float steerSet = 0.2f;  // the AI gives no throttle while it steers harder than this
    Vec4 paint{0.9f, 0.45f, 0.05f, 1};
    int layer = 8;
};

// Wheel-centre height of the body's origin when it stands on flat ground.
inline constexpr float kGearedRideHeight = 0.45f;  ///< m

nlohmann::json GearedBike(const GearedBikeSpec& spec);
// BikeControl's tuning, as scene fields.
nlohmann::json GearedBikeTuning();

}  // namespace apex::scenejson
