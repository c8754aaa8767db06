#pragma once
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Texture.h"

namespace apex {

// A view into the scene. The main camera is the active one on an object tagged "MainCamera".
class Camera : public Component {
    APEX_COMPONENT(Camera)
  public:
    float fieldOfView = 60;  ///< degrees, vertical
    float nearClip = 0.3f;   ///< m
    float farClip = 1000;    ///< m
    Vec4 background{0.45f, 0.62f, 0.85f, 1};
    // A sky picture around the view: six square faces side by side (+x, -x, +y, -y, +z, -z, as
    // a GL cube map's), laid over the background's gradient by their alpha and clear below the
    // horizon (the sky is drawn only where the view looks up). None, or a picture not six
    // times as wide as high: the gradient alone.
    Texture* skybox = nullptr;

    void Fields(FieldVisitor& f) override {
        f("fieldOfView", fieldOfView);
        f("nearClip", nearClip);
        f("farClip", farClip);
        f("background", background);
        f("skybox", skybox);
    }

    // The ray from the camera through a screen point (pixels, origin bottom-left) of a screen
    // `width` x `height`: its origin at the camera, its direction a unit vector.
    struct Ray {
        Vec3 origin{0};
        Vec3 direction{0, 0, 1};
    };
    Ray ScreenPointToRay(const Vec2& point, int width, int height) const {
        const float w = float(width > 0 ? width : 1), h = float(height > 0 ? height : 1);
        const float t = std::tan(fieldOfView * 0.5f * kDeg2Rad);
        const Vec3 local((2 * point.x / w - 1) * t * (w / h), (2 * point.y / h - 1) * t, 1);
        return {transform().position(), glm::normalize(transform().rotation() * local)};
    }

    // The enabled camera on the first active object tagged "MainCamera"; nullptr when there is
    // none.
    static Camera* main(Engine& e) {
        for (GameObject* o : e.FindGameObjectsWithTag("MainCamera"))
            if (Camera* c = o->GetComponent<Camera>(); c && c->enabled()) return c;
        return nullptr;
    }
    // The view that is drawn: the main camera, or while it is switched off (a race intro seen
    // through its own camera) the first other enabled one.
    static Camera* shown(Engine& e) {
        if (Camera* c = main(e)) return c;
        for (Camera* c : e.FindObjectsOfType<Camera>())
            if (c->enabled()) return c;
        return nullptr;
    }
};

// A full-screen blur over the camera's picture, on while the component is enabled.
class BlurEffect : public Component {
    APEX_COMPONENT(BlurEffect)
  public:
    int iterations = 3;       // passes of the blur
    float blurSpread = 0.6f;  // texels per pass

    void Fields(FieldVisitor& f) override {
        f("iterations", iterations);
        f("blurSpread", blurSpread);
    }
};

}  // namespace apex
