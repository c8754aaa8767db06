#include "game/player/MotorBike_CameraMobile.h"

#include "game/player/MotorBike_Engine.h"

using namespace apex;

void MotorBike_CameraMobile::Fields(FieldVisitor& f) {
    f("target", target);
    f("smooth", smooth);
    f("distance", distance);
    f("height", height);
    f("xAngle", xAngle);
    f.state("yVelocity", yVelocity);
    f("zAngle", zAngle);
}

void MotorBike_CameraMobile::OnLateFrame() {
    if (!target) return;
    const float yaw = SmoothDampAngle(transform().eulerAngles().y, target->eulerAngles().y,
                                      yVelocity, smooth, time().deltaTime());
    const Quat rotation = EulerToQuat({xAngle, yaw, zAngle});
    const float back = distance + MotorBike_Engine::SpeedFloat / 15;
    transform().SetPosition(target->position() + rotation * Vec3(0, float(height), -back));
    transform().LookAt(target->position());
}
