#pragma once
#include "platform/core/Engine.h"

// Spins an object at a constant rate about its own axes (showroom models, decorations).
class Rotate : public apex::Component {
    APEX_COMPONENT(Rotate)
  public:
    apex::Vec3 speed{0, 0, 0};  ///< degrees per second about own x, y, z

    void Fields(apex::FieldVisitor& f) override { f("speed", speed); }

  protected:
    void OnStart() override {
        // Each copy starts at its own point of the spin.
        const float r = random().Range(0.0f, 1.0f);
        transform().Rotate(speed * r);
    }
    void OnFrame() override { transform().Rotate(speed * time().deltaTime()); }
};
