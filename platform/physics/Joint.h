#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace apex {

class PhysicsWorld;
class RigidBody;
namespace physics_detail {
struct JointState;
struct WorldImpl;
}  // namespace physics_detail

struct JointSettings {
    RigidBody* connectedBody = nullptr;
    Vec3 anchor{0, 0, 0};  ///< m, in the joint's object's frame: where the two are joined
    Vec3 axis{1, 0, 0};    // in the joint's object's frame: a hinge's axis, a cone's twist axis
    // After each step, a joint pulled further apart than `projectionDistance` has its own body
    // moved back to it (parents first): a light limb struck hard cannot outrun the solver.
    bool enableProjection = false;
    float projectionDistance = 0.1f;  ///< m
};

struct HingeSettings : JointSettings {
    float minAngle = -90;  ///< degrees about `axis`, from the rest pose
    float maxAngle = 90;   ///< degrees
};

struct ConeTwistSettings : JointSettings {
    float swingSpan1 = 45;  ///< degrees, either side
    float swingSpan2 = 45;  ///< degrees, either side
    float twistSpan = 30;   ///< degrees, either side
};

// Joins the body of this object (the nearest RigidBody at or above it) to `connectedBody`, or to
// the world where it stands when that is null. The two joined bodies no longer collide with
// each other. The joint takes the bodies' relative placement when it is first made as its rest
// pose, and keeps that when either body is rebuilt (kinematic switched, colliders changed).
// Settings are the scene's; code changes them with EditSettings(), taken up at the next step
// (a changed anchor, axis or body takes the rest pose anew).
class Joint : public Component {
  public:
    ~Joint() override;

    virtual const JointSettings& settings() const = 0;
    uint64_t settingsRevision() const { return settingsRevision_; }

    // Whether the physics holds the joint now (both bodies live in the world).
    bool IsJoined() const;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void CommonFields(FieldVisitor& f, JointSettings& s);
    void Edited();

  private:
    friend struct physics_detail::WorldImpl;
    PhysicsWorld* world_ = nullptr;
    physics_detail::JointState* state_ = nullptr;
    uint64_t settingsRevision_ = 0;
};

template <class S>
class JointWith : public Joint {
  public:
    const S& settings() const override { return settings_; }
    S& EditSettings() {
        Edited();
        return settings_;
    }

  protected:
    S settings_;
};

// One turning axis with limits: elbows and knees.
class HingeJoint : public JointWith<HingeSettings> {
    APEX_COMPONENT(HingeJoint)
  public:
    void Fields(FieldVisitor& f) override;
};

// A ball joint whose swing stays inside a cone about `axis` and whose twist about it is
// limited: shoulders, hips, neck.
class ConeTwistJoint : public JointWith<ConeTwistSettings> {
    APEX_COMPONENT(ConeTwistJoint)
  public:
    void Fields(FieldVisitor& f) override;
};

}  // namespace apex
