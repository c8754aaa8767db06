// The phone controls of the free-ride bike: six fixed screen regions read from the raw touches
// (the buttons the GUI pass draws are only their look), and the lean that goes with them.
#include "game/player/MotorBike_Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWheel.h"
#include "platform/render/MeshRenderer.h"

using namespace apex;

namespace {

constexpr float kSteerRamp = 0.834534f;  ///< degrees per frame and holding finger
constexpr float kSteerReturn = 4;        ///< degrees per frame once the arrow is let go

// Strictly inside: a touch on an edge is outside. Bottom-left origin.
bool Inside(const Vec2& p, float x0, float x1, float y0, float y1) {
    // Because edges are excluded, a touch at y = 150 belongs to neither the accelerate nor the
    // brake region, which meet there.
    return p.x > x0 && p.x < x1 && p.y > y0 && p.y < y1;
}

}  // namespace

// Runs once per touch, after OnFrame has written the key torque and steering, so what is set here
// wins for the frame. FrontWheel must not be null. Each call ends in PhoneLean, so two fingers
// advance the lean twice.
void MotorBike_Engine::TouchControls(const Touch& t, int width, int /*height*/, float dt) {
    const Vec2 p = t.position;
    const float W = float(width);
    const float half = float(width / 2);
    const bool stationary = t.phase == TouchPhase::Stationary;
    const bool ended = t.phase == TouchPhase::Ended;
    PhysicsWheel& front = *FrontWheel;

    if (Inside(p, W - 150, W, 50, 150) && stationary) {  // accelerate
        const float torque =
            RegisterEngineAcceleration != 0 ? EngineTorque / float(RegisterEngineAcceleration) : 0;
        // Rear being true means forwards; it starts true, and the toggle below flips the sign of
        // the torque.
        if (Rear) {
            front.motorTorque = torque;
        } else {
            front.motorTorque = -torque;
            if (EngineRPM < 0) {
                // Holds the reversing speed down: from 6 up the brake goes on and Speed is set to
                // 9, at 4 or less it comes off, and at 5 it stays as it was.
                if (Speed >= 6) {
                    front.brakeTorque = 25;
                    Speed = 9;
                } else if (Speed <= 4) {
                    front.brakeTorque = 0;
                }
            }
            if (EngineRPM >= 1) front.brakeTorque = 5;
        }
    }
    if (Inside(p, W - 150, W, 150, 300)) {  // brake
        if (stationary) {
            SetBrakeLight(RedLightON);
            front.brakeTorque = 22;
        } else if (ended) {
            SetBrakeLight(RedLightOFF);
            front.brakeTorque = 10;
        }
    }
    // Only the first frame of a press counts; testing for a resting finger would flip the
    // direction on every frame of the hold.
    if (Inside(p, half + 160, half + 260, 30, 150) && t.phase == TouchPhase::Began) Rear = !Rear;
    if (Inside(p, 20, 170, 150, 300)) {  // stunt
        if (stationary) {
            // Stunt has already run in this frame, so the wheelie starts on the next one.
            StuntString = "GetUp";
            ZtiltString = "";
        } else if (ended) {
            StuntString = "GetDown";
        }
    }
    const bool left = Inside(p, 20, 170, 30, 150);
    const bool right = Inside(p, 200, 320, 30, 150);
    if (!left && !right && Touch0 == "Ended") {
        if (SteerTouchTime > 0) {
            SteerTouchTime -= kSteerReturn;
            front.steerAngle = SteerTouchTime;
        }
        if (SteerTouchTime < 0) {
            SteerTouchTime += kSteerReturn;
            front.steerAngle = SteerTouchTime;
        }
    }
    if (left || right) {
        const float sign = left ? -1.0f : 1.0f;
        if (stationary) {
            Touch0 = "Stationary";
            // Builds an unsigned angle, and the side gives the sign. With a limit of 27° it takes
            // 33 steps and ends at 27.5°, up to one step over the limit.
            if (SteerAngle > SteerTouchTime) SteerTouchTime += kSteerRamp;
            front.steerAngle = sign * SteerTouchTime;
        } else if (ended) {
            Touch0 = "Ended";
            SteerTouchTime = 0;
            front.steerAngle = 0;
        }
    }
    PhoneLean(dt);
}

void MotorBike_Engine::PhoneLean(float dt) {
    const float s = SteerNow();
    if (EngineSpeedsUp() && Speed != 0) {
        float h = 0;
        if (SpeedFloat > 30)
            h = 1.56789f;
        else if (SpeedFloat < 30)
            h = 0.5678901f;
        // Unlike the desktop lean, this does not depend on how far the bar is turned. With a
        // SpeedLimit of 62, a reading of 50 and 0.02 s it is 1.56789 * 0.02 * 22 = 0.69°. At
        // exactly 30 it is 0.
        const float amount = h * dt * (float(SpeedLimit + 10) - SpeedFloat);
        if (s > 0) {
            DirectionTilt = "Right";
            CurrentSteerAngle = s;
            if (s > 0.5f && AngleToPosition > -24 && AngleToPosition < 24 && s != AngleToPosition)
                AngleToPosition += amount;
        } else {
            DirectionTilt = "Left";
            CurrentSteerAngle = -s;
            if (s < -0.5f && AngleToPosition > -24 && AngleToPosition < 24 && s != AngleToPosition)
                AngleToPosition -= amount;
        }
        SetLocalEulerX(-1.4f * AngleToPosition);
    }
    const float step = 0.7678901f * SpeedFloat * dt;
    // This test and the next exclude each other, so one call makes at most one straightening move,
    // and none when EngineRPM equals the stored reading.
    if (float(EngineRPM) > RegisterMaxEngineRPM && s >= -2 && s <= 2) MoveLeanTowardsSteer(step);
    if (float(EngineRPM) < RegisterMaxEngineRPM && s >= -2 && s <= 2) MoveLeanTowardsSteer(step);
    // The cut value lies above the 24° gate, so no more lean is added until straightening brings
    // it back under.
    if (AngleToPosition > 25) AngleToPosition = 24.8f;
    if (AngleToPosition < -25) AngleToPosition = -24.8f;
}
