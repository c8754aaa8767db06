#include "platform/physics/PhysicsWheel.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/physics/internal/PhysicsInternal.h"

namespace apex {

float WheelFrictionCurve::Evaluate(float slip) const {
    float slope;
    return physics_detail::CurveAt(*this, slip, slope);
}

namespace physics_detail {

float CurveAt(const WheelFrictionCurve& c, float slip, float& slope) {
    const float s = std::fabs(slip);
    const float peakSlip = std::max(c.extremumSlip, 1e-6f);
    float grip;
    if (s <= peakSlip) {
        const float t = s / peakSlip;
        grip = c.extremumValue * t * (2 - t);  // rises with zero slope at the peak
        slope = c.extremumValue * 2 * (1 - t) / peakSlip;
    } else if (s < c.asymptoteSlip) {
        const float span = c.asymptoteSlip - peakSlip;
        const float u = (s - peakSlip) / span;
        const float drop = c.asymptoteValue - c.extremumValue;
        grip = c.extremumValue + drop * u * u * (3 - 2 * u);
        slope = drop * 6 * u * (1 - u) / span;
    } else {
        grip = c.asymptoteValue;
        slope = 0;
    }
    slope *= c.stiffness;
    return grip * c.stiffness;
}

}  // namespace physics_detail

PhysicsWheel::~PhysicsWheel() {
    if (world_) world_->impl_->Detach(*this);
}

void PhysicsWheel::Fields(FieldVisitor& f) {
    f("radius", radius);
    f("mass", mass);
    f("suspensionDistance", suspensionDistance);
    f("spring", spring);
    f("damper", damper);
    f("targetPosition", targetPosition);
    f("wheelDampingRate", wheelDampingRate);
    f("forwardFriction.extremumSlip", forwardFriction.extremumSlip);
    f("forwardFriction.extremumValue", forwardFriction.extremumValue);
    f("forwardFriction.asymptoteSlip", forwardFriction.asymptoteSlip);
    f("forwardFriction.asymptoteValue", forwardFriction.asymptoteValue);
    f("forwardFriction.stiffness", forwardFriction.stiffness);
    f("sidewaysFriction.extremumSlip", sidewaysFriction.extremumSlip);
    f("sidewaysFriction.extremumValue", sidewaysFriction.extremumValue);
    f("sidewaysFriction.asymptoteSlip", sidewaysFriction.asymptoteSlip);
    f("sidewaysFriction.asymptoteValue", sidewaysFriction.asymptoteValue);
    f("sidewaysFriction.stiffness", sidewaysFriction.stiffness);
    f("motorTorque", motorTorque);
    f("brakeTorque", brakeTorque);
    f("steerAngle", steerAngle);
}

void PhysicsWheel::OnEnable() {
    if (auto* w = engine().Get<PhysicsWorld>()) w->impl_->Attach(*this);
}

void PhysicsWheel::OnDisable() {
    if (world_) world_->impl_->Detach(*this);
    grounded_ = false;
    hit_ = WheelHit{};
}

bool PhysicsWheel::GetGroundHit(WheelHit& hit) const {
    if (!grounded_) return false;
    hit = hit_;
    return true;
}

float PhysicsWheel::rpm() const {
    return omega_ * 60.0f / 6.28318530717959f;
}

RigidBody* PhysicsWheel::attachedRigidbody() const {
    if (!state_) return nullptr;
    world_->impl_->Flush();
    return state_ && state_->body ? state_->body->comp : nullptr;
}

void PhysicsWheel::GetWorldPose(Vec3& position, Quat& rotation) const {
    if (posed_) {
        position = centre_;
        rotation = pose_;
        return;
    }
    // Not stepped yet: hanging at full travel below the object.
    const Transform& t = transform();
    rotation = t.rotation() * glm::angleAxis(steerAngle * kDeg2Rad, Vec3(0, 1, 0));
    position = t.position() - t.up() * suspensionDistance;
}

}  // namespace apex
