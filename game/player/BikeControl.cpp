/*
 * Drives a motorbike with two physics wheels, from keyboard, touch or waypoint-following input.
 * Control operations and waypoint steering only store requests; each physics step turns them into
 * throttle, brake and steer, picks a gear, brakes and drives the wheels, runs the boost and places
 * the axles. Each frame then poses the visible body and handlebar from what the last step left
 * behind. The two sides share steer, speed, shifting, Wheelie and crash: the boost sets shifting,
 * the frame turns it into a wheelie angle, and the next step treats a lifted front wheel as
 * airborne. The physics wheels must exist before a step can run, so a one-time setup creates them.
 */
#include "game/player/BikeControl.h"

#include <algorithm>
#include <cmath>

#include "game/common/Messages.h"
#include "game/player/BikeParts.h"
#include "platform/audio/Audio.h"
#include "platform/core/Approach.h"
#include "platform/core/Log.h"
#include "platform/fx/Light.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWheel.h"
#include "platform/physics/RigidBody.h"

using namespace apex;

namespace {

constexpr float kSpeedReading = 2.7f;  // speed reading per m/s
// Together with the fallback below this works as a rev limiter: the engine speed saws between the
// two values instead of sticking at the top.
constexpr float kMaxEngineRPM = 5500;  // above it the engine falls back ...
constexpr float kFallbackRPM = 5200;   // ... to this
constexpr float kShiftUpPause = 1;     ///< s before the next change after a change up
constexpr float kShiftDownPause = 0.1f;
constexpr float kIdleBrake = 1000;  ///< N·m holding a wheel while the throttle is off
constexpr float kAirPush = 1000;    ///< N down per wheel in the air
constexpr float kMinSlip = 0.01f;   // the rear grip divider never reaches 0
constexpr const char* kWheelSuffix = " Physics";
constexpr int kMaxSurfaces = 16;

}  // namespace

