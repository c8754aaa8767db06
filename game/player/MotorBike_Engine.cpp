/*
 * Runs the free-ride bike frame by frame: wheel speed and the key axes become motor, brake and
 * steering values, then a pitch, a lean, wheel mesh poses and engine sound. OnFrame fixes the
 * order, and its steps pass data through member fields and strings such as StuntString and
 * ZtiltString rather than arguments. The speed reading is refreshed before the pitch and lean
 * steps, and steering is written to the front wheel before the lean reads it back through
 * SteerNow. Pitch and lean both go through PoseBody, which may refuse an angle. Phone touches come
 * late in the frame and can overwrite what the keys set.
 */
#include "game/player/MotorBike_Engine.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/Audio.h"
#include "platform/core/ClassWide.h"
#include "platform/fx/Light.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MeshRenderer.h"

using namespace apex;

static ClassWide<float> regSpeedFloat{"MotorBike_Engine.SpeedFloat", MotorBike_Engine::SpeedFloat};
static ClassWide<bool> regForcePhone{"MotorBike_Engine.forcePhoneControls",
                                     MotorBike_Engine::forcePhoneControls};

namespace {

constexpr float kSpeedReading = 3.2f;  // speed reading per m/s
constexpr int kSteerSpeedMax = 69;     // above it the steering limit stays where it was
constexpr float kLimiterBrake = 35;    ///< N·m on the back wheel at the speed limit
constexpr float kStuntTop = 30;        ///< degrees
constexpr float kPoseSlop = 0.01f;     ///< m a pose may sink in beyond what the body already does
// Compared with the upward share of the push-out direction: 0.5 is the sine of 30°, so a face
// steeper than 60° counts as a wall.
constexpr float kWallRise = 0.5f;      // a face whose normal rises less than this is a wall
// Both this and kStraightenFast are speed readings, not m/s: 40 is 12.5 m/s and 80 is 25 m/s.
constexpr float kNoseDiveSpeed = 40;
constexpr float kStraightenFast = 80;
// The engine sound's range: the formulas run far outside what a source plays well.
constexpr float kPitchMin = 0.5f, kPitchMax = 3.0f;

// Rounds towards zero, so a front wheel creeping backwards gives 0 and not -1. That matters
// because a negative EngineRPM is taken as reversing.
int TruncToInt(float v) {
    return int(std::trunc(v));
}

void TurnLocalZ(GameObject* o, float z) {
    if (!o) return;
    Vec3 e = o->transform().localEulerAngles();
    e.z = z;
    o->transform().SetLocalEulerAngles(e);
}

}  // namespace

// Values that riding changes go through f.state; tuning values and scene references go through
// plain f. A new field should join the group that matches how the frame code treats it.
void MotorBike_Engine::Fields(FieldVisitor& f) {
    f.state("SteerAngle", SteerAngle);
    f.state("DirectionTilt", DirectionTilt);
    f.state("AngleToPosition", AngleToPosition);
    f("WheelSteerValue", WheelSteerValue);
    f("MaxEngineRPM", MaxEngineRPM);
    f("RegisterEngineTorque", RegisterEngineTorque);
    f.state("RegisterMaxEngineRPM", RegisterMaxEngineRPM);
    f.state("RegisterEngineAcceleration", RegisterEngineAcceleration);
    f.state("RegisterSteerAngle", RegisterSteerAngle);
    f.state("Touch0", Touch0);
    f.state("SteerTouchTime", SteerTouchTime);
    f.state("Rear", Rear);
    f.state("Speed", Speed);
    f("SpeedLimit", SpeedLimit);
    f("ReverseLimit", ReverseLimit);
    f("EngineTorque", EngineTorque);
    f("EngineAcceleration", EngineAcceleration);
    f("WheelSteerAngle", WheelSteerAngle);
    f.state("CurrentSteerAngle", CurrentSteerAngle);
    f.state("EngineRPM", EngineRPM);
    f("RedLightON", RedLightON);
    f("RedLightOFF", RedLightOFF);
    f("FrontLight", FrontLight);
    f("Body", Body);
    f("WheelSteer", WheelSteer);
    f("FrontPart", FrontPart);
    f("FrontWheelMesh", FrontWheelMesh);
    f("BackWheelMesh", BackWheelMesh);
    f("FrontWheel", FrontWheel);
    f("BackWheel", BackWheel);
    f.state("Ztilt", Ztilt);
    f.state("ZtiltAdd", ZtiltAdd);
    f.state("ZtiltString", ZtiltString);
    f.state("StuntTiltValue", StuntTiltValue);
    f.state("StuntString", StuntString);
    f.state("brakeTime", brakeTime);
    f.state("rValue", rValue);
    f("ButtonRearUp", ButtonRearUp);
    f("ButtonRearDown", ButtonRearDown);
    f("GUIAccelerate", GUIAccelerate);
    f("GUIBrake", GUIBrake);
    f("GUIRear", GUIRear);
    f("GUIStuntButton", GUIStuntButton);
    f("GUIArrowLeft", GUIArrowLeft);
    f("GUIArrowRight", GUIArrowRight);
    f("GUIStyleSpeed", GUIStyleSpeed);
    f("StandaloneCamera", StandaloneCamera);
    f("MobileCamera", MobileCamera);
    f("MapTerrain", MapTerrain);
    f.state("CheckTilt", CheckTilt);
}

