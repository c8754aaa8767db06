#pragma once
#include <string>

#include "platform/core/Engine.h"
#include "platform/gui/Gui.h"

namespace apex {
class InputState;
class Light;
class PhysicsWheel;
class RigidBody;
struct Touch;
}  // namespace apex

// The free-ride motorbike: a body on two physics wheels driven by keys (or, on phones, six
// touch regions), with speed and reverse limits by brake torque, a 30° wheelie stunt, a brake
// light and nose dive, a head light, a visual lean into turns, wheel meshes, engine sound and
// a switch between the desktop orbit camera and the chase camera.
//
// The body's local Euler z is its pitch and x its lean: the bike's nose points along its own +x.
class MotorBike_Engine : public apex::Component {
    APEX_COMPONENT(MotorBike_Engine)
  public:
    // The speed reading every bike writes and the cameras read: 3.2 x speed in m/s.
    static inline float SpeedFloat = 0;
    // Forces the phone controls (touch regions, chase camera) on a desktop: a run's --phone.
    static inline bool forcePhoneControls = false;

    float SteerAngle = 0;
    std::string DirectionTilt;
    float AngleToPosition = 0;
    float WheelSteerValue = 0;
    float MaxEngineRPM = 3000;
    float RegisterEngineTorque = 0;
    float RegisterMaxEngineRPM = 0;
    int RegisterEngineAcceleration = 0;
    float RegisterSteerAngle = 0;
    std::string Touch0;
    float SteerTouchTime = 0;
    bool Rear = true;
    int Speed = 0;
    int SpeedLimit = 62;
    int ReverseLimit = 10;
    float EngineTorque = 310;
    int EngineAcceleration = 160;
    float WheelSteerAngle = 27;
    float CurrentSteerAngle = 0;
    int EngineRPM = 0;
    apex::Vec4 RedLightON{0};
    apex::Vec4 RedLightOFF{0};
    apex::Light* FrontLight = nullptr;
    apex::GameObject* Body = nullptr;
    apex::GameObject* WheelSteer = nullptr;
    apex::GameObject* FrontPart = nullptr;
    apex::GameObject* FrontWheelMesh = nullptr;
    apex::GameObject* BackWheelMesh = nullptr;
    apex::PhysicsWheel* FrontWheel = nullptr;
    apex::PhysicsWheel* BackWheel = nullptr;
    float Ztilt = 0;
    float ZtiltAdd = 0;
    std::string ZtiltString;
    float StuntTiltValue = 0;
    std::string StuntString;
    float brakeTime = -5;
    float rValue = 0;
    apex::Texture* ButtonRearUp = nullptr;
    apex::Texture* ButtonRearDown = nullptr;
    apex::GuiStyle* GUIAccelerate = nullptr;
    apex::GuiStyle* GUIBrake = nullptr;
    apex::GuiStyle* GUIRear = nullptr;
    apex::GuiStyle* GUIStuntButton = nullptr;
    apex::GuiStyle* GUIArrowLeft = nullptr;
    apex::GuiStyle* GUIArrowRight = nullptr;
    apex::GuiStyle* GUIStyleSpeed = nullptr;
    apex::GameObject* StandaloneCamera = nullptr;
    apex::GameObject* MobileCamera = nullptr;
    apex::GameObject* MapTerrain = nullptr;
    float CheckTilt = 0;

    void Fields(apex::FieldVisitor& f) override;

    // Does the running platform count as a phone (or are the phone controls forced)?
    bool OnPhone() const;

    // Steps of the frame, on the fields as they stand (tests run them one by one).
    void DesktopLean(float dt);
    void PhoneLean(float dt);
    // The phone's touch regions, for one touch (MotorBike_EngineTouch.cpp).
    void TouchControls(const apex::Touch& t, int width, int height, float dt);

  protected:
    void OnStart() override;
    void OnFrame() override;
    void OnGui() override;

  private:
    apex::RigidBody* Rigid() const;
    float SteerNow() const;
    bool EngineSpeedsUp() const;
    void SetBrakeLight(const apex::Vec4& colour) const;
    void SetLocalEulerX(float x);
    void SetLocalEulerZ(float z);
    // Sets the bike's local Euler angles unless that would sink its body into something.
    bool PoseBody(const apex::Vec3& euler);  // false when the pose was left out
    void Stunt();
    void NoseDive(float dt);
    // One straightening move: by `slowStep` below a reading of 80, `fastStep` above it.
    void Straighten(float slowStep, float fastStep);
    void MoveLeanTowardsSteer(float step);
    void PlaceWheel(const apex::PhysicsWheel& wheel, apex::GameObject* mesh, float dt);
    void EngineSound();
};
