#pragma once
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWheel.h"
#include "platform/physics/PhysicsWorld.h"

// Pieces the player's and the computer riders' motorbikes share.
namespace apex {
class RigidBody;
}

namespace bike {

// Nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4), whatever rounding
// mode the floating-point unit happens to be in.
float RoundHalfEven(float x);

// The waypoint `index` of a rider's list as seen from the bike, at the bike's own height:
// `rel` in the bike's frame (rotation and scale included) and its length.
struct WaypointView {
    apex::Vec3 rel{0};
    float distance = 0;
};
WaypointView LookAtWaypoint(const apex::Transform& bike, const apex::Transform& waypoint);

// One look along a rider's waypoint list (not empty): the current waypoint (the first again when
// `current` is out of range) seen from the bike, `last` the one passed last, and on to the next,
// counted in `passed`, once nearer than `reach`. `cameRound`: the list started over.
struct WaypointStep {
    WaypointView view;
    bool cameRound = false;
};
WaypointStep FollowWaypoints(const apex::Transform& bike, const std::vector<apex::Transform*>& list,
                             int& current, int& passed, apex::Transform*& last, float reach);

// The waypoint-following inputs: steer = x / d; throttle 0.5 on a sharp turn, else z / d - |steer|.
// False (inputs untouched) when the target sits on the bike and has no direction.
bool SteerTowards(const WaypointView& view, float& steer, float& throttle);

// The waypoint last passed: the one before `current`, or the first while `current` is 0.
apex::Transform* LastPassed(const std::vector<apex::Transform*>& list, int current);

// Puts a visible wheel where its physics wheel stands: on the ground below it (or at the end of
// its travel in the air), turned by the steer angle and spun by `spin` degrees, which then
// grows by the wheel's rpm over the step.
void PlaceWheelMesh(const apex::PhysicsWorld* world, const apex::PhysicsWheel& wheel,
                    apex::Transform& mesh, float& spin, float dt);

// Degrees between the world's up and the body's up.
float Lean(const apex::Quat& bodyRotation);

// What both riders do to their body when they start: the centre of mass at the CoM marker's
// local position, and the drawn pose interpolated between physics steps.
void SetUpBody(apex::RigidBody* body, const apex::Transform* CoM);
// The waypoint list of the container, or none without one.
std::vector<apex::Transform*> WaypointsOf(apex::GameObject* container);

// Put-backs onto a waypoint; the velocities stay as they were.
// The body and the object at once, at the waypoint's position and world rotation.
void PutBack(apex::GameObject& bike, const apex::Transform& waypoint);
// The body when there is one, else the object, at its position and local rotation.
void PutBodyBack(apex::GameObject& bike, const apex::Transform& waypoint);

}  // namespace bike