void BikeControl::Fields(FieldVisitor& f) {
    f("controlMode", controlMode);
    f.state("CanControl", CanControl);
    f("bikeWheels.wheels.wheelFront", bikeWheels.wheels.wheelFront);
    f("bikeWheels.wheels.wheelBack", bikeWheels.wheels.wheelBack);
    f("bikeWheels.wheels.AxleFront", bikeWheels.wheels.AxleFront);
    f("bikeWheels.wheels.AxleBack", bikeWheels.wheels.AxleBack);
    f("bikeWheels.setting.Radius", bikeWheels.setting.Radius);
    f("bikeWheels.setting.Weight", bikeWheels.setting.Weight);
    f("bikeWheels.setting.Distance", bikeWheels.setting.Distance);
    f("isAI", isAI);
    f.state("waypointContainer", waypointContainer);
    f.state("waypoints", waypoints);
    f.state("currentWaypoint", currentWaypoint);
    f("WayPointDistance", WayPointDistance);
    f("steerSet", steerSet);
    f("bikeLights.brakeLights", bikeLights.brakeLights);
    f("bikeSounds.lowCrash", bikeSounds.lowCrash);
    f("bikeSounds.nitro", bikeSounds.nitro);
    f("bikeSounds.switchGear", bikeSounds.switchGear);
    f("bikeParticles.brakeParticlePrefab", bikeParticles.brakeParticlePrefab);
    f("bikeParticles.shiftParticle1", bikeParticles.shiftParticle1);
    f("bikeParticles.shiftParticle2", bikeParticles.shiftParticle2);
    for (size_t i = 0; i < Particle.size(); ++i) {
        const std::string n = "Particle[" + std::to_string(i) + "]";
        f.state(n.c_str(), Particle[i]);
    }
    BikeSetting& s = bikeSetting;
    f("bikeSetting.showNormalGizmos", s.showNormalGizmos);
    // The surface list: its length first, then each record by index.
    int surfaces = int(s.hitGround.size());
    f("bikeSetting.hitGround.count", surfaces);
    // The count is clamped to 0..16 before resizing, so a negative or huge stored value cannot
    // blow up the list. A larger count adds default records, which the loop below then fills; a
    // smaller one drops the tail.
    s.hitGround.resize(size_t(std::clamp(surfaces, 0, kMaxSurfaces)));
    for (size_t i = 0; i < s.hitGround.size(); ++i) {
        const std::string p = "bikeSetting.hitGround[" + std::to_string(i) + "].";
        HitGround& h = s.hitGround[i];
        f((p + "tag").c_str(), h.tag);
        f((p + "grounded").c_str(), h.grounded);
        f((p + "brakeSound").c_str(), h.brakeSound);
        f((p + "groundSound").c_str(), h.groundSound);
        f((p + "brakeColor").c_str(), h.brakeColor);
    }
    f("bikeSetting.MainBody", s.MainBody);
    f("bikeSetting.bikeSteer", s.bikeSteer);
    f("bikeSetting.maxWheelie", s.maxWheelie);
    f("bikeSetting.speedWheelie", s.speedWheelie);
    f("bikeSetting.slipBrake", s.slipBrake);
    f("bikeSetting.springs", s.springs);
    f("bikeSetting.dampers", s.dampers);
    f("bikeSetting.bikePower", s.bikePower);
    f("bikeSetting.shiftPower", s.shiftPower);
    f("bikeSetting.brakePower", s.brakePower);
    f("bikeSetting.shiftCentre", s.shiftCentre);
    f("bikeSetting.maxSteerAngle", s.maxSteerAngle);
    f("bikeSetting.maxTurn", s.maxTurn);
    f("bikeSetting.shiftDownRPM", s.shiftDownRPM);
    f("bikeSetting.shiftUpRPM", s.shiftUpRPM);
    f("bikeSetting.idleRPM", s.idleRPM);
    f("bikeSetting.stiffness", s.stiffness);
    f("bikeSetting.automatic", s.automatic);
    f("bikeSetting.gears", s.gears);
    // The visitor gets the rotation as a vector in x, y, z, w order, while the Quat constructor
    // takes w first. Both conversions must keep this order or the resting handlebar rotation comes
    // back scrambled.
    Vec4 steerRotation(SteerRotation.x, SteerRotation.y, SteerRotation.z, SteerRotation.w);
    f.state("SteerRotation", steerRotation);
    SteerRotation = Quat(steerRotation.w, steerRotation.x, steerRotation.y, steerRotation.z);
    f.state("grounded", grounded);
    f.state("MotorRotation", MotorRotation);
    f.state("crash", crash);
    f.state("steer", steer);
    f.state("brake", brake);
    f.state("fuckingbrake", fuckingbrake);
    f.state("slip", slip);
    f.state("steer2", steer2);
    f.state("accel", accel);
    f.state("shifmotor", shifmotor);
    f.state("curTorque", curTorque);
    f.state("powerShift", powerShift);
    f.state("shift", shift);
    f.state("flipRotate", flipRotate);
    f.state("speed", speed);
    f("efficiencyTable", efficiencyTable);
    f("efficiencyTableStep", efficiencyTableStep);
    f.state("shiftDelay", shiftDelay);
    f.state("audioSource", audioSource);
    f.state("currentGear", currentGear);
    f.state("motorRPM", motorRPM);
    f.state("wantedRPM", wantedRPM);
    f.state("w_rotate", w_rotate);
    f.state("myRigidbody", myRigidbody);
    f.state("shifting", shifting);
    f.state("Wheelie", Wheelie);
    f.state("accelFwd", accelFwd);
    f.state("accelBack", accelBack);
    f.state("steerAmount", steerAmount);
}

void BikeControl::Messages(MessageTable& m) {
    m(msg::EnableControls, &BikeControl::EnableControls);
    m(msg::DisableControls, &BikeControl::DisableControls);
    // This message changes steerSet, the steer amount at which the waypoint follower drops its
    // throttle. It leaves bikeSetting.maxSteerAngle alone.
    m(msg::MaxSteer, &BikeControl::MaxSteer);
    // The control operations, for on-screen buttons that send them.
    m("BikeAccelForward", &BikeControl::BikeAccelForward);
    m("BikeAccelBack", &BikeControl::BikeAccelBack);
    m("BikeBrake", &BikeControl::BikeBrake);
    m("TriggerBrake", &BikeControl::TriggerBrake);
    m("BikeSteer", &BikeControl::BikeSteer);
    m("BikeShift", &BikeControl::BikeShift);
    m("ResetBike", &BikeControl::ResetBike);
}

// --- control operations ---

void BikeControl::BikeAccelForward(float amount) {
    // The amount is only stored. ReadInputs picks it up in touch and AI mode, and it stays in
    // force until another call replaces it; keyboard mode does not read it.
    if (CanControl) accelFwd = amount;
}
void BikeControl::BikeAccelBack(float amount) {
    if (CanControl) accelBack = amount;
}
void BikeControl::BikeBrake(bool on) {
    if (!CanControl) return;
    brake = on;
    // In AI mode ReadInputs recomputes brake on each physics step, so the request is also latched
    // here to survive until that step.
    brakeAsked_ = on;
}
void BikeControl::TriggerBrake(bool on) {
    if (!CanControl) return;
    // Unlike BikeBrake this flag is not cleared by a physics step: in AI mode it holds the brake
    // until a call with false. The other modes do not read it.
    fuckingbrake = on;
    log().Info(on ? "True" : "False");
}
void BikeControl::BikeSteer(float amount) {
    if (CanControl) steerAmount = amount;
}
void BikeControl::BikeShift(bool on) {
    if (CanControl) shift = on;
}

