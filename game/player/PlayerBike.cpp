/*
 * Rides the race bike, by its rider or on autopilot. Each frame follows the waypoints, measures
 * the speed, drives the wheels from the current inputs, and only then updates the steering limit
 * and reads the touches, so those two act on the wheels from the next frame. The physics step
 * works on the same SteerInput and mototrInput to right the bike on the ground or turn it in the
 * air, and places the wheel meshes. A knock at speed starts a timed sequence that stops the bike
 * and puts it back at its waypoint.
 */
#include "game/player/PlayerBike.h"

#include <cmath>

#include "game/common/MainCamera.h"
#include "game/common/Messages.h"
#include "game/player/BikeParts.h"
#include "game/race/myPosition.h"
#include "platform/anim/Animation.h"
#include "platform/audio/Audio.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/ScreenPicture.h"

using namespace apex;

namespace {

constexpr float kSwitchDistance = 15;  ///< m, in the bike's frame
constexpr float kAutoTorque = 15;
constexpr float kCrashSpeed = 50;   // speed reading at or below which a knock does nothing
constexpr float kDragSpeed = 50;    // above it the angular drag follows the front wheel
constexpr double kCrashRest = 1.3;  ///< s of game time on the ground
constexpr float kPitchTorqueW = 1500;
constexpr float kPitchTorqueS = 8500;

// Steering limit, and whether the throttle is cut, for a speed reading. Exactly 30 sits
// between two bands and keeps what the bike had.
void SpeedTable(float speed, bool automatic, float slowSteer, float& steerAngle, float& throttle) {
    if (speed < 30) {
        steerAngle = automatic ? 27 : slowSteer;
    } else if (speed > 30 && speed <= 60) {
        steerAngle = 8;
    } else if (speed > 60 && speed <= 80) {
        steerAngle = automatic ? 9 : 4;
    } else if (speed > 80) {
        if (automatic) {
            steerAngle = 9;
            throttle = -1;
        } else {
            // A rider's limit keeps narrowing with speed: 4° at 90, 2° at 110, 1° at 130. The
            // throttle is left to the rider; only the autopilot's is overridden above 80.
            steerAngle = speed <= 100 ? 4 : (speed <= 120 ? 2 : 1);
        }
    }
}

}  // namespace

void PlayerBike::RidingFields(FieldVisitor& f) {
    f("Anim", Anim);
    f("Acts", Acts);
    f("CoM", CoM);
    f("CurSpeed", CurSpeed);
    f("MaxSpeed", MaxSpeed);
    f("MinSpeed", MinSpeed);
    f("CurGear", CurGear);
    f("Torque", Torque);
    f("MaxTorque", MaxTorque);
    // The key differs from the member's name because auto is a C++ keyword.
    f("auto", auto_);
    f("WheelF", WheelF);
    f("WheelR", WheelR);
    f("WFmesh", WFmesh);
    f("WRmesh", WRmesh);
    f("SteerAngle", SteerAngle);
    f("RotVal1", RotVal1);
    f("RotVal2", RotVal2);
    f("stop", stop);
    f("myWayPoint", myWayPoint);
}

void PlayerBike::Messages(MessageTable& m) {
    // The handlers capture this bike by pointer, so the table must not be used once the bike is
    // gone.
    m.Add(msg::Auto, [this](const MessageArg&) {
        Auto();
        return true;
    });
    // Every knock starts its own sequence; a slow bike's ends at once.
    m.Add(msg::PlayerDown, [this](const MessageArg&) {
        StartSequence(PlayerDown());
        return true;
    });
}

RigidBody* PlayerBike::Body() const {
    return gameObject().GetComponent<RigidBody>();
}

void PlayerBike::PlayClip(const std::string& name) const {
    if (Anim)
        if (auto* player = Anim->GetComponent<Animation>()) player->Play(name);
}

void PlayerBike::OnStart() {
    *speed_ = 0;
    // The container has to be found before GetWaypoints, which reads its list from it.
    waypointContainer = engine().Find(variant_.container);
    GetWaypoints();
    bike::SetUpBody(Body(), CoM);
}

void PlayerBike::GetWaypoints() {
    waypoints = bike::WaypointsOf(waypointContainer);
}

void PlayerBike::NavigateTowardsWaypoint() {
    // A track without waypoints leaves the bike to its rider.
    if (waypoints.empty()) return;
    // Waypoints are followed with a rider too, as Reset needs one to return the bike to; only the
    // steering is reserved for the autopilot.
    const bike::WaypointStep step = bike::FollowWaypoints(transform(), waypoints, currentWaypoint,
                                                          myWayPoint, wayPoint, kSwitchDistance);
    if (auto_) bike::SteerTowards(step.view, SteerInput, mototrInput);
}

