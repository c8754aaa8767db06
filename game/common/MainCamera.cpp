/*
 * Finds the main camera's object and passes messages or a blur switch to it. The object is looked
 * up anew on each call, so no pointer outlives a scene change.
 */
#include "game/common/MainCamera.h"

#include "platform/render/Camera.h"

apex::GameObject* MainCamera(apex::Engine& engine) {
    if (apex::Camera* c = apex::Camera::main(engine)) return &c->gameObject();
    return engine.FindWithTag("MainCamera");
}

void SendToMainCamera(apex::Engine& engine, std::string_view message) {
    if (apex::GameObject* cam = MainCamera(engine)) engine.Send(*cam, message);
}

void SetMainCameraBlur(apex::Engine& engine, bool on) {
    if (apex::GameObject* cam = MainCamera(engine))
        if (auto* blur = cam->GetComponent<apex::BlurEffect>()) blur->SetEnabled(on);
}