RigidBody* MotorBike_Engine::Rigid() const {
    return gameObject().GetComponent<RigidBody>();
}

// The forced flag is tested first, so it works even without an InputState; with neither, the bike
// counts as a desktop one.
bool MotorBike_Engine::OnPhone() const {
    if (forcePhoneControls) return true;
    const InputState* in = engine().Get<InputState>();
    if (!in) return false;
    return in->platform() == RuntimePlatform::Android ||
           in->platform() == RuntimePlatform::IPhonePlayer;
}

// The lean reads the angle back from the wheel rather than from SteerAngle, which is just the
// limit. Keys and touches both write the wheel, so one reading serves both.
float MotorBike_Engine::SteerNow() const {
    return FrontWheel ? FrontWheel->steerAngle : 0;
}

// RegisterMaxEngineRPM holds the last even EngineRPM, so this is true only on an odd reading
// further from zero than that one. After 100, a reading of 101 is speeding up; a reading of 102
// replaces the stored value first and gives false.
bool MotorBike_Engine::EngineSpeedsUp() const {
    return (EngineRPM >= 1 && float(EngineRPM) > RegisterMaxEngineRPM) ||
           (EngineRPM < 0 && float(EngineRPM) < RegisterMaxEngineRPM);
}

void MotorBike_Engine::SetBrakeLight(const Vec4& colour) const {
    if (!Body) return;
    if (auto* r = Body->GetComponent<MeshRenderer>()) r->color = colour;
}

void MotorBike_Engine::SetLocalEulerX(float x) {
    Vec3 e = transform().localEulerAngles();
    e.x = x;
    PoseBody(e);
}

void MotorBike_Engine::SetLocalEulerZ(float z) {
    Vec3 e = transform().localEulerAngles();
    // Must be worked out before PoseBody writes the new angle, or every accepted pitch would look
    // held.
    const bool held = std::fabs(DeltaAngle(e.z, z)) < 1e-3f;
    e.z = z;
    if (!PoseBody(e) || !held) return;
    // Held where it is, the pitch does not turn: a spin left about it (a landing's kick) would
    // tip the body within each step, lifting the back wheel off its load until it slid round.
    if (RigidBody* body = Rigid()) {
        // The body's own z axis in world space, since the angular velocity is in world space too.
        // Only the spin about it is taken out: with the axis at (0, 0, 1), a spin of (1, 2, 3)
        // becomes (1, 2, 0).
        const Vec3 axis = transform().rotation() * Vec3(0, 0, 1);
        const Vec3 w = body->angularVelocity();
        body->SetAngularVelocity(w - axis * glm::dot(w, axis));
    }
}