void PlayerBike::OnFrame() {
    NavigateTowardsWaypoint();
    RigidBody* body = Body();
    // The reading is three times the speed in m/s, so 20 m/s gives 60. The speed bands and the
    // crash threshold are in this unit.
    CurSpeed = body ? 3 * glm::length(body->velocity()) : 0;
    DriveWheels();
    *speed_ = bike::RoundHalfEven(CurSpeed);
    SpeedTable(CurSpeed, auto_, variant_.slowSteer, SteerAngle, mototrInput);
    ReadTouches();
    // Torque set here reaches the back wheel on the next frame, as DriveWheels has already run.
    if (auto_) {
        if (!Acts.empty()) PlayClip(Acts[0]);
        Torque = kAutoTorque;
        SetMainCameraBlur(engine(), true);
    }
}

void PlayerBike::DriveWheels() {
    if (WheelR) WheelR->motorTorque = Torque * mototrInput;
    SteerByScheme();
}

void PlayerBike::SteerByScheme() {
    if (!WheelF) return;
    const InputState* in = engine().Get<InputState>();
    // Tilting the phone replaces SteerInput: a limit of 8° and a tilt of 0.3 give 8 * 0.3 * 2 =
    // 4.8°. Without an InputState the wheel points straight ahead.
    if (*controls_ == "Sensor")
        WheelF->steerAngle = SteerAngle * (in ? in->acceleration().x : 0) * 2;
    else
        WheelF->steerAngle = SteerAngle * SteerInput;
}

void PlayerBike::ReadTouches() {
    const InputState* in = engine().Get<InputState>();
    if (!in) return;
    // Only a resting finger presses; a lifted one anywhere lets go of every button.
    auto check = [](const Touch& t, const ScreenPicture* button, float& input, float value) {
        if (t.phase == TouchPhase::Stationary && button && button->HitTest(t.position))
            input = value;
        else if (t.phase == TouchPhase::Ended && button)
            input = 0;
    };
    // Touches are applied in list order. A lifted finger zeroes both inputs, but a resting one
    // later in the list sets its own again in the same frame; a moving finger changes nothing.
    for (const Touch& t : in->touches()) {
        check(t, myfarword, mototrInput, 1);
        check(t, myback, mototrInput, -1);
        check(t, myleft, SteerInput, -1);
        check(t, myright, SteerInput, 1);
    }
}

void PlayerBike::OnPhysicsStep() {
    RigidBody* body = Body();
    if (!body || !WheelF || !WheelR) return;
    if (CurSpeed > kDragSpeed) body->EditSettings().angularDrag = WheelF->isGrounded() ? 8 : 3;

    // With both wheels down, strong angular drag steadies the bike unless it leans past 45° while
    // being steered; then a torque scaled by SteerInput acts about its own z axis instead.
    if (WheelF->isGrounded() && WheelR->isGrounded()) {
        if (bike::Lean(body->rotation()) <= 45 || SteerInput == 0)
            body->EditSettings().angularDrag = 8;
        else
            body->AddRelativeTorque(Vec3(0, 0, variant_.righting * SteerInput));
    } else if (const InputState* in = engine().Get<InputState>()) {
        if (in->GetKey("w")) body->AddRelativeTorque(Vec3(kPitchTorqueW * mototrInput, 0, 0));
        if (in->GetKey("s")) body->AddRelativeTorque(Vec3(kPitchTorqueS * mototrInput, 0, 0));
        // D and A apply the same torque; the sign of SteerInput, not the key, decides which way
        // the bike rolls.
        if (in->GetKey("d")) body->AddRelativeTorque(Vec3(0, 0, variant_.airRoll * SteerInput));
        if (in->GetKey("a")) body->AddRelativeTorque(Vec3(0, 0, variant_.airRoll * SteerInput));
    }

    const PhysicsWorld* world = engine().Get<PhysicsWorld>();
    const float dt = time().deltaTime();
    // Each wheel keeps its own spin value, so the two meshes turn independently.
    if (WFmesh) bike::PlaceWheelMesh(world, *WheelF, *WFmesh, RotVal1, dt);
    if (WRmesh) bike::PlaceWheelMesh(world, *WheelR, *WRmesh, RotVal2, dt);

    // A scene's MaxSpeed of 0 would give an infinite pitch.
    if (auto* sound = gameObject().GetComponent<AudioSource>())
        if (MaxSpeed != 0) sound->pitch = WheelR->rpm() / MaxSpeed;
}

// At a reading of 50 or less the sequence ends before touching anything. Above it the body sleeps
// for 1.3 s of game time, then wakes and is put back.
Sequence PlayerBike::PlayerDown() {
    if (CurSpeed <= kCrashSpeed) co_return;
    stop = true;
    if (RigidBody* body = Body()) body->Sleep();
    PlayClip("Crash");
    // Once myPosition::isDone is set, the camera is no longer told of a crash, though the rest of
    // the sequence still runs.
    if (!myPosition::isDone) SendToMainCamera(engine(), msg::Crash);
    co_await WaitSeconds(kCrashRest);
    stop = false;
    // The body is looked up again after the wait rather than held as a pointer across it.
    if (RigidBody* body = Body()) body->WakeUp();
    PlayClip("DriveLoop");
    Reset();
}

void PlayerBike::Reset() {
    // Without a waypoint the bike stays where it fell.
    if (wayPoint) bike::PutBodyBack(gameObject(), *wayPoint);
}
