/*
 * Each frame measures the speed, sends the stored inputs to the wheels, then works out new inputs
 * from the waypoints and picks a steering limit for that speed. The physics step reads the
 * CurSpeed and SteerInput that the last frame left, and sets drag, roll torque, wheel meshes and
 * engine pitch from them. Both sides meet in wayPoint: following the track updates it, and Reset
 * places the bike there.
 */
#include "game/ai/AI_Bike.h"

#include "game/player/BikeParts.h"
#include "platform/audio/Audio.h"
#include "platform/physics/PhysicsWorld.h"

using namespace apex;

namespace {

constexpr float kSwitchDistance = 10;  ///< m, in the bike's frame
constexpr float kRollTorque = 100;
constexpr double kRecoveryWait = 1.5;  ///< s of game time

}  // namespace

void AI_Bike::Fields(FieldVisitor& f) {
    f("mototrInput", mototrInput);
    f("SteerInput", SteerInput);
    f("waypointContainer", waypointContainer);
    f("waypoints", waypoints);
    f("currentWaypoint", currentWaypoint);
    f("wayPoint", wayPoint);
    f("Anim", Anim);
    f("CoM", CoM);
    f("CurSpeed", CurSpeed);
    f("MaxSpeed", MaxSpeed);
    f("MinSpeed", MinSpeed);
    f("Torque", Torque);
    f("MaxTorque", MaxTorque);
    f("WheelF", WheelF);
    f("WheelR", WheelR);
    f("WFmesh", WFmesh);
    f("WRmesh", WRmesh);
    f("SteerAngle", SteerAngle);
    f("RotVal1", RotVal1);
    f("RotVal2", RotVal2);
    f("myWayPoint", myWayPoint);
    f("AILap", AILap);
    f("backtrigger", backtrigger);
    f("stop", stop);
}

// Looked up afresh on each call and null when the object has no body; OnFrame and OnPhysicsStep
// both allow for that.
RigidBody* AI_Bike::Body() const {
    return gameObject().GetComponent<RigidBody>();
}

void AI_Bike::OnStart() {
    // Looked up by name at start, which replaces any container and waypoint list the scene gave.
    waypointContainer = engine().Find("Waypoints");
    GetWaypoints();
    bike::SetUpBody(Body(), CoM);
}

void AI_Bike::GetWaypoints() {
    waypoints = bike::WaypointsOf(waypointContainer);
}

void AI_Bike::NavigateTowardsWaypoint() {
    // Without waypoints the bike keeps the inputs it has.
    if (waypoints.empty()) return;
    const bike::WaypointStep step = bike::FollowWaypoints(transform(), waypoints, currentWaypoint,
                                                          myWayPoint, wayPoint, kSwitchDistance);
    bike::SteerTowards(step.view, SteerInput, mototrInput);
    if (step.cameRound) AILap += 1;
}

void AI_Bike::OnFrame() {
    RigidBody* body = Body();
    // Three times the body's speed, so a velocity of length 10 reads 30; the thresholds here and
    // in the physics step are on this scale. Without a body it reads 0 and the table picks 27.
    CurSpeed = body ? 3 * glm::length(body->velocity()) : 0;
    // Last frame's aim reaches the wheels now.
    if (WheelR) WheelR->motorTorque = Torque * mototrInput;
    // The limit is last frame's too, since the table below runs later: SteerInput 0.5 under a
    // limit of 27 turns the wheel by 13.5.
    if (WheelF) WheelF->steerAngle = SteerAngle * SteerInput;
    NavigateTowardsWaypoint();
    // Exactly 30 keeps the limit it had. Above 80 the motor pulls back, holding the bike there.
    if (CurSpeed < 30) {
        SteerAngle = 27;
    } else if (CurSpeed > 30 && CurSpeed <= 60) {
        SteerAngle = 8;
    } else if (CurSpeed > 60 && CurSpeed <= 80) {
        SteerAngle = 9;
    } else if (CurSpeed > 80) {
        SteerAngle = 9;
        // Must come after NavigateTowardsWaypoint, which would otherwise overwrite it. The next
        // frame turns it into a motor torque of -Torque.
        mototrInput = -1;
    }
}

void AI_Bike::OnPhysicsStep() {
    RigidBody* body = Body();
    if (!body || !WheelF || !WheelR) return;
    // The 2 lasts only while the front wheel is off the ground; with both wheels down the branch
    // below either leaves the 4 or sets it again.
    if (CurSpeed > 50) body->EditSettings().angularDrag = WheelF->isGrounded() ? 4 : 2;

    if (WheelF->isGrounded() && WheelR->isGrounded()) {
        // The torque follows the steering, so SteerInput 0.5 gives 50 about the bike's own z axis.
        // A lean of exactly 45 gets drag instead.
        if (bike::Lean(body->rotation()) > 45 && SteerInput != 0)
            body->AddRelativeTorque(Vec3(0, 0, kRollTorque * SteerInput));
        else
            body->EditSettings().angularDrag = 4;
    }
    // One put-back per airborne step; each lands on its own when its wait is over.
    if (!WheelF->isGrounded() && !WheelR->isGrounded() && !stop) StartSequence(Reset());

    const PhysicsWorld* world = engine().Get<PhysicsWorld>();
    const float dt = time().deltaTime();
    if (WFmesh) bike::PlaceWheelMesh(world, *WheelF, *WFmesh, RotVal1, dt);
    if (WRmesh) bike::PlaceWheelMesh(world, *WheelR, *WRmesh, RotVal2, dt);

    // A scene's MaxSpeed of 0 would give an infinite pitch.
    if (auto* sound = gameObject().GetComponent<AudioSource>())
        if (MaxSpeed != 0) sound->pitch = WheelR->rpm() / MaxSpeed;
}

Sequence AI_Bike::Reset() {
    co_await WaitSeconds(kRecoveryWait);
    // Read after the wait: a bike that passes another waypoint meanwhile goes to the newer one,
    // and with none it stays where it is.
    if (wayPoint) bike::PutBodyBack(gameObject(), *wayPoint);
}
