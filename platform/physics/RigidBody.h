#pragma once
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace apex {

class PhysicsWorld;
namespace physics_detail {
struct BodyState;
struct WorldImpl;
}  // namespace physics_detail

enum class ForceMode {
    Force,           // N, spread over the step: dv = F / m * dt
    Acceleration,    // m/s², spread over the step, whatever the mass: dv = a * dt
    Impulse,         // N·s, at once: dv = J / m
    VelocityChange,  // m/s, at once, whatever the mass
};

enum class RigidbodyInterpolation {
    None,         // the Transform shows the pose of the last physics step
    Interpolate,  // between the last two steps, one step behind, for smooth drawing
    Extrapolate,  // the last step moved on by the velocity to the frame's time
};

// Bits of RigidBody::constraints. The world-axis values are the usual game-engine numbers.
struct Freeze {
    static constexpr int PositionX = 1 << 1;
    static constexpr int PositionY = 1 << 2;
    static constexpr int PositionZ = 1 << 3;
    static constexpr int RotationX = 1 << 4;  // about the world axes
    static constexpr int RotationY = 1 << 5;
    static constexpr int RotationZ = 1 << 6;
    // About the body's own axes, as it turns: no spin about them at all, and the body's pitch (x)
    // and roll (z), as engine Euler angles, are held where they were when the lock was set or
    // the body was last placed by code, so turns over hills do not tilt it bit by bit.
    static constexpr int LocalRotationX = 1 << 7;
    static constexpr int LocalRotationY = 1 << 8;
    static constexpr int LocalRotationZ = 1 << 9;  // roll: keeps a motorbike from falling over
    static constexpr int Position = PositionX | PositionY | PositionZ;
    static constexpr int Rotation = RotationX | RotationY | RotationZ;
};

// What a body is made of: the scene gives these. Read them with settings(); change them with
// EditSettings(): they apply at the next step or at the next call on the body.
struct BodySettings {
    float mass = 1;             ///< kg
    float drag = 0;             ///< 1/s
    float angularDrag = 0.05f;  ///< 1/s
    bool useGravity = true;
    bool isKinematic = false;
    RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;
    int constraints = 0;  // Freeze:: bits
    // Sweeps the body between steps so a fast one meets a thin wall instead of passing through.
    bool continuousCollision = false;
};

// A body moved by the physics. Its colliders are those on its object and on children that have
// no body of their own between (a compound). After every physics step the object's Transform
// follows the body.
//
// Moving it from code:
// - SetPosition / SetRotation teleport it at once, keeping its velocities.
// - Setting its Transform does the same at the next step (a dynamic body is teleported there).
// - A kinematic body follows its Transform (or MovePosition / MoveRotation) at each step and
//   pushes dynamic bodies with the velocity that motion implies.
// - MovePosition / MoveRotation on a dynamic body teleport it at the next step.
//
// Drag works as v <- v / (1 + drag * dt) after each step, the same for the angular velocity
// with angularDrag.
class RigidBody : public Component {
    APEX_COMPONENT(RigidBody)
  public:
    ~RigidBody() override;

    // --- settings ---
    const BodySettings& settings() const { return settings_; }
    BodySettings& EditSettings();  // the physics takes the change up, never polls for it
    uint64_t settingsRevision() const { return settingsRevision_; }  // grows with every edit

    void Fields(FieldVisitor& f) override;
    std::string SettingsFault() const override;

    // --- motion ---
    Vec3 velocity() const;  ///< m/s
    void SetVelocity(const Vec3& v);
    Vec3 angularVelocity() const;  ///< rad/s, world axes
    void SetAngularVelocity(const Vec3& w);
    // Velocity of a world point moving with the body.
    Vec3 GetPointVelocity(const Vec3& worldPoint) const;  ///< m/s

    // --- pose: the physics pose of the object (never the interpolated one) ---
    Vec3 position() const;  ///< m, world, the object's origin
    Quat rotation() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    void MovePosition(const Vec3& p);
    void MoveRotation(const Quat& q);

    // --- mass ---
    // Where forces and gravity act, in the body's own frame. Until set, the volume centre of the
    // solid colliders. Setting it keeps the inertia of the colliders' own mass distribution.
    Vec3 centerOfMass() const;  ///< m
    void SetCenterOfMass(const Vec3& local);
    void ResetCenterOfMass();
    Vec3 worldCenterOfMass() const;  ///< m
    Vec3 inertiaTensor() const;      ///< kg·m², about the principal axes

    // --- forces; each wakes the body ---
    void AddForce(const Vec3& f, ForceMode mode = ForceMode::Force);           // world axes
    void AddRelativeForce(const Vec3& f, ForceMode mode = ForceMode::Force);   // body axes
    void AddTorque(const Vec3& t, ForceMode mode = ForceMode::Force);          ///< N·m, world axes
    void AddRelativeTorque(const Vec3& t, ForceMode mode = ForceMode::Force);  // body axes
    void AddForceAtPosition(const Vec3& f, const Vec3& worldPoint,
                            ForceMode mode = ForceMode::Force);

    // --- sleep ---
    // A body at rest for a while sleeps by itself; contacts, forces and teleports wake it.
    // Wheel torques do not wake a body put to sleep here.
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend struct physics_detail::WorldImpl;
    physics_detail::BodyState* Live() const;  // the state, brought up to date; null if none

    PhysicsWorld* world_ = nullptr;
    physics_detail::BodyState* state_ = nullptr;
    BodySettings settings_;
    uint64_t settingsRevision_ = 0;
    bool comSet_ = false;
    Vec3 com_{0};                  ///< m, when comSet_
    Vec3 restVelocity_{0};         ///< m/s, kept while the body is not in a world
    Vec3 restAngularVelocity_{0};  ///< rad/s
};

}  // namespace apex
