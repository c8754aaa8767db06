#pragma once
#include <optional>

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/render/Camera.h"

// Presses and releases 3D button objects: touches (or the left mouse button) cast a ray from
// the main camera through the screen point, and the object hit gets the manager's press look.
class InputManagerJS : public apex::Component {
    APEX_COMPONENT(InputManagerJS)
  public:
    bool useTouch = false;
    int mask = -1;  // collision layers the ray may hit; all
    apex::Camera::Ray ray;
    std::optional<apex::RaycastHit> hit;
    apex::Transform* button = nullptr;  // the one press slot all touches share

    void Fields(apex::FieldVisitor& f) override;

  protected:
    void OnFrame() override;

  private:
    void GetTouches();
    void GetClicks();
    void Press(const apex::Vec2& screenPoint);
    void Release();
};