void BikeControl::ResetBike() {
    // Does no resetting itself; it only passes the request on as a message to this object, chosen
    // by whether the bike is an opponent.
    engine().Send(gameObject(), isAI ? msg::ResetAIBike : msg::ResetBikeNew);
}

// --- waking and starting ---

BikeControl::WheelComponent BikeControl::SetWheelComponent(Transform* wheel, Transform* axle,
                                                           bool drive, float maxSteer,
                                                           float pos_y) {
    // Builds the record for one wheel and creates a separate child object for its physics wheel,
    // so the visible wheel can spin and move without disturbing the simulation. A missing visible
    // wheel falls back to the name "Wheel" and the bike's own position.
    WheelComponent w;
    w.wheel = wheel;
    w.axle = axle;
    w.drive = drive;
    w.maxSteer = maxSteer;
    w.pos_y = pos_y;
    w.startPos = axle ? axle->localPosition() : Vec3(0);
    w.rotation = 0;
    GameObject& o = engine().CreateObject(
        (wheel ? wheel->gameObject().name() : "Wheel") + kWheelSuffix, &gameObject());
    o.transform().SetPosition(wheel ? wheel->position() : transform().position());
    o.transform().SetRotation(EulerToQuat(transform().eulerAngles()));
    w.collider = &o.AddComponent<PhysicsWheel>();
    return w;
}

void BikeControl::OnCreate() {
    // A scene sets the fields before waking; a bike built in code wakes when it starts.
    if (bikeWheels.wheels.wheelFront && bikeWheels.wheels.wheelBack) {
        // Set before Wake so that OnStart does not repeat it; a second run would create another
        // pair of physics wheels.
        woken_ = true;
        Wake();
    }
}

void BikeControl::Wake() {
    myRigidbody = gameObject().GetComponent<RigidBody>();
    // The handlebar's resting rotation is the base onto which OnFrame multiplies the current
    // steering angle, so it has to be taken before any frame has turned the bar.
    if (bikeSetting.bikeSteer) SteerRotation = bikeSetting.bikeSteer->localRotation();
    const WheelConnection& c = bikeWheels.wheels;
    auto height = [](const Transform* t) { return t ? t->localPosition().y : 0.0f; };
    // The front wheel steers and is not driven; the rear is driven and has a maximum steer of 0,
    // so the steering formula in OnPhysicsStep leaves it straight. The axle heights taken here
    // become the middle of the suspension travel.
    wheels[0] = SetWheelComponent(c.wheelFront, c.AxleFront, false, bikeSetting.maxSteerAngle,
                                  height(c.AxleFront));
    wheels[1] = SetWheelComponent(c.wheelBack, c.AxleBack, true, 0, height(c.AxleBack));
    for (WheelComponent& w : wheels) {
        Transform& t = w.collider->transform();
        const Vec3 p = t.localPosition();
        t.SetLocalPosition(Vec3(0, p.y, p.z));  // on the bike's centre plane
        WheelSettings& pw = w.collider->EditSettings();
        pw.suspensionDistance = bikeWheels.setting.Distance;
        pw.spring = bikeSetting.springs;
        pw.damper = bikeSetting.dampers;
        pw.radius = bikeWheels.setting.Radius;
        pw.mass = bikeWheels.setting.Weight;
        pw.forwardFriction.extremumSlip = 0.4f;
        pw.forwardFriction.asymptoteSlip = 0.8f;
        pw.forwardFriction.asymptoteValue = 0.5f;
        pw.forwardFriction.stiffness = bikeSetting.stiffness;
        pw.sidewaysFriction.extremumSlip = 0.2f;
        pw.sidewaysFriction.asymptoteSlip = 0.5f;
        pw.sidewaysFriction.asymptoteValue = 0.75f;
        pw.sidewaysFriction.stiffness = bikeSetting.stiffness;
    }
    audioSource = gameObject().GetComponent<AudioSource>();
    // A bike without an engine sound still runs; the engine sound code checks for null.
    if (!audioSource) log().Info("No audio please add one");
}

void BikeControl::OnStart() {
    if (!woken_) {
        woken_ = true;
        Wake();
    }
    waypointContainer = engine().Find("WayPoint Container");
    if (isAI) GetWaypoints();
}

void BikeControl::GetWaypoints() {
    waypoints = bike::WaypointsOf(waypointContainer);
}

