#pragma once
#include <memory>

#include "platform/core/Engine.h"

namespace apex {
class Animator;
class AudioSource;
class RigidBody;
}  // namespace apex
class BikeControl;

// Animates the rider of a BikeControl motorbike and throws it off: a short ray from the front
// finds what the motorbike runs into; above a speed reading of 50 the rider becomes a ragdoll
// and, after RestTime, sits again on the motorbike put back at its last waypoint.
class BikeAnimation : public apex::Component {
    APEX_COMPONENT(BikeAnimation)
  public:
    struct LimbTargets {
        apex::Transform* rightHand = nullptr;
        apex::Transform* leftHand = nullptr;
        apex::Transform* rightFoot = nullptr;
        apex::Transform* leftFoot = nullptr;
    };

    apex::Animator* animator = nullptr;
    bool ikActive = false;
    float RestTime = 5;  ///< s
    LimbTargets IKPoints;
    apex::Transform* myBike = nullptr;
    apex::Transform* player = nullptr;
    apex::Transform* eventPoint = nullptr;
    apex::AudioSource* crashSound = nullptr;
    apex::RigidBody* bikeRigidbody = nullptr;
    BikeControl* BikeScript = nullptr;
    apex::Vec3 myPosition{0};
    apex::Quat myRotation{1, 0, 0, 0};
    float timer = 0;  ///< s; 0 while seated
    float steer = 0;
    float speed = 0;
    float groundedTime = 0;  ///< s
    bool grounded = true;

    void Fields(apex::FieldVisitor& f) override;

    // true: the rider's bodies and colliders take part in the physics; false: they follow the
    // animation, their colliders off.
    void DisableRagdoll(bool active);

  protected:
    void OnStart() override;
    void OnFrame() override;
    void OnDestroy() override;

  private:
    void Wake();
    void IKPass(apex::Animator& a);
    bool woken_ = false;
    std::weak_ptr<const void> animatorAlive_;
};
