#pragma once
#include "platform/core/Engine.h"

// Two short side rays from a point on an AI bike: another AI bike close on its left makes it
// brake; anything else the rays meet lets the brake go.
class AutoBrake : public apex::Component {
    APEX_COMPONENT(AutoBrake)
  public:
    apex::Transform* myPoint = nullptr;
    float RayRange = 1;  ///< m
    apex::Vec3 directionLeft{0};
    apex::Vec3 directionRight{0};

    void Fields(apex::FieldVisitor& f) override;

  protected:
    void OnFrame() override;
};