void BikeControl::NavigateTowardsWaypoint() {
    // An empty list has nothing to follow.
    if (waypoints.empty()) return;
    // An index outside the list, such as one left from a longer list, starts over at the first
    // waypoint.
    if (currentWaypoint < 0 || currentWaypoint >= int(waypoints.size())) currentWaypoint = 0;
    const bike::WaypointView v = bike::LookAtWaypoint(transform(), *waypoints[currentWaypoint]);
    // Standing exactly on the waypoint gives no direction, so the previous steer and throttle stay
    // and the division by zero is avoided.
    if (v.distance > 0) {
        // Steer is the sideways share of the distance, and throttle is the forward share less the
        // steer. With distance 20, x 2 and z 19.9, steer is 0.1 and throttle 0.995 - 0.1 = 0.895.
        // With x 5 steer is 0.25, which reaches the default steerSet of 0.2, so throttle is 0 and
        // the bike coasts through the turn.
        steerAmount = v.rel.x / v.distance;
        accelFwd =
            std::fabs(steerAmount) >= steerSet ? 0 : v.rel.z / v.distance - std::fabs(steerAmount);
    }
    // The next waypoint is chosen once the bike is near enough, without having to touch this one.
    // After the last it wraps to the first, so the route is a closed lap.
    if (v.distance < WayPointDistance) {
        currentWaypoint += 1;
        if (currentWaypoint >= int(waypoints.size())) currentWaypoint = 0;
    }
}

// --- gears ---

void BikeControl::ShiftUp() {
    const float now = float(time().timeSinceLevelLoad());
    // shiftDelay is the moment from which a change is allowed again, and both directions share it.
    // With the seven default gears the top index is 6; an empty list gives -1 here, so no change
    // happens.
    if (now < shiftDelay || currentGear >= int(bikeSetting.gears.size()) - 1) return;
    if (bikeSounds.switchGear && !bikeSounds.switchGear->isPlaying()) bikeSounds.switchGear->Play();
    currentGear += 1;
    shiftDelay = now + kShiftUpPause;
}

void BikeControl::ShiftDown() {
    const float now = float(time().timeSinceLevelLoad());
    if (now < shiftDelay || currentGear <= 0) return;
    if (bikeSounds.switchGear && !bikeSounds.switchGear->isPlaying()) bikeSounds.switchGear->Play();
    currentGear -= 1;
    // The pause after a change down is much shorter than after a change up, so a braking bike can
    // drop through several gears quickly.
    shiftDelay = now + kShiftDownPause;
}

float BikeControl::Ratio() const {
    const auto& g = bikeSetting.gears;
    // Without gears the ratio is 0, which leaves the engine with no new torque. The clamp below
    // keeps a stored gear beyond the list from reading past its end.
    if (g.empty()) return 0;
    return g[size_t(std::clamp(currentGear, 0, int(g.size()) - 1))];
}

float BikeControl::FollowRPM(float motorRPM, float wheelRpm, float ratio) {
    // Moves a twentieth of the way to the geared wheel speed per step: an engine at 2000 with the
    // wheel at 500 rpm in ratio 6 gives 1900 + 150 = 2050. The absolute value keeps engine speed
    // positive with the negative reverse ratio.
    float rpm = 0.95f * motorRPM + 0.05f * std::fabs(wheelRpm * ratio);
    if (rpm > kMaxEngineRPM) rpm = kFallbackRPM;
    return rpm;
}

float BikeControl::Efficiency(float rpm) const {
    // Without a usable table the engine counts as fully efficient, which also avoids dividing by a
    // zero step.
    if (efficiencyTable.empty() || !(efficiencyTableStep > 0)) return 1;
    const int last = std::min(int(efficiencyTable.size()) - 1, 21);
    // With the default step of 250, 1800 rpm gives 7.2, so entry 7, which is 1.0. The limit is
    // compared as a float before the cast, so an enormous speed lands on the last entry instead of
    // overflowing an int. Entries after index 21 are not used.
    const float at = std::floor(rpm / efficiencyTableStep);
    return efficiencyTable[size_t(at >= float(last) ? last : (at > 0 ? int(at) : 0))];
}

// --- every frame ---

