#include "game/player/BikeLean.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/RigidBody.h"

using namespace apex;

void BikeLean::OnStart() {
    rest_.clear();
    for (Transform* p : parts)
        rest_.push_back(p ? Rest{p->localPosition(), p->localRotation()}
                          : Rest{Vec3(0), Quat(1, 0, 0, 0)});
}

void BikeLean::OnLateFrame() {
    auto* rb = gameObject().GetComponent<RigidBody>();
    if (!rb || rest_.size() != parts.size()) return;
    // tan(lean) = v * yaw rate / g: the angle at which gravity and the bend's pull balance.
    const Vec3 v = rb->velocity();
    const float speed = glm::length(Vec3(v.x, 0, v.z));
    const float yawRate = rb->angularVelocity().y;  // + turns right
    const float want = std::clamp(std::atan(speed * yawRate / 9.81f) * kRad2Deg, -maxLean, maxLean);
    lean += (want - lean) * (1 - std::exp(-response * time().deltaTime()));
    // About the bike's forward axis at road level; to the right takes the top towards +x.
    const Quat turn = EulerToQuat(Vec3(0, 0, -lean));
    for (size_t i = 0; i < parts.size(); ++i) {
        if (!parts[i]) continue;
        parts[i]->SetLocalPosition(turn * rest_[i].position);
        parts[i]->SetLocalRotation(turn * rest_[i].rotation);
    }
}
