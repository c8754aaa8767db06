#pragma once
#include "platform/core/Engine.h"

namespace apex {

// A local light: a point light shining all round, or a spot light along its object's forward
// axis. It shines while the component is enabled (a head light is switched by that flag).
class Light : public Component {
    APEX_COMPONENT(Light)
  public:
    enum class Kind { Point, Spot };
    Kind kind = Kind::Spot;
    Vec4 color{1, 0.95f, 0.85f, 1};
    float intensity = 2;   // multiplies the colour at the light's own position
    float range = 30;      ///< m, where it has faded to nothing
    float spotAngle = 40;  ///< degrees, the full width of a spot's cone

    void Fields(FieldVisitor& f) override {
        f("kind", kind);
        f("color", color);
        f("intensity", intensity);
        f("range", range);
        f("spotAngle", spotAngle);
    }
};

}  // namespace apex