void BikeControl::OnFrame() {
    const float dt = time().deltaTime();
    // The follower runs per frame and only stores steerAmount and accelFwd; the next physics step
    // applies them through ReadInputs.
    if (isAI && CanControl && controlMode == ControlMode::AI) NavigateTowardsWaypoint();

    const BikeSetting& s = bikeSetting;
    // The sign is flipped so that steering one way leans the body the matching way. The lean grows
    // with speed and is full at a reading of 100: at full steer steer2 settles at -25, and at
    // speed 50 the lean aims for -25 * 1.5 * 0.5 = -18.75 degrees.
    steer2 = LerpAngle(steer2, -steer * s.maxSteerAngle, 10 * dt);
    MotorRotation =
        LerpAngle(MotorRotation, steer2 * s.maxTurn * std::clamp(speed / 100, 0.0f, 1.0f), 5 * dt);
    if (s.bikeSteer && wheels[0].collider)
        s.bikeSteer->SetLocalRotation(SteerRotation *
                                      EulerToQuat(Vec3(0, wheels[0].collider->steerAngle, 0)));
    // A crashed bike is left to physics. Returning here keeps the upright correction below from
    // pulling it back onto its wheels.
    if (crash) {
        Wheelie = 0;
        return;
    }
    const float roll = transform().localEulerAngles().z;
    // A bike rolled past 90 degrees is nearer to upside down, so it is levelled to 180 instead of
    // being spun all the way round.
    flipRotate = roll > 90 && roll < 270 ? 180 : 0;

    // The clamp comes before the change, so the angle may pass maxWheelie by one frame's growth
    // until the next frame trims it. It falls at twice the rate at which it rises.
    Wheelie = std::clamp(Wheelie, 0.0f, s.maxWheelie);
    if (shifting)
        Wheelie += s.speedWheelie * dt;
    else
        Wheelie = MoveTowards(Wheelie, 0, 2 * s.speedWheelie * dt);

    // The turn that cancels the present roll: at roll 350 it is -350, which is the same as +10.
    // DeltaAngle below takes care of the wrap, and an almost level bike is not rotated at all.
    const float z = flipRotate - roll;
    deltaRotation1 = EulerToQuat(Vec3(-Wheelie, 0, z + MotorRotation));
    deltaRotation2 = EulerToQuat(Vec3(0, 0, z));
    // The physical bike stays upright; only the visible body leans and lifts its front.
    if (myRigidbody && std::fabs(DeltaAngle(0, z)) > 1e-3f)
        myRigidbody->SetRotation(myRigidbody->rotation() * deltaRotation2);
    if (s.MainBody) s.MainBody->SetLocalRotation(deltaRotation1);
}

// --- every physics step ---

void BikeControl::ReadInputs() {
    switch (controlMode) {
        case ControlMode::AI:
            // The forward request wins; the backward one counts only while the forward one is
            // exactly 0.
            accel = accelFwd != 0 ? accelFwd : accelBack;
            // A brake asked for since the last step (a bike close beside or ahead) holds for
            // that step; otherwise the AI's own brake would overwrite every such request.
            brake = fuckingbrake || brakeAsked_;
            brakeAsked_ = false;
            // Steer moves by a fixed amount per physics step, not per second, so centre to full
            // lock takes about 15 steps here and about 10 with the keyboard's 0.1.
            steer = MoveTowards(steer, steerAmount, 0.07f);
            break;
        case ControlMode::touch:
            // Brake and shift are not touched in this mode, because BikeBrake and BikeShift write
            // them directly.
            accel = accelFwd != 0 ? accelFwd : accelBack;
            steer = MoveTowards(steer, steerAmount, 0.07f);
            break;
        case ControlMode::simple:
        default: {
            // Cleared first, so that a crash, lost control or a missing input device leaves
            // throttle, boost and brake released. Steer keeps its last value in that case.
            accel = 0;
            shift = false;
            brake = false;
            const InputState* in = engine().Get<InputState>();
            if (!crash && CanControl && in) {
                steer = MoveTowards(steer, in->GetAxis("Horizontal"), 0.1f);
                accel = in->GetAxis("Vertical");
                brake = in->GetButton("Jump");
                shift = in->GetKey("left shift") || in->GetKey("right shift");
            }
            break;
        }
    }
}

void BikeControl::Gearbox() {
    if (!bikeSetting.automatic) return;
    // Going between first and reverse is decided before the engine-speed rules and only near
    // standstill. Pulling back in first at speed therefore brakes, because no change is made until
    // the reading is below 1.
    if (currentGear == 1 && accel < 0) {
        if (speed < 1) ShiftDown();
    } else if (currentGear == 0 && accel > 0) {
        if (speed < 5) ShiftUp();
    } else if (motorRPM > bikeSetting.shiftUpRPM && accel > 0 && speed > 10 && !brake) {
        ShiftUp();
    } else if (motorRPM < bikeSetting.shiftDownRPM && currentGear >= 2) {
        ShiftDown();
    }
}