bool MotorBike_Engine::PoseBody(const Vec3& euler) {
    // A pose that would sink the body deeper into the road or a ramp than it already is is left
    // out: the solver would throw the bike clear of it (the stunt pitched up at a ramp's foot,
    // level on its slope) — the body keeps its own pitch there until the pose fits again. A wall
    // the bike runs into does not turn the pose away: the body is set back out of its face and
    // stops going into it, as a contact would stop it. Left out there, the pose let the wall's
    // push (far above the low centre of mass) pitch the bike up until its back wheel drove it up
    // the face.
    Transform& t = transform();
    RigidBody* body = Rigid();
    const PhysicsWorld* world = engine().Get<PhysicsWorld>();
    if (!body || !world) {
        t.SetLocalEulerAngles(euler);
        return true;
    }
    // SinkDepth is asked about world rotations while euler is local, so the parent's rotation goes
    // in front.
    const Quat parent = t.parent() ? t.parent()->rotation() : Quat(1, 0, 0, 0);
    const Quat turn = parent * EulerToQuat(euler);
    Vec3 at = t.position(), out;
    // The present depth is the baseline. A body already 0.02 m deep may take a pose at 0.025 m but
    // not one at 0.04 m, so a bike that rests slightly sunk can still be posed.
    const float now = world->SinkDepth(*body, at, t.rotation());
    float then = world->SinkDepth(*body, at, turn, out);
    // A wall needs three things: a real overlap, a mostly sideways push-out and a body moving into
    // the face. A push-out of (0.3, 0.1, 0) qualifies, one of (0.1, 0.3, 0) is road or ramp. The
    // strict comparison also rejects a zero vector, which keeps the normalize below from dividing
    // by zero.
    const bool wall = then > kPoseSlop && std::fabs(out.y) < kWallRise * glm::length(out) &&
                      glm::dot(body->velocity(), out) < 0;
    if (wall) {
        // Works on a copy of the position: if the pose still sinks too deep after the shift, the
        // bike is left untouched.
        at += out;
        then = world->SinkDepth(*body, at, turn);
    }
    if (then > now + kPoseSlop) return false;
    t.SetLocalEulerAngles(euler);
    if (wall) {
        t.SetPosition(at);
        // Drops only the speed into the wall and keeps the slide along it: with a normal of (-1,
        // 0, 0), a velocity of (5, 0, 3) becomes (0, 0, 3).
        const Vec3 n = glm::normalize(out), v = body->velocity();
        body->SetVelocity(v - n * glm::dot(v, n));
    }
    return true;
}

void MotorBike_Engine::OnStart() {
    if (RigidBody* body = Rigid()) {
        Vec3 com = body->centerOfMass();
        // A low centre of mass makes the body resist tipping; x and z stay as the body had them.
        com.y = -1.5f;
        body->SetCenterOfMass(com);
    }
    if (FrontWheel) FrontWheel->brakeTorque = 0;
    if (BackWheel) BackWheel->brakeTorque = 0;
    // NoseDive levels the pitch only under "nothing" or in reverse, so this start value lets a
    // bike that rolls forwards be held level before any key is pressed.
    ZtiltString = "nothing";
    StuntString = "";
}

