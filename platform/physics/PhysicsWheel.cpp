/*
 * Connects a wheel component to the physics world and holds the curve that turns tyre slip into
 * grip. Enabling attaches the wheel, which gives it a state object owned by the world; disabling
 * or destroying detaches it. The getters read results kept on the component, so they cast no ray
 * of their own. Edits to the settings are tracked through a revision number, which a pass of
 * Fields() also raises.
 */
#include "platform/physics/PhysicsWheel.h"

#include <algorithm>
#include <cmath>

#include "internal/PhysicsInternal.h"
#include "platform/core/Engine.h"

namespace apex {

float WheelFrictionCurve::Evaluate(float slip) const {
    float slope;
    return physics_detail::CurveAt(*this, slip, slope);
}

namespace physics_detail {

// `slope` receives the derivative of the returned grip by |slip|, stiffness included. With the
// default forward curve, slip 0.2 gives t = 0.5, so grip 0.75 and slope 2.5.
float CurveAt(const WheelFrictionCurve& c, float slip, float& slope) {
    const float s = std::fabs(slip);
    // The floor keeps the divisions below finite when extremumSlip is 0.
    const float peakSlip = std::max(c.extremumSlip, 1e-6f);
    float grip;
    if (s <= peakSlip) {
        const float t = s / peakSlip;
        grip = c.extremumValue * t * (2 - t);  // rises with zero slope at the peak
        slope = c.extremumValue * 2 * (1 - t) / peakSlip;
    } else if (s < c.asymptoteSlip) {
        // Smoothstep from peak to asymptote, flat at both ends so the slope does not jump. span is
        // above 0 because s lies between the two slips here. With the default forward curve, slip
        // 0.6 gives u = 0.5 and grip 0.75.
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
    // A visitor may write the settings, so a visit counts as an edit even if it only reads them.
    ++settingsRevision_;
    WheelSettings& s = settings_;
    f("radius", s.radius);
    f("mass", s.mass);
    f("suspensionDistance", s.suspensionDistance);
    f("spring", s.spring);
    f("damper", s.damper);
    f("targetPosition", s.targetPosition);
    f("wheelDampingRate", s.wheelDampingRate);
    f("forwardFriction.extremumSlip", s.forwardFriction.extremumSlip);
    f("forwardFriction.extremumValue", s.forwardFriction.extremumValue);
    f("forwardFriction.asymptoteSlip", s.forwardFriction.asymptoteSlip);
    f("forwardFriction.asymptoteValue", s.forwardFriction.asymptoteValue);
    f("forwardFriction.stiffness", s.forwardFriction.stiffness);
    f("sidewaysFriction.extremumSlip", s.sidewaysFriction.extremumSlip);
    f("sidewaysFriction.extremumValue", s.sidewaysFriction.extremumValue);
    f("sidewaysFriction.asymptoteSlip", s.sidewaysFriction.asymptoteSlip);
    f("sidewaysFriction.asymptoteValue", s.sidewaysFriction.asymptoteValue);
    f("sidewaysFriction.stiffness", s.sidewaysFriction.stiffness);
    // Commands and step results go through state(), apart from the settings; hit_ and the stored
    // pose are not passed to the visitor.
    f.state("motorTorque", motorTorque);
    f.state("brakeTorque", brakeTorque);
    f.state("steerAngle", steerAngle);
    f.state("isGrounded", grounded_);
    f.state("angularVelocity", omega_);
    f.state("spin", spin_);
    f.state("compression", compression_);
}

std::string PhysicsWheel::SettingsFault() const {
    const WheelSettings& s = settings_;
    const std::pair<const char*, float> above0[] = {{"radius", s.radius}, {"mass", s.mass}};
    // Written as !(v > 0) so that NaN is refused too. The first value that fails is the one
    // reported.
    for (const auto& [name, v] : above0)
        if (!(v > 0)) return std::string(name) + " must be above 0, not " + std::to_string(v);
    const std::pair<const char*, float> atLeast0[] = {{"suspensionDistance", s.suspensionDistance},
                                                      {"spring", s.spring},
                                                      {"damper", s.damper},
                                                      {"wheelDampingRate", s.wheelDampingRate}};
    for (const auto& [name, v] : atLeast0)
        if (!(v >= 0)) return std::string(name) + " must be 0 or more, not " + std::to_string(v);
    return {};
}

void PhysicsWheel::OnEnable() {
    // Without a world the wheel stays unattached; WorldImpl::Adopt() picks it up when one is made.
    if (auto* w = engine().Get<PhysicsWorld>()) w->impl_->Attach(*this);
}

void PhysicsWheel::OnDisable() {
    if (world_) world_->impl_->Detach(*this);
    // Only the ground contact is cleared; spin, compression and pose keep their last values.
    grounded_ = false;
    hit_ = WheelHit{};
}

bool PhysicsWheel::GetGroundHit(WheelHit& hit) const {
    // `hit` is left untouched in this case.
    if (!grounded_) return false;
    hit = hit_;
    return true;
}

float PhysicsWheel::rpm() const {
    // 10 rad/s comes out as about 95.5 rev/min.
    return omega_ * 60.0f / 6.28318530717959f;
}

RigidBody* PhysicsWheel::attachedRigidbody() const {
    if (!state_) return nullptr;
    // Attach() only queues the wheel, so pending changes are worked in before the body is read.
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
    // Steer is applied but no spin. With 0.3 m of travel the centre lies 0.3 m down the object's
    // own up axis.
    rotation = t.rotation() * glm::angleAxis(steerAngle * kDeg2Rad, Vec3(0, 1, 0));
    position = t.position() - t.up() * settings_.suspensionDistance;
}

}  // namespace apex
