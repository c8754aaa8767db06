#pragma once
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsTypes.h"

// The chase camera of the UI-toolkit race scenes: behind and above the player's motorbike,
// pulled in by what blocks the view, wider with speed; fixed viewpoints on C or a button;
// watches the fallen rider while the bike is crashed. R reloads the scene.
class BikeCamera : public apex::Component {
    APEX_COMPONENT(BikeCamera)
  public:
    apex::Transform* target = nullptr;
    apex::Transform* BikerMan = nullptr;
    float smooth = 0.3f;  ///< s
    float distance = 5;   ///< m
    float height = 1;     ///< m
    float Angle = 20;     ///< degrees of downward pitch
    std::vector<apex::Transform*> cameraSwitchView;
    apex::LayerMask lineOfSightMask = 0;
    float yVelocity = 0;
    int Switch = 0;  // 0 chase view; k >= 1 fixed viewpoint k - 1

    void Fields(apex::FieldVisitor& f) override;
    void Messages(apex::MessageTable& m) override;

    void CameraSwitch();
    void SceneSwitch(int Number);
    float AdjustLineOfSight(const apex::Vec3& target, const apex::Vec3& direction) const;

    // Field of view for a speed reading.
    static float FieldOfView(float speed);

  protected:
    void OnFrame() override;
};
