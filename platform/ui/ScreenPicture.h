#pragma once
#include "platform/core/Engine.h"
#include "platform/core/Texture.h"

namespace apex {

class ComponentRegistry;

// A picture on the screen, in a 1280 x 800 virtual screen stretched over the real one
// (top-left origin). It can tell whether a screen point lies on it: the on-screen driving
// buttons are these.
class ScreenPicture : public Component {
    APEX_COMPONENT(ScreenPicture)
  public:
    static constexpr float kVirtualWidth = 1280, kVirtualHeight = 800;

    Texture* texture = nullptr;
    Rect rect;  // virtual-screen units
    Vec4 color{1, 1, 1, 1};
    int depth = 0;  // larger draws on top
    // Fitted inside rect with the texture's own shape kept (round buttons stay round on any
    // screen), and hit where it is drawn.
    bool preserveAspect = false;
    // The point of rect, in 0..1 of its size from the top-left, that the object's local scale
    // (x, y) stretches from and its local turn about z turns about: a gauge's needle, a bar.
    Vec2 pivot{0.5f, 0.5f};

    void Fields(FieldVisitor& f) override {
        f("texture", texture);
        f("rect", rect);
        f("color", color);
        f("depth", depth);
        f("preserveAspect", preserveAspect);
        f("pivot", pivot);
    }

    // Screen point in pixels with the origin at the bottom-left (as touches give it). A picture
    // that is disabled or on an inactive object is not hit. The turn is not taken into account.
    bool HitTest(const Vec2& screenPoint) const;
    // Where it stands on the screen now, in pixels, top-left origin, scaled but not turned.
    Rect ScreenRect() const;
    // Its turn on the screen, degrees clockwise (the object's local turn about z).
    float ScreenAngle() const;
    // The pivot on the screen, in pixels, top-left origin.
    Vec2 ScreenPivot() const;
};

// The components of this folder that scenes can name.
void RegisterUiComponents(ComponentRegistry& registry);

}  // namespace apex
