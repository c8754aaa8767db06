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

// Joins the body of this object (the nearest RigidBody at or above it) to `connectedBody`, or to
// the world where it stands when that is null. The two joined bodies no longer collide with
// each other. The joint takes the bodies' relative placement when it is first made as its rest
// pose, and keeps that when either body is rebuilt (kinematic switched, colliders changed).
class Joint : public Component {
  public:
    ~Joint() override;

    RigidBody* connectedBody = nullptr;
    Vec3 anchor{0, 0, 0};  ///< m, in this object's frame: where the two are joined
    Vec3 axis{1, 0, 0};    // in this object's frame: a hinge's axis, a cone's twist axis

    // Whether the physics holds the joint now (both bodies live in the world).
    bool IsJoined() const;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void CommonFields(FieldVisitor& f);

  private:
    friend struct physics_detail::WorldImpl;
    PhysicsWorld* world_ = nullptr;
    physics_detail::JointState* state_ = nullptr;
};

// One turning axis with limits: elbows and knees.
class HingeJoint : public Joint {
    APEX_COMPONENT(HingeJoint)
  public:
    float minAngle = -90;  ///< degrees about `axis`, from the rest pose
    float maxAngle = 90;   ///< degrees

    void Fields(FieldVisitor& f) override;
};

// A ball joint whose swing stays inside a cone about `axis` and whose twist about it is
// limited: shoulders, hips, neck.
class ConeTwistJoint : public Joint {
    APEX_COMPONENT(ConeTwistJoint)
  public:
    float swingSpan1 = 45;  ///< degrees, either side
    float swingSpan2 = 45;  ///< degrees, either side
    float twistSpan = 30;   ///< degrees, either side

    void Fields(FieldVisitor& f) override;
};

}  // namespace apex