void MotorBike_Engine::OnFrame() {
    const InputState* in = engine().Get<InputState>();
    RigidBody* body = Rigid();
    // Later steps, TouchControls among them, use both wheels without testing them again, so this
    // check has to stay ahead of them.
    if (!in || !body || !FrontWheel || !BackWheel) return;
    const float dt = time().deltaTime();
    // With an EngineAcceleration of 160 this is 90 minus the SpeedFloat last written, as this
    // frame's speed is not measured until step 3. At a reading of 50 it is 40; from 90 up
    // CheckTilt is no longer positive and DesktopLean adds no lean.
    const float K = float(EngineAcceleration / 2 + 10) - SpeedFloat;

    CheckTilt = (CurrentSteerAngle / 10) * dt * K;                   // 1
    // Integer arithmetic on the previous frame's Speed. It is the divisor of the motor torque, so
    // torque grows with speed: at 0 it is 16 and gives 310 / 16 = 19.4, at 60 it is 10 and gives
    // 31.
    RegisterEngineAcceleration = (EngineAcceleration - Speed) / 10;  // 2
    const float v = glm::length(body->velocity());                   // 3
    SpeedFloat = kSpeedReading * v;
    Speed = int(std::floor(SpeedFloat));
    body->EditSettings().drag = v / 250;                                           // 4
    // Half the front wheel's rpm, so 201 rpm reads 100. While a wheelie is rising or held the
    // reading is frozen, and the lean, the sound and the reverse limit carry on from the last
    // value.
    if (StuntString != "GetUp") EngineRPM = TruncToInt(FrontWheel->rpm() * 0.5f);  // 5
    if (EngineRPM % 2 == 0) RegisterMaxEngineRPM = float(EngineRPM);               // 6
    // The steering limit narrows with speed: from 27° at rest to 20° at 10 m/s and about 12° at a
    // reading of 69.
    if (Speed <= kSteerSpeedMax) SteerAngle = WheelSteerAngle - 0.7f * v;          // 7
    // At the limit Speed is shown 2 below it, so 62 reads as 60, while SpeedFloat keeps the
    // measured value for the lean and nose dive.
    if (Speed < SpeedLimit) {                                                      // 8
        BackWheel->brakeTorque = 0;
    } else {
        Speed = SpeedLimit - 2;
        BackWheel->brakeTorque = kLimiterBrake;
    }
    if (in->GetKeyDown("l") && FrontLight) FrontLight->SetEnabled(!FrontLight->enabled());  // 9
    // Clearing ZtiltString keeps NoseDive from writing its own pitch over the stunt's while the
    // bike rolls forwards.
    if (in->GetKey("q")) {                                                                  // 10
        ZtiltString = "";
        if (!in->GetKey("s")) StuntString = "GetUp";
    }
    if (in->GetKeyUp("q")) StuntString = "GetDown";
    Stunt();                                        // 11
    if (in->GetKeyDown("s") && !in->GetKey("q")) {  // 12
        SetBrakeLight(RedLightON);
        FrontWheel->brakeTorque = 20;
        ZtiltString = "braking";
    } else if (in->GetKeyUp("s")) {
        SetBrakeLight(RedLightOFF);
        FrontWheel->brakeTorque = in->GetKeyDown("w") ? 2 : 12;
        ZtiltString = "nothing";
        StuntString = "";
        brakeTime = -5;
    }
    // Reads the front brake torque, so it comes after the S key has set it and before the two
    // checks below replace it.
    NoseDive(dt);                                 // 13, 14
    if (EngineRPM < 0 && Speed > ReverseLimit) {  // 15
        FrontWheel->brakeTorque = 15;
        Speed = ReverseLimit - 2;
    }
    if (EngineRPM >= 1) FrontWheel->brakeTorque = 5;
    // 16: a divisor of 0 (a scene whose acceleration sits within 9 of the speed) drives nothing
    // rather than an infinite torque.
    FrontWheel->motorTorque =
        RegisterEngineAcceleration != 0
            ? EngineTorque / float(RegisterEngineAcceleration) * in->GetAxis("Vertical")
            : 0;
    FrontWheel->steerAngle = SteerAngle * in->GetAxis("Horizontal");  // 17
    RegisterSteerAngle = FrontWheel->steerAngle;
    // The handlebar turns by the full steering angle and the front part by half of it: 20° and
    // 10°.
    TurnLocalZ(WheelSteer, SteerNow());
    TurnLocalZ(FrontPart, 0.5f * SteerNow());
    const bool phone = OnPhone();
    if (!phone) DesktopLean(dt);                  // 18
    PlaceWheel(*FrontWheel, FrontWheelMesh, dt);  // 19
    PlaceWheel(*BackWheel, BackWheelMesh, dt);
    if (phone) {  // 20
        if (MapTerrain) MapTerrain->SetActive(false);
        if (MobileCamera) MobileCamera->SetActive(true);
        if (StandaloneCamera) StandaloneCamera->SetActive(false);
        for (const Touch& t : in->touches())
            TouchControls(t, in->screenWidth(), in->screenHeight(), dt);
    }
    EngineSound();              // 21
    if (in->GetKeyDown("1")) {  // 22
        if (MobileCamera) MobileCamera->SetActive(false);
        if (StandaloneCamera) StandaloneCamera->SetActive(true);
    }
    if (in->GetKeyDown("2")) {
        if (MobileCamera) MobileCamera->SetActive(true);
        if (StandaloneCamera) StandaloneCamera->SetActive(false);
    }
}

// Moves the pitch by one degree per call, not per second: 30 frames up to the top, 30 down.
// "GetDown" stays in force after reaching 0 and keeps writing a level pitch until S is let go or a
// new wheelie starts.
void MotorBike_Engine::Stunt() {
    float& t = StuntTiltValue;
    if (StuntString == "GetUp") {
        if (t < kStuntTop) t += 1;
        if (t > kStuntTop) t -= 1;
        if (t > kStuntTop + 1) t = kStuntTop - 1;
        SetLocalEulerZ(t);
    } else if (StuntString == "GetDown") {
        if (t < 0) t += 1;
        if (t > 0) t -= 1;
        if (t <= -1) t = 0;
        SetLocalEulerZ(t);
    }
}

