#pragma once
#include "platform/core/Engine.h"

// The free-ride bike's desktop camera: the mouse orbits it round the bike (either button held),
// the wheel zooms, riding swings it behind the bike after a right-button orbit, it backs off
// with speed and pulls in when something stands between it and the bike.
class MotorBike_CameraStandalone : public apex::Component {
    APEX_COMPONENT(MotorBike_CameraStandalone)
  public:
    apex::Transform* target = nullptr;
    apex::Transform* myTransform = nullptr;
    float targetHeight = 2;  ///< m, aim point above the target
    float targetRight = 0;   ///< m, aim point along the camera's right
    float distance = 6;      ///< m
    bool prevButtonRight = false;
    float maxDistance = 20;  ///< m
    float minDistance = 5;   ///< m
    float xSpeed = 250;
    float ySpeed = 120;
    float yMinLimit = -20;  ///< degrees
    float yMaxLimit = 80;   ///< degrees
    float zoomRate = 1;
    float rotationDampening = 3;
    float theta2 = 0.5f;
    float x = 0;  ///< degrees, yaw
    float y = 0;  ///< degrees, pitch
    apex::Vec3 fwd{0}, rightVector{0}, upVector{0}, movingVector{0}, collisionVector{0};
    bool isColliding = false;
    float distmod = 0;  ///< m, pull-in towards the target

    // Layer 8 (the bikes) never blocks the view.
    static constexpr int kIgnoredLayer = 8;
    static constexpr float kProbeRadius = 0.4f;  ///< m

    void Fields(apex::FieldVisitor& f) override;

  protected:
    void OnStart() override;
    void OnLateFrame() override;

  private:
    bool Blocked(const apex::Vec3& aim, const apex::Vec3& at) const;
};
