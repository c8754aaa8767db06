#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace apex {

// Emits particles from its object: `emissionRate` per second while `emitting`, each living
// `startLifetime` seconds, coloured `startColor` when born.
class ParticleSystem : public Component {
    APEX_COMPONENT(ParticleSystem)
  public:
    float emissionRate = 10;  ///< particles/s
    Vec4 startColor{1, 1, 1, 1};
    float startLifetime = 1;  ///< s
    bool emitting = true;

    void Fields(FieldVisitor& f) override {
        f("emissionRate", emissionRate);
        f("startColor", startColor);
        f("startLifetime", startLifetime);
        f("emitting", emitting);
    }
};

}  // namespace apex