// Ztilt is the target and ZtiltAdd the pitch actually posed, never above 0 on return. Above a
// reading of 40 the target lies far below anything reached, for instance 50 * -20 * 20 = -20000,
// so it only sets the direction. Below 40 the target equals the pitch, so the dive stops growing.
void MotorBike_Engine::NoseDive(float dt) {
    if (SpeedFloat > kNoseDiveSpeed) {
        Ztilt = SpeedFloat * -20 * FrontWheel->brakeTorque;
    } else if (SpeedFloat < kNoseDiveSpeed) {
        if (ZtiltAdd < 0) ZtiltAdd += 0.2f * dt;
        Ztilt = ZtiltAdd;
    }
    const bool rising = StuntString == "GetUp";
    if (EngineRPM >= 1 && ZtiltString == "braking" && !rising) {
        // Counted per frame from -5, so the dive begins on the eleventh braking frame and a short
        // tap gives none. It then gathers pace: at 0.02 s per frame the first step is 0.2°, the
        // next 0.4°.
        brakeTime += 0.5f;
        if (brakeTime > 0) {
            if (Ztilt > ZtiltAdd) ZtiltAdd += 20 * brakeTime * dt;
            if (Ztilt < ZtiltAdd) ZtiltAdd -= 20 * brakeTime * dt;
            SetLocalEulerZ(ZtiltAdd);
        }
    } else if (!rising && ((EngineRPM >= 1 && ZtiltString == "nothing") || EngineRPM < 0)) {
        // Returns at 15° per second and snaps to level inside the last degree.
        if (ZtiltAdd < 0) ZtiltAdd += 15 * dt;
        if (ZtiltAdd > -1) ZtiltAdd = 0;
        SetLocalEulerZ(ZtiltAdd);
    }
    if (ZtiltAdd > 0) ZtiltAdd = 0;
}

void MotorBike_Engine::DesktopLean(float dt) {
    const float K = float(EngineAcceleration / 2 + 10) - SpeedFloat;
    const float s = SteerNow();
    if (EngineSpeedsUp() && Speed != 0) {
        if (s > 0) {
            DirectionTilt = "Right";
            CurrentSteerAngle = s;
            // Lean grows only while it is within 24° either way. With a steer of 10°, a reading of
            // 50 and 0.02 s it gains 0.8° a frame; once past the steering angle, a right turn adds
            // at half that rate.
            if (s > 0.5f && AngleToPosition > -24 && AngleToPosition < 24 && SpeedFloat > 30 &&
                CheckTilt > 0) {
                if (s > AngleToPosition) AngleToPosition += (CurrentSteerAngle / 10) * dt * K;
                if (s < AngleToPosition) AngleToPosition += (CurrentSteerAngle / 20) * dt * K;
            }
        } else {
            DirectionTilt = "Left";
            CurrentSteerAngle = -s;
            if (s < -0.5f && AngleToPosition > -24 && AngleToPosition < 24 && SpeedFloat > 30 &&
                CheckTilt > 0 && s != AngleToPosition)
                AngleToPosition -= (CurrentSteerAngle / 10) * dt * K;
        }
        SetLocalEulerX(-1.4f * AngleToPosition);
    }
    if (EngineRPM != 0 && float(EngineRPM) != RegisterMaxEngineRPM && s >= -2 && s <= 2)
        Straighten(0.4678901f * SpeedFloat * dt, 80.46789f * dt);
    // Slowing down while rolling satisfies this test and the one above, so the lean gets two moves
    // in that frame and returns twice as fast as when speeding up.
    if (float(EngineRPM) < RegisterMaxEngineRPM && s >= -2 && s <= 2)
        Straighten(0.4678901f * SpeedFloat * dt, 80.46789f * dt);
    // Catches a step that jumps over the 24° gate: 23.9 plus 1.5 is cut to just under 25. The pose
    // was already written, so the cut value shows at the next pose.
    if (AngleToPosition > 25) AngleToPosition = 24.99998f;
    if (AngleToPosition < -25) AngleToPosition = -24.999998f;
}

void MotorBike_Engine::Straighten(float slowStep, float fastStep) {
    float step = 0;
    if (SpeedFloat < kStraightenFast)
        step = slowStep;
    else if (SpeedFloat > kStraightenFast)
        step = fastStep;
    else
        return;  // exactly 80: no move, no pose
    MoveLeanTowardsSteer(step);
}

