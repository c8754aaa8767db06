#include "game/player/BikeParts.h"

#include <algorithm>
#include <cmath>

#include "game/common/Waypoints.h"
#include "platform/physics/RigidBody.h"

using namespace apex;

namespace bike {

float RoundHalfEven(float x) {
    const float down = std::floor(x);
    const float rest = x - down;
    if (rest > 0.5f) return down + 1;
    if (rest < 0.5f) return down;
    return std::fmod(down, 2.0f) == 0 ? down : down + 1;
}

WaypointView LookAtWaypoint(const Transform& bike, const Transform& waypoint) {
    Vec3 target = waypoint.position();
    target.y = bike.position().y;
    WaypointView v;
    v.rel = bike.InverseTransformPoint(target);
    v.distance = glm::length(v.rel);
    return v;
}

WaypointStep FollowWaypoints(const Transform& bike, const std::vector<Transform*>& list,
                             int& current, int& passed, Transform*& last, float reach) {
    const int n = int(list.size());
    if (current < 0 || current >= n) current = 0;
    WaypointStep step;
    step.view = LookAtWaypoint(bike, *list[size_t(current)]);
    last = LastPassed(list, current);
    if (step.view.distance < reach) {
        current += 1;
        passed += 1;
        if (current >= n) {
            current = 0;
            step.cameRound = true;
        }
    }
    return step;
}

bool SteerTowards(const WaypointView& view, float& steer, float& throttle) {
    if (!(view.distance > 0)) return false;
    steer = view.rel.x / view.distance;
    throttle = std::fabs(steer) >= 0.5f ? 0.5f : view.rel.z / view.distance - std::fabs(steer);
    return true;
}

Transform* LastPassed(const std::vector<Transform*>& list, int current) {
    if (list.empty()) return nullptr;
    return current >= 1 && current <= int(list.size()) ? list[current - 1] : list[0];
}

void PlaceWheelMesh(const PhysicsWorld* world, const PhysicsWheel& wheel, Transform& mesh,
                    float& spin, float dt) {
    const Transform& t = wheel.transform();
    const Vec3 origin = t.position();
    const Vec3 up = t.up();
    const float reach = wheel.settings().suspensionDistance + wheel.settings().radius;
    std::optional<RaycastHit> hit;
    if (world) {
        // The bike's own colliders are no ground: look on past them.
        const RigidBody* self = wheel.attachedRigidbody();
        float from = 0;
        for (int i = 0; i < 8; ++i) {
            hit = world->Raycast(origin - up * from, -up, reach - from);
            if (!hit || !self || hit->rigidbody != self) break;
            from += hit->distance + 1e-3f;
            hit.reset();
            if (from >= reach) break;
        }
    }
    mesh.SetPosition(hit ? hit->point + up * wheel.settings().radius
                         : origin - up * wheel.settings().suspensionDistance);
    mesh.SetRotation(t.rotation() * EulerToQuat(Vec3(spin, wheel.steerAngle, 0)));
    spin += wheel.rpm() * 6 * dt;
}

float Lean(const Quat& bodyRotation) {
    const Vec3 up = glm::normalize(bodyRotation * Vec3(0, 1, 0));
    return std::acos(std::clamp(up.y, -1.0f, 1.0f)) * kRad2Deg;
}

void SetUpBody(apex::RigidBody* body, const apex::Transform* CoM) {
    if (!body) return;
    if (CoM) body->SetCenterOfMass(CoM->localPosition());
    body->EditSettings().interpolation = apex::RigidbodyInterpolation::Interpolate;
}

std::vector<apex::Transform*> WaypointsOf(apex::GameObject* container) {
    return container ? BuildWaypointList(*container) : std::vector<apex::Transform*>{};
}

void PutBack(GameObject& bike, const Transform& waypoint) {
    const Vec3 p = waypoint.position();
    const Quat q = waypoint.rotation();
    if (RigidBody* body = bike.GetComponent<RigidBody>()) {
        body->SetPosition(p);
        body->SetRotation(q);
    }
    bike.transform().SetPosition(p);
    bike.transform().SetRotation(q);
}

void PutBodyBack(GameObject& bike, const Transform& waypoint) {
    const Vec3 p = waypoint.position();
    const Quat q = waypoint.localRotation();
    if (RigidBody* body = bike.GetComponent<RigidBody>()) {
        body->SetPosition(p);
        body->SetRotation(q);
    } else {
        bike.transform().SetPosition(p);
        bike.transform().SetRotation(q);
    }
}

}  // namespace bike
