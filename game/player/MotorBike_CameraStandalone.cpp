#include "game/player/MotorBike_CameraStandalone.h"

#include <algorithm>
#include <cmath>

#include "game/player/MotorBike_Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"

using namespace apex;

void MotorBike_CameraStandalone::Fields(FieldVisitor& f) {
    f("target", target);
    f.state("myTransform", myTransform);
    f("targetHeight", targetHeight);
    f("targetRight", targetRight);
    f("distance", distance);
    f.state("prevButtonRight", prevButtonRight);
    f("maxDistance", maxDistance);
    f("minDistance", minDistance);
    f("xSpeed", xSpeed);
    f("ySpeed", ySpeed);
    f("yMinLimit", yMinLimit);
    f("yMaxLimit", yMaxLimit);
    f("zoomRate", zoomRate);
    f("rotationDampening", rotationDampening);
    f("theta2", theta2);
    f.state("x", x);
    f.state("y", y);
    f.state("fwd", fwd);
    f.state("rightVector", rightVector);
    f.state("upVector", upVector);
    f.state("movingVector", movingVector);
    f.state("collisionVector", collisionVector);
    f.state("isColliding", isColliding);
    f.state("distmod", distmod);
}

void MotorBike_CameraStandalone::OnStart() {
    myTransform = &transform();
    const Vec3 e = transform().eulerAngles();
    x = e.y;
    y = e.x;
    if (auto* body = gameObject().GetComponent<RigidBody>())
        body->EditSettings().constraints |= Freeze::Rotation;
}

bool MotorBike_CameraStandalone::Blocked(const Vec3& aim, const Vec3& at) const {
    const PhysicsWorld* world = engine().Get<PhysicsWorld>();
    if (!world) return false;
    const LayerMask mask = kAllLayers & ~LayerBit(kIgnoredLayer);
    return world->CheckSphere(at, kProbeRadius, mask) || world->Linecast(aim, at, mask);
}

void MotorBike_CameraStandalone::OnLateFrame() {
    if (!target) return;
    const InputState* in = engine().Get<InputState>();
    if (!in) return;
    const float dt = time().deltaTime();
    if (in->GetMouseButtonUp(0)) prevButtonRight = false;
    if (in->GetMouseButtonUp(1)) prevButtonRight = true;

    if (in->GetMouseButton(0) || in->GetMouseButton(1)) {
        x += in->GetAxis("Mouse X") * xSpeed * 0.02f;
        y -= in->GetAxis("Mouse Y") * ySpeed * 0.02f;
    } else if ((in->GetAxis("Vertical") != 0 || in->GetAxis("Horizontal") != 0) &&
               prevButtonRight) {
        x = LerpAngle(transform().eulerAngles().y, target->eulerAngles().y, rotationDampening * dt);
    }
    distance -= in->GetAxis("Mouse ScrollWheel") * zoomRate * std::fabs(distance);
    distance = std::clamp(distance, minDistance, maxDistance);
    if (y < -360) y += 360;
    if (y > 360) y -= 360;
    y = std::clamp(y, yMinLimit, yMaxLimit);

    const Quat rotation = EulerToQuat({y, x, 0});
    const Vec3 forward = rotation * Vec3(0, 0, 1);
    const Vec3 offset = Vec3(0, -targetHeight, 0) - rotation * Vec3(1, 0, 0) * targetRight;
    const Vec3 t = target->position();
    const Vec3 wanted =
        t - (forward * ((distance - distmod) + MotorBike_Engine::SpeedFloat / 15) + offset);
    const Vec3 aim = t - (forward * 0.1f + offset);

    bool pulled = false;
    if (Blocked(aim, wanted) && distmod < distance) {
        distmod = std::lerp(distmod, distance, std::clamp(2 * dt, 0.0f, 1.0f));
        pulled = true;
    }
    if (!pulled) {
        float candidate = std::lerp(distmod, 0.0f, std::clamp(2 * dt, 0.0f, 1.0f));
        if (candidate < 0.1f) candidate = 0;
        const Vec3 test = t - (forward * (distance - candidate) + offset);
        if (!Blocked(aim, test) && distmod != 0) distmod = candidate;
    }
    transform().SetRotation(rotation);
    transform().SetPosition(wanted);
}
