#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace apex {

class ComponentRegistry;

// A point light on its object: the renderer draws it as an emissive glow scaled by intensity.
class Light : public Component {
    APEX_COMPONENT(Light)
  public:
    float intensity = 1;     // 0 is off
    Vec4 color{1, 1, 1, 1};  // linear RGBA
    float range = 2;         ///< m, radius of the glow

    void Fields(FieldVisitor& f) override {
        f("intensity", intensity);
        f("color", color);
        f("range", range);
    }
};

void RegisterFxComponents(ComponentRegistry& components);

}  // namespace apex
