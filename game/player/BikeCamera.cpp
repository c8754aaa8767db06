/*
 * Each frame the camera does one of three things: chases the target, takes a fixed view, or turns
 * to watch the thrown rider. A crash overrides the choice held in Switch, where 0 is the chase and
 * 1 upwards are entries of cameraSwitchView. The keys and the field of view are handled before the
 * target test, so they work without a target.
 */
#include "game/player/BikeCamera.h"

#include <algorithm>

#include "game/player/BikeControl.h"
#include "platform/core/Approach.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneManager.h"

using namespace apex;

void BikeCamera::Fields(FieldVisitor& f) {
    f("target", target);
    f("BikerMan", BikerMan);
    f("smooth", smooth);
    f("distance", distance);
    f("height", height);
    f("Angle", Angle);
    f("cameraSwitchView", cameraSwitchView);
    // A mask is 32 layer bits; the scene writes it as a whole number.
    int mask = int(lineOfSightMask);
    // The mask goes through a local int and back, so a value loaded by the visitor reaches the
    // member.
    f("lineOfSightMask", mask);
    lineOfSightMask = LayerMask(mask);
    f.state("yVelocity", yVelocity);
    f.state("Switch", Switch);
}

void BikeCamera::Messages(MessageTable& m) {
    m("CameraSwitch", &BikeCamera::CameraSwitch);
    m("SceneSwitch", &BikeCamera::SceneSwitch);
}

void BikeCamera::CameraSwitch() {
    Switch += 1;
    // The size itself is a valid value because views count from 1: with two views the steps are 0,
    // 1, 2, 0.
    if (Switch > int(cameraSwitchView.size())) Switch = 0;
}

void BikeCamera::SceneSwitch(int Number) {
    if (auto* scenes = engine().Get<SceneManager>()) scenes->LoadScene(Number);
}

float BikeCamera::AdjustLineOfSight(const Vec3& from, const Vec3& direction) const {
    const PhysicsWorld* world = engine().Get<PhysicsWorld>();
    if (!world) return distance;
    // An obstacle pulls the camera in: with distance 5 and a wall 2 away, the result is 2.
    if (auto hit = world->Raycast(from, direction, distance, lineOfSightMask)) return hit->distance;
    return distance;
}

float BikeCamera::FieldOfView(float speed) {
    // A standstill gives 60, a speed of 100 gives 70, and 300 or more stays at 90.
    return std::clamp(speed / 10 + 60, 60.0f, 90.0f);
}

void BikeCamera::OnFrame() {
    const InputState* in = engine().Get<InputState>();
    if (in && in->GetKeyDown("r"))
        if (auto* scenes = engine().Get<SceneManager>()) scenes->LoadScene(scenes->currentIndex());
    BikeControl* bike = target ? target->gameObject().GetComponent<BikeControl>() : nullptr;
    if (Camera* cam = gameObject().GetComponent<Camera>())
        cam->fieldOfView = FieldOfView(bike ? bike->speed : 0);
    if (in && in->GetKeyDown("c")) CameraSwitch();
    if (!target) return;

    const bool crashed = bike && bike->crash;
    if (!crashed) {
        if (Switch == 0) {
            const float dt = time().deltaTime();
            // Only the heading is smoothed; yVelocity carries the turning rate from one frame to
            // the next.
            const float heading = SmoothDampAngle(transform().eulerAngles().y,
                                                  target->eulerAngles().y, yVelocity, smooth, dt);
            transform().SetRotation(EulerToQuat(Vec3(Angle, heading, 0)));
            // Taken after the rotation is set, so the position matches the new heading.
            const Vec3 back = transform().rotation() * Vec3(0, 0, -1);
            const Vec3 aim = target->position() + Vec3(0, height, 0);
            transform().SetPosition(aim + back * AdjustLineOfSight(aim, back));
        } else if (Switch - 1 < int(cameraSwitchView.size()) && cameraSwitchView[Switch - 1]) {
            const Transform& view = *cameraSwitchView[Switch - 1];
            transform().SetPosition(view.position());
            // The position jumps to the view while the rotation eases in: a 0.02 s frame covers a
            // tenth of the way. The clamp stops frames longer than 0.2 s from overshooting.
            const float t = std::clamp(5 * time().deltaTime(), 0.0f, 1.0f);
            Quat from = transform().rotation();
            Quat to = view.rotation();
            if (glm::dot(from, to) < 0) to = -to;  // the short way round
            // Blending the components shortens the quaternion, so it is normalized before use as a
            // rotation.
            transform().SetRotation(glm::normalize(glm::lerp(from, to, t)));
        }
    } else if (BikerMan) {
        // The camera keeps its place and only turns. When it is almost at the rider there is no
        // direction to look in, so the last rotation stays.
        const Vec3 look = BikerMan->position() - transform().position();
        if (glm::length(look) > 1e-4f) transform().SetRotation(LookRotation(look));
    }
}