// Called once per wheel, so twice per physics step, which doubles the rates below: a full charge
// of 100 drains at 20 per second in 5 s and refills at 10 per second in 10 s. It also sets
// curTorque, which the torque loop reads afterwards.
void BikeControl::Boost(float dt) {
    const BikeSetting& s = bikeSetting;
    AudioSource* nitro = bikeSounds.nitro;
    auto emit = [&](float target) {
        for (ParticleSystem* p : {bikeParticles.shiftParticle1, bikeParticles.shiftParticle2})
            if (p) p->emissionRate = Lerp(p->emissionRate, target, 10 * dt);
    };
    // The boost needs second gear or higher, a reading above 50 and an armed shifmotor.
    if (shift && currentGear >= 2 && speed > 50 && shifmotor) {
        shifting = true;
        // An empty charge disarms the boost, so the next call takes the other branch even if the
        // key is still held. It is armed again once the charge is above 20, which prevents
        // flickering on and off around zero.
        if (powerShift == 0) shifmotor = false;
        powerShift = MoveTowards(powerShift, 0, 10 * dt);
        if (nitro) {
            nitro->volume = Lerp(nitro->volume, 1, 10 * dt);
            if (!nitro->isPlaying()) nitro->Play();
        }
        curTorque = powerShift > 0 ? s.shiftPower : s.bikePower;
        emit(powerShift > 0 ? 50 : 0);
    } else {
        shifting = false;
        if (powerShift > 20) shifmotor = true;
        if (nitro) {
            // MoveTowards lands exactly on 0, which the comparison below relies on to stop the
            // sound; the Lerp used for the fade-in would only come close.
            nitro->volume = MoveTowards(nitro->volume, 0, 2 * dt);
            if (nitro->volume == 0 && nitro->isPlaying()) nitro->Stop();
        }
        powerShift = MoveTowards(powerShift, 100, 5 * dt);
        curTorque = s.bikePower;
        emit(0);
    }
}

void BikeControl::GroundContact(size_t index, WheelComponent& w, float dt) {
    PhysicsWheel& pw = *w.collider;
    WheelHit hit;
    // A lifted front wheel counts as off the ground.
    const bool front = index == 0;
    const bool onGround = pw.GetGroundHit(hit) && !(front && Wheelie != 0);
    // A reference to the slot, so that the object created below is remembered and made once per
    // wheel.
    GameObject*& dust = Particle[index];
    ParticleSystem* dustFx = dust ? dust->GetComponent<ParticleSystem>() : nullptr;
    AudioSource* dustSound = dust ? dust->GetComponent<AudioSource>() : nullptr;
    const float range = bikeWheels.setting.Distance;
    if (onGround) {
        if (bikeParticles.brakeParticlePrefab && !dust) {
            // A copy of the template's emitter and sound, at the wheel.
            dust = &engine().CreateObject("WheelParticle", &gameObject());
            dust->transform().SetPosition(w.wheel ? w.wheel->position()
                                                  : pw.transform().position());
            dust->transform().SetRotation(Quat(1, 0, 0, 0));
            dustFx = &dust->AddComponent<ParticleSystem>();
            if (auto* t = bikeParticles.brakeParticlePrefab->GetComponent<ParticleSystem>()) {
                dustFx->startLifetime = t->startLifetime;
                dustFx->startColor = t->startColor;
                dustFx->emissionRate = t->emissionRate;
            }
            dustFx->emitting = false;
            dustSound = &dust->AddComponent<AudioSource>();
            dustSound->playOnAwake = false;
            dustSound->loop = true;
            dustSound->volume = 0;
        }
        const bool braking = brake || accel < 0;
        const float sideways = std::fabs(hit.sidewaysSlip);
        bool surfaceFlag = false;
        const std::string& tag = hit.collider ? hit.collider->gameObject().tag() : std::string();
        // The loop does not stop at a match, so if two records share a tag the later one decides
        // the flag and colour.
        for (const HitGround& h : bikeSetting.hitGround) {
            if (h.tag != tag) continue;
            surfaceFlag = h.grounded;
            if (dustSound) {
                AudioClip* want =
                    (braking || sideways >= 0.5f) && speed > 1 ? h.brakeSound : h.groundSound;
                // Changing the clip only when it differs lets the sound run on; setting it each
                // step would restart it each time. A record without a clip leaves the present one
                // playing.
                if (want && dustSound->clip != want) {
                    dustSound->clip = want;
                    dustSound->Play();
                }
            }
            if (dustFx) dustFx->startColor = h.brakeColor;
        }
        if (dustFx) {
            // Dust needs a little more side slip (0.6) than the brake sound (0.5), so a mild slide
            // changes the clip before it raises dust. Surfaces flagged grounded also raise dust
            // when simply ridden over faster than 5.
            const bool active = braking || sideways >= 0.6f || (surfaceFlag && speed > 5);
            dustFx->emitting = active;
            if (dustSound) {
                if (active) {
                    dustSound->volume = std::clamp(speed / 60, 0.0f, 1.0f);
                    if (!dustSound->isPlaying() && dustSound->clip) dustSound->Play();
                } else {
                    dustSound->volume = Lerp(dustSound->volume, 0, 10 * dt);
                }
            }
        }
        if (w.axle && w.wheel) {
            const Vec3 up = transform().up();
            // How far the visible wheel's lower edge is above the contact point, along the bike's
            // up direction. With the centre 0.35 above the contact and radius 0.3 the gap is 0.05,
            // so the axle drops by 0.05, kept within the suspension travel around its starting
            // height.
            const float gap = glm::dot(w.wheel->position() - hit.point, up) - pw.settings().radius;
            Vec3 p = w.axle->localPosition();
            p.y = std::clamp(p.y - gap, w.pos_y - range, w.pos_y + range);
            w.axle->SetLocalPosition(p);
        }
        SetAngularDrag(crash ? 0 : 10);
        // Both wheels write grounded and the angular drag, and the rear is handled second, so its
        // contact decides the value left after the step.
        grounded = true;
    } else {
        grounded = false;
        if (dustFx) dustFx->emitting = false;
        if (w.axle) {
            Vec3 p = w.axle->localPosition();
            // With nothing under the wheel the axle hangs at the bottom of its travel.
            p.y = w.pos_y - range;
            w.axle->SetLocalPosition(p);
        }
        SetAngularDrag(0);
        if (myRigidbody) myRigidbody->AddForce(Vec3(0, -kAirPush, 0));
    }
}

