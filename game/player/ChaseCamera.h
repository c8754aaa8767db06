#pragma once
#include "platform/core/Engine.h"

// Follows the player's bike from behind and above, easing towards its place so bumps and
// put-backs don't jerk the view.
class ChaseCamera : public apex::Component {
    APEX_COMPONENT(ChaseCamera)
  public:
    apex::Transform* target = nullptr;
    float distance = 6.5f;         ///< m behind the target
    float height = 2.6f;           ///< m above it
    float lookHeight = 1.0f;       ///< m above the target the camera looks at
    float positionDamping = 5.0f;  ///< 1/s; higher follows tighter
    float rotationDamping = 8.0f;  ///< 1/s

    void Fields(apex::FieldVisitor& f) override {
        f("target", target);
        f("distance", distance);
        f("height", height);
        f("lookHeight", lookHeight);
        f("positionDamping", positionDamping);
        f("rotationDamping", rotationDamping);
    }

    // Straight to its place behind the target, for a bike put back on the track.
    void Cut() { Snap(); }

  protected:
    void OnStart() override { Snap(); }
    void OnLateFrame() override;

  private:
    apex::Vec3 Wanted() const;
    void Snap();
    apex::Vec3 lastTarget_{0};
};
