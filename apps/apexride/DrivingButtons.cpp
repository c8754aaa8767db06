/*
 * Looks up the scene object behind a driving action and turns its screen rectangle into the touch
 * point at its middle.
 */
#include "DrivingButtons.h"

#include "platform/ui/ScreenPicture.h"

using namespace apex;

std::optional<Vec2> DrivingButtonCentre(Engine& engine, const InputState& input,
                                        std::string_view action) {
    static constexpr std::pair<std::string_view, const char*> kButtons[] = {
        {"throttle", "Throttle"}, {"reverse", "Reverse"}, {"left", "Left"}, {"right", "Right"}};
    GameObject* buttons = engine.Find("GUIButtons");
    if (!buttons) return std::nullopt;
    for (const auto& [name, child] : kButtons) {
        if (name != action) continue;
        Transform* t = buttons->transform().Find(child);
        auto* p = t ? t->gameObject().GetComponent<ScreenPicture>() : nullptr;
        if (!p || !p->isActiveAndEnabled()) return std::nullopt;
        const Rect r = p->ScreenRect();  // top-left origin
        // The rectangle counts down from the top and touches count up from the bottom: on a screen
        // 720 pixels high, y 600 and height 80 give 720 - 640 = 80.
        return Vec2(r.x + r.width * 0.5f, float(input.screenHeight()) - (r.y + r.height * 0.5f));
    }
    return std::nullopt;
}
