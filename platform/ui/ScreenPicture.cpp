/*
 * Works out where a picture lands on the real screen and whether a point hits it. The pivot and
 * the hit test both rest on ScreenRect, which is computed afresh on each call from the object's
 * transform and the screen size.
 */
#include "platform/ui/ScreenPicture.h"

#include "platform/input/Input.h"
#include "platform/scene/Registry.h"
#include "platform/ui/Ui.h"

namespace apex {

Rect ScreenPicture::ScreenRect() const {
    // With no input module there is no real screen: the virtual one stands in for it.
    const InputState* in = engine().Get<InputState>();
    const float sx = in ? float(in->screenWidth()) / kVirtualWidth : 1.0f;
    const float sy = in ? float(in->screenHeight()) / kVirtualHeight : 1.0f;
    const Rect placed = FollowObject(transform(), rect);
    Rect r{placed.x * sx, placed.y * sy, placed.width * sx, placed.height * sy};
    if (preserveAspect && texture && texture->width > 0 && texture->height > 0 && r.width > 0 &&
        r.height > 0) {
        const float aspect = float(texture->width) / float(texture->height);
        // Here the box is wider than the texture, so height decides: a square texture in 200 x 100
        // becomes 100 x 100, moved right by 50.
        if (r.width / r.height > aspect) {
            const float w = r.height * aspect;
            r = {r.x + (r.width - w) / 2, r.y, w, r.height};
        } else {
            const float h = r.width / aspect;
            r = {r.x, r.y + (r.height - h) / 2, r.width, h};
        }
    }
    // Scaling leaves the pivot point where it was: x 100, width 200, pivot 0.5 and scale 2 give x
    // 0 and width 400, with the pivot at 200 both times.
    const Vec3 k = transform().localScale();
    const Vec2 at(r.x + r.width * pivot.x, r.y + r.height * pivot.y);
    return {at.x - r.width * pivot.x * k.x, at.y - r.height * pivot.y * k.y, r.width * k.x,
            r.height * k.y};
}

Vec2 ScreenPicture::ScreenPivot() const {
    const Rect r = ScreenRect();
    return {r.x + r.width * pivot.x, r.y + r.height * pivot.y};
}

float ScreenPicture::ScreenAngle() const {
    // A positive turn about z is counter-clockwise as seen, as in a y-up screen space.
    const float z = transform().localEulerAngles().z;
    // Turns the sign to clockwise and keeps the angle short: 270 becomes 90, and 90 becomes -90.
    return z > 180 ? 360 - z : -z;
}

bool ScreenPicture::HitTest(const Vec2& screenPoint) const {
    if (!isActiveAndEnabled()) return false;
    const InputState* in = engine().Get<InputState>();
    const float height = in ? float(in->screenHeight()) : kVirtualHeight;
    // ScreenRect counts y down from the top, so the point is flipped first: on a screen 800 high,
    // y 100 becomes 700.
    return ScreenRect().Contains({screenPoint.x, height - screenPoint.y});
}

void RegisterUiComponents(ComponentRegistry& registry) {
    registry.Add<ScreenPicture>();
    registry.Add<UiLabel>();
    registry.Add<UiButton>();
    registry.Add<UiToggle>();
    registry.Add<UiInputField>();
}

}  // namespace apex
