#pragma once
#include "platform/core/Engine.h"

// The free-ride bike's chase camera on phones: follows the bike's heading with a damped yaw,
// falls back further as the bike goes faster, and looks at it.
class MotorBike_CameraMobile : public apex::Component {
    APEX_COMPONENT(MotorBike_CameraMobile)
  public:
    apex::Transform* target = nullptr;
    float smooth = 0.3f;  ///< s, yaw smoothing time
    float distance = 5;   ///< m behind the target at a standstill
    int height = 0;       ///< m above the target
    float xAngle = 0;     ///< degrees, fixed pitch
    float yVelocity = 0;  ///< degrees/s, the yaw damping's state
    float zAngle = 0;     ///< degrees, fixed roll

    void Fields(apex::FieldVisitor& f) override;

  protected:
    void OnLateFrame() override;
};
