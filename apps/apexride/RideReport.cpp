/*
 * Samples the bike each frame of a free ride, keeping its best speed and tilt and timing each
 * flight from the frame both wheels are off the ground to the frame one touches again.
 */
#include "RideReport.h"

#include <algorithm>

#include "game/player/MotorBike_Engine.h"
#include "game/race/PositionManager.h"
#include "platform/physics/PhysicsWheel.h"

using namespace apex;
using json = nlohmann::json;

namespace {
constexpr double kJump = 0.1;  ///< s in the air that count as a jump, not a bump
}

void RideReport::SceneLoaded(Engine& e) {
    *this = RideReport();
    // Has to follow the reset above, which clears this flag too.
    active_ = e.FindObjectOfType<MotorBike_Engine>() != nullptr;
}

void RideReport::EndFrame(Engine& e) {
    if (!active_) return;
    auto* bike = e.FindObjectOfType<MotorBike_Engine>();
    if (!bike) return;
    topSpeed_ = std::max(topSpeed_, bike->Speed);
    topStunt_ = std::max(topStunt_, bike->StuntTiltValue);
    // With either wheel not set the bike does not count as in the air.
    const bool air = bike->FrontWheel && bike->BackWheel && !bike->FrontWheel->isGrounded() &&
                     !bike->BackWheel->isGrounded();
    const double t = e.time().time();
    if (air && airborneSince_ < 0) airborneSince_ = t;
    // Up at 10.00 s and down at 10.06 s can set the longest jump but is too short to be counted as
    // one. A flight still going when the report is made is in neither figure.
    if (!air && airborneSince_ >= 0) {
        const double flight = t - airborneSince_;
        longestJump_ = std::max(longestJump_, flight);
        if (flight >= kJump) ++jumps_;
        airborneSince_ = -1;
    }
}

json RideReport::Report(Engine& e) const {
    json r;
    auto* bike = e.FindObjectOfType<MotorBike_Engine>();
    if (!active_ || !bike) return r;
    r["speed"] = bike->Speed;
    r["top_speed"] = topSpeed_;
    const auto* odo = bike->gameObject().GetComponent<PositionManager>();
    r["distance_m"] = odo ? odo->dist : 0.0f;
    r["top_wheelie_deg"] = topStunt_;
    r["jumps"] = jumps_;
    r["longest_jump_s"] = longestJump_;
    const Vec3 p = bike->transform().position();
    r["position"] = {p.x, p.y, p.z};
    return r;
}
