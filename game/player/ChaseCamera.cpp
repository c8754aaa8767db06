#include "game/player/ChaseCamera.h"

#include <cmath>

using namespace apex;

Vec3 ChaseCamera::Wanted() const {
    Vec3 back = target->forward();
    back.y = 0;
    // Upside down or straight up: keep the last heading rather than spin.
    if (glm::length(back) < 1e-3f) back = transform().forward();
    back.y = 0;
    back = glm::length(back) > 1e-3f ? glm::normalize(back) : Vec3(0, 0, 1);
    return target->position() - back * distance + Vec3(0, height, 0);
}

void ChaseCamera::Snap() {
    if (!target) return;
    lastTarget_ = target->position();
    transform().SetPosition(Wanted());
    transform().LookAt(target->position() + Vec3(0, lookHeight, 0));
}

void ChaseCamera::OnLateFrame() {
    if (!target) return;
    // A put-back (the reset button's, a marshal's) jumps the bike: cut to it rather than
    // leave it at the edge of the picture while the camera catches up.
    if (glm::distance(target->position(), lastTarget_) > 8) {
        Snap();
        return;
    }
    lastTarget_ = target->position();
    // Frame-rate independent easing: the same path at 30 or 144 frames a second.
    const float dt = time().deltaTime();
    const float kp = 1 - std::exp(-positionDamping * dt);
    const float kr = 1 - std::exp(-rotationDamping * dt);
    const Vec3 wanted = Wanted();
    const Vec3 p = transform().position();
    transform().SetPosition(glm::distance(p, wanted) > 40 ? wanted : glm::mix(p, wanted, kp));
    const Vec3 look = target->position() + Vec3(0, lookHeight, 0) - transform().position();
    if (glm::length(look) < 1e-3f) return;
    const Quat want = LookRotation(look);
    transform().SetRotation(glm::slerp(transform().rotation(), want, kr));
}
