#pragma once
#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace apex {

class Collider;
class PhysicsWorld;
class RigidBody;
namespace physics_detail {
struct WheelState;
struct WorldImpl;
}  // namespace physics_detail

// Grip against slip: rises from 0 to the extremum, eases to the asymptote, then stays flat.
// Values are forces per unit of wheel load (friction coefficients).
struct WheelFrictionCurve {
    float extremumSlip = 0.4f;    // slip at the peak (ratio forwards, radians sideways)
    float extremumValue = 1.0f;   // grip at the peak
    float asymptoteSlip = 0.8f;   // slip from which the grip stays at the asymptote
    float asymptoteValue = 0.5f;  // grip of a sliding tyre
    float stiffness = 1.0f;       // multiplies both values (e.g. for the road surface)

    // Grip at a slip of either sign.
    float Evaluate(float slip) const;
    float peak() const { return extremumValue * stiffness; }
};

// Where a wheel touches the ground, as of the last physics step.
struct WheelHit {
    Collider* collider = nullptr;  // what it stands on
    Vec3 point{0};                 ///< m, world
    Vec3 normal{0};                ///< unit, world
    Vec3 forwardDir{0};            ///< unit, rolling direction on the ground
    Vec3 sidewaysDir{0};           ///< unit, to the wheel's right on the ground
    float force = 0;               ///< N, suspension load pressing the wheel down
    float forwardSlip = 0;         // slip ratio: (w*r - v) / |v|; >0 spinning, -1 locked
    float sidewaysSlip = 0;        ///< rad, slip angle; >0 while sliding to the right
};

// What a wheel is made of: the scene gives these. Read them with settings(); change them with
// EditSettings(), which the physics takes up at the next step.
struct WheelSettings {
    float radius = 0.5f;              ///< m
    float mass = 20;                  ///< kg, for the spin inertia m r² / 2 only
    float suspensionDistance = 0.3f;  ///< m of travel below the object's position
    float spring = 35000;             ///< N/m
    float damper = 4500;              ///< N·s/m
    float targetPosition = 0.5f;      // spring at rest: 0 fully extended, 1 fully compressed
    float wheelDampingRate = 0.25f;   ///< N·m·s/rad, bearing drag on the spin
    WheelFrictionCurve forwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
};

// A wheel under a RigidBody: a ray-cast suspension with a tyre. It sits on a child of the body
// (or on the body's object); that object's position is the top of the suspension travel and its
// axes give the wheel's forward (z) and up (y). The physics runs all wheels of a body together
// once per step, before the body moves; forces go into the body at the contact point.
//
// Three kinds of value: settings (WheelSettings, from the scene), the commands a rider gives
// every step (the public fields below), and what the physics worked out in the last step (rpm,
// spin, suspension travel, ground hit).
class PhysicsWheel : public Component {
    APEX_COMPONENT(PhysicsWheel)
  public:
    ~PhysicsWheel() override;

    // --- commands, read at every step ---
    float motorTorque = 0;  ///< N·m, positive drives forwards
    float brakeTorque = 0;  ///< N·m, at most; slows the spin to 0, never past it
    float steerAngle = 0;   ///< degrees about the wheel's up; positive turns right (+x)

    // --- settings ---
    const WheelSettings& settings() const { return settings_; }
    WheelSettings& EditSettings() {
        ++settingsRevision_;
        return settings_;
    }
    uint64_t settingsRevision() const { return settingsRevision_; }  // grows with every edit

    void Fields(FieldVisitor& f) override;
    std::string SettingsFault() const override;

    bool isGrounded() const { return grounded_; }
    // False while in the air.
    bool GetGroundHit(WheelHit& hit) const;
    float rpm() const;                                  ///< rev/min, positive rolling forwards
    float angularVelocity() const { return omega_; }    ///< rad/s
    float compression() const { return compression_; }  ///< m of travel used, 0..distance
    RigidBody* attachedRigidbody() const;

    // Centre and rotation of the wheel (steer and spin included), for placing its mesh.
    void GetWorldPose(Vec3& position, Quat& rotation) const;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend struct physics_detail::WorldImpl;
    PhysicsWorld* world_ = nullptr;
    physics_detail::WheelState* state_ = nullptr;
    WheelSettings settings_;
    uint64_t settingsRevision_ = 0;

    // Results of the last step.
    bool grounded_ = false;
    WheelHit hit_;
    float omega_ = 0;        ///< rad/s
    float spin_ = 0;         ///< rad, rolling angle for the pose
    float compression_ = 0;  ///< m
    Vec3 centre_{0};         ///< m, world
    Quat pose_{1, 0, 0, 0};
    bool posed_ = false;
};

}  // namespace apex