// The step has a fixed size, so the lean may pass the steering angle by less than one step and
// come back on the next move. The body is posed even when the two are equal.
void MotorBike_Engine::MoveLeanTowardsSteer(float step) {
    const float s = SteerNow();
    if (s > AngleToPosition)
        AngleToPosition += step;
    else if (s < AngleToPosition)
        AngleToPosition -= step;
    SetLocalEulerX(-1.4f * AngleToPosition);
}

void MotorBike_Engine::PlaceWheel(const PhysicsWheel& wheel, GameObject* mesh, float dt) {
    const Transform& w = wheel.transform();
    const Vec3 origin = w.position();
    const Vec3 up = w.up();
    if (mesh) {
        const Quat turn = glm::angleAxis(wheel.steerAngle * kDeg2Rad, Vec3(0, 1, 0));
        const Quat spin = glm::angleAxis(rValue * kDeg2Rad, Vec3(1, 0, 0));
        mesh->transform().SetRotation(w.rotation() * turn * spin);
    }
    // Six degrees per second for each rpm, so 100 rpm over 0.02 s adds 12°. Both wheels share
    // rValue, and it advances even when a wheel has no mesh.
    rValue += wheel.rpm() * 6 * dt;
    if (!mesh) return;
    // The bike's own colliders are not ground.
    const LayerMask mask = kAllLayers & ~LayerBit(gameObject().layer());
    const WheelSettings& ws = wheel.settings();
    std::optional<RaycastHit> hit;
    if (const PhysicsWorld* world = engine().Get<PhysicsWorld>())
        hit = world->Raycast(origin, -up, ws.suspensionDistance + ws.radius, mask);
    // On a hit the wheel centre sits one radius above the ground; otherwise it hangs at full
    // suspension travel. With a travel of 0.2 and a radius of 0.3, ground at 0.4 puts it 0.1 below
    // the origin, no ground 0.2.
    mesh->transform().SetPosition(hit ? hit->point + up * ws.radius
                                      : origin - up * ws.suspensionDistance);
}

void MotorBike_Engine::EngineSound() {
    auto* sound = gameObject().GetComponent<AudioSource>();
    if (!sound) return;
    const float rpm = float(EngineRPM);
    // |MaxEngineRPM / 0| is infinite: full volume at a standstill.
    const float volume = rpm != 0 ? std::fabs(MaxEngineRPM / rpm) - 0.5f : 1.0f;
    // With a MaxEngineRPM of 3000 the sound is at full volume up to 2000 and falls to 0.5 at 3000.
    sound->volume = std::clamp(volume, 0.0f, 1.0f);
    const float ratio = MaxEngineRPM != 0 ? rpm / MaxEngineRPM : 0;
    float pitch = std::fabs(rpm + ratio) / 50 + 2;
    // Standstill gives exactly 2 and is left alone; a reading of 10 gives 2.2 and drops to 1.7.
    // The upper clamp is reached at about 75.
    if (pitch > 2) pitch -= 0.5f;
    sound->pitch = std::clamp(pitch, kPitchMin, kPitchMax);
}

void MotorBike_Engine::OnGui() {
    Gui* gui = engine().Get<Gui>();
    if (!gui) return;
    // Screen pixels, not the race screens' virtual units.
    gui->SetMatrix(Mat4(1));
    gui->Label({10, 10, 100, 100}, std::to_string(Speed), GUIStyleSpeed);
    gui->Label({10, 110, 900, 30},
               "W/S throttle and brake, A/D steer, Q wheelie, L head light, 1/2 camera, "
               "mouse orbits, Escape: menu");
    if (!OnPhone()) return;
    const float W = float(gui->screenWidth()), H = float(gui->screenHeight());
    // Drawn for the look only: the touches themselves are read in the frame step.
    gui->RepeatButton({60, H - 290, 100, 100}, "", GUIStuntButton);
    // These rectangles are separate numbers from the regions in TouchControls, so moving a button
    // means changing both.
    gui->RepeatButton({60, H - 140, 100, 100}, "", GUIArrowLeft);
    gui->RepeatButton({190, H - 140, 100, 100}, "", GUIArrowRight);
    gui->RepeatButton({W - 150, H - 140, 100, 100}, "", GUIAccelerate);
    gui->RepeatButton({W - 150, H - 290, 100, 100}, "", GUIBrake);
    const Rect rear{float(gui->screenWidth() / 2 + 170), H - 130, 85, 100};
    gui->Button(rear, "", GUIRear);
    gui->DrawTexture(rear, Rear ? ButtonRearUp : ButtonRearDown);
}
