#include "game/player/InputManagerJS.h"

#include "game/player/GUIManagerJS.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"

using namespace apex;

void InputManagerJS::Fields(FieldVisitor& f) {
    f("useTouch", useTouch);
    f("mask", mask);
    f.state("ray.origin", ray.origin);
    f.state("ray.direction", ray.direction);
    f.state("button", button);
}

void InputManagerJS::OnFrame() {
    if (useTouch)
        GetTouches();
    else
        GetClicks();
}

void InputManagerJS::Press(const Vec2& screenPoint) {
    const InputState* in = engine().Get<InputState>();
    Camera* camera = Camera::main(engine());
    const PhysicsWorld* world = engine().Get<PhysicsWorld>();
    hit.reset();
    if (in && camera && world) {
        ray = camera->ScreenPointToRay(screenPoint, in->screenWidth(), in->screenHeight());
        hit = world->Raycast(ray.origin, ray.direction, kUnlimitedDistance, LayerMask(mask));
    }
    button = hit && hit->gameObject ? &hit->gameObject->transform() : nullptr;
    if (!button) return;
    if (GUIManagerJS* manager = GUIManagerJS::Instance(engine())) manager->ButtonDown(*button);
}

void InputManagerJS::Release() {
    if (!button) return;
    if (GUIManagerJS* manager = GUIManagerJS::Instance(engine())) manager->ButtonUp(*button);
}

void InputManagerJS::GetTouches() {
    const InputState* in = engine().Get<InputState>();
    if (!in) return;
    for (const Touch& t : in->touches()) {
        if (t.phase == TouchPhase::Began)
            Press(t.position);
        else if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled)
            Release();
    }
}

void InputManagerJS::GetClicks() {
    const InputState* in = engine().Get<InputState>();
    if (!in) return;
    if (in->GetMouseButtonDown(0))
        Press(in->mousePosition());
    else if (in->GetMouseButtonUp(0))
        Release();
}