void BikeControl::OnPhysicsStep() {
    if (!myRigidbody || !wheels[0].collider || !wheels[1].collider) return;
    const float dt = time().deltaTime();
    BikeSetting& s = bikeSetting;
    // A length, so the reading is never negative, in reverse either: 10 m/s reads 27.
    speed = kSpeedReading * glm::length(myRigidbody->velocity());

    // While riding, physics may not roll the bike, and OnFrame does the levelling. In a crash the
    // lock is released so that it can tumble.
    const int locks = crash ? 0 : Freeze::LocalRotationZ;
    if (myRigidbody->settings().constraints != locks)
        myRigidbody->EditSettings().constraints = locks;
    const Vec3 centre = crash ? Vec3(0) : s.shiftCentre;
    // The centre is set again only when it differs from the one last applied. The rocking below
    // moves shiftCentre, and this comparison carries the new value to the body on the following
    // step.
    if (!centreApplied_ || centre != appliedCentre_) {
        myRigidbody->SetCenterOfMass(centre);
        appliedCentre_ = centre;
        centreApplied_ = true;
    }

    ReadInputs();

    const bool lightsOn = accel < 0 || speed < 1;
    for (Light* l : bikeLights.brakeLights)
        if (l) l->intensity = Lerp(l->intensity, lightsOn ? 8.0f : 0.0f, 0.1f);

    Gearbox();
    // Must follow ReadInputs and Gearbox, which need the raw sign. In reverse, pulling back
    // becomes positive and drives, while pushing forward becomes negative and brakes. With the
    // default ratio of -10 this holds below a reading of 100.
    if (currentGear == 0 && !s.gears.empty() && speed < -10 * s.gears[0]) accel = -accel;
    // Approaches full throttle's 5500 by a tenth per step: from rest 550, then 1045, and so on.
    wantedRPM = 0.1f * (accel * 5500) + 0.9f * wantedRPM;

    float rpmSum = 0;
    int driven = 0;
    for (size_t i = 0; i < wheels.size(); ++i) {
        WheelComponent& w = wheels[i];
        PhysicsWheel& pw = *w.collider;
        const bool rear = i == 1;
        if (w.drive) {
            // Held by the brake in first or reverse, the engine revs from the throttle instead of
            // from the wheel, which is not turning freely.
            if (brake && currentGear < 2) {
                rpmSum += accel * s.idleRPM;
                // Revving against the brake rocks the bike on its centre of mass.
                s.shiftCentre.z =
                    rpmSum > 1 ? PingPong(float(time().time()) * accel * 10, 0.5f) - 0.25f : 0;
            } else {
                rpmSum += pw.rpm();
            }
            driven += 1;
        }
        // The physics wheels and the visible wheels' own colliders swap roles: in a crash the
        // former are off and the latter on, so the bike tumbles on its real shapes.
        if (pw.enabled() == crash) pw.SetEnabled(!crash);
        if (w.wheel)
            if (auto* own = w.wheel->gameObject().GetComponent<Collider>())
                if (own->enabled() != crash) own->SetEnabled(crash);

        // Negative throttle brakes both wheels, the brake control just the rear. Throttle against
        // the brake raises slip towards slipBrake, loosening the rear for a slide; at standstill
        // slip sinks towards 0, which makes it grip hard.
        if (accel < 0 || (brake && rear)) {
            if (brake && accel > 0)
                slip = Lerp(slip, s.slipBrake, accel * 0.01f);
            else if (speed > 1)
                slip = MoveTowards(slip, 1, 0.002f);
            else
                slip = MoveTowards(slip, 0, 0.02f);
            wantedRPM = 0;
            pw.brakeTorque = s.brakePower;
            // Puts the drawn wheel back to the angle stored while it last rolled freely, so it
            // looks locked.
            w.rotation = w_rotate;
        } else if (brake && !rear) {
            // The front brake is left to the rear wheel's rule.
        } else {
            pw.brakeTorque = accel == 0 ? kIdleBrake : 0;
            slip = MoveTowards(slip, 1, 0.02f);
            w_rotate = w.rotation;
        }
        if (rear) {
            // Higher slip means less grip: with stiffness 1, slip 1 gives 1, slip 3 gives about
            // 0.33, and slip 0 is held at the minimum divider and gives 100.
            const float grip = s.stiffness / std::max(slip, kMinSlip);
            const WheelSettings& now = pw.settings();
            if (now.forwardFriction.stiffness != grip || now.sidewaysFriction.stiffness != grip) {
                WheelSettings& edit = pw.EditSettings();
                edit.forwardFriction.stiffness = grip;
                edit.sidewaysFriction.stiffness = grip;
            }
        }
        Boost(dt);

        // Revolutions per minute times 6 are degrees per second: 120 rpm over a 0.02 s step turns
        // the wheel by 14.4 degrees. Wrapping keeps the angle from growing without bound.
        w.rotation = WrapDegrees(w.rotation + dt * pw.rpm() * 360 / 60);
        if (w.wheel) w.wheel->SetLocalRotation(EulerToQuat(Vec3(w.rotation, 0, 0)));
        GroundContact(i, w, dt);
    }

    const float average = driven > 1 ? rpmSum / float(driven) : rpmSum;
    motorRPM = FollowRPM(motorRPM, average, Ratio());
    const float efficiency = Efficiency(motorRPM);

    // A second loop, because torque needs the engine speed that is known only after all driven
    // wheels were summed.
    for (WheelComponent& w : wheels) {
        PhysicsWheel& pw = *w.collider;
        if (w.drive) {
            // No drive once the wheel turns faster than the throttle asks for, or in reverse above
            // a reading of 10. Otherwise nine tenths of the last torque carry over, so it builds
            // up: 120 * 9 at efficiency 1 gives 1080, then 2052, tending to ten times the first
            // value.
            if (std::fabs(wantedRPM) < std::fabs(pw.rpm()) || (currentGear == 0 && speed > 10))
                pw.motorTorque = 0;
            else
                pw.motorTorque = curTorque * Ratio() * efficiency + 0.9f * pw.motorTorque;
        }
        // Steering narrows with speed: at a reading of 100 the divider is 100 / 25 = 4, so full
        // lock is 6.25 degrees. The inner max keeps the upper bound from falling below the lower
        // one, which std::clamp does not allow.
        const float limit =
            std::clamp(speed / s.maxSteerAngle, 1.0f, std::max(1.0f, s.maxSteerAngle));
        pw.steerAngle = steer * w.maxSteer / limit;
    }

    if (audioSource) {
        // Pitch is 1 at idle and 2 at the change-up speed; 1500 rpm with the defaults gives 1000 /
        // 2000 + 1 = 1.5. Equal limits would divide by zero, so they give a plain 1.
        const float span = s.shiftUpRPM - s.idleRPM;
        const float pitch = span != 0 ? (motorRPM - s.idleRPM) / span + 1 : 1;
        audioSource->pitch = std::clamp(pitch, 1.0f, 10.0f);
        audioSource->volume = MoveTowards(audioSource->volume, std::fabs(accel) + 0.5f, 0.01f);
    }
}

void BikeControl::SetAngularDrag(float drag) {
    // Called for each wheel on each step, so the body's settings are opened for editing only when
    // the value really changes.
    if (myRigidbody && myRigidbody->settings().angularDrag != drag)
        myRigidbody->EditSettings().angularDrag = drag;
}

void BikeControl::OnCollision(Collision&) {
    // Plays on any contact, however light, and leaves the crash flag alone.
    if (bikeSounds.lowCrash) bikeSounds.lowCrash->Play();
}
