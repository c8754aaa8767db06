#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace apex {

class ComponentRegistry;

// A local light: a point light shining all round, or a spot light along its object's forward
// axis. It shines while the component is enabled and its intensity is above 0 (a head light is
// switched by the flag, a brake light by its intensity). The renderer draws it as an emissive
// glow of `glowSize` at its position, brighter with the intensity.
class Light : public Component {
    APEX_COMPONENT(Light)
  public:
    enum class Kind { Point, Spot };
    Kind kind = Kind::Spot;
    Vec4 color{1, 0.95f, 0.85f, 1};  // linear RGBA
    float intensity = 2;             // multiplies the colour; 0 is off
    float range = 30;                ///< m, where it has faded to nothing
    float spotAngle = 40;            ///< degrees, the full width of a spot's cone
    float glowSize = 0.15f;          ///< m, radius of the glow drawn at the light itself

    void Fields(FieldVisitor& f) override {
        f("kind", kind);
        f("color", color);
        f("intensity", intensity);
        f("range", range);
        f("spotAngle", spotAngle);
        f("glowSize", glowSize);
    }

    // How strongly its glow shows, 0..1: nothing while off, full from an intensity of 1.
    float Glow() const;
};

void RegisterFxComponents(ComponentRegistry& components);

}  // namespace apex
