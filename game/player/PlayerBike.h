#pragma once
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace apex {
class PhysicsWheel;
class RigidBody;
class ScreenPicture;
}  // namespace apex

// What the two player controllers of the immediate-mode GUI races share: a rigid body on two
// physics wheels driven by touch buttons or tilt, the speed table, the righting and air-control
// torques, wheel meshes, waypoint progress, the crash on "PlayerDown" and riding by itself on
// "Auto". The race standing, the countdown and the HUD take whichever one rides "MotoPlayer".
class PlayerBike : public apex::Component {
  public:
    apex::ScreenPicture* myback = nullptr;
    apex::ScreenPicture* myfarword = nullptr;
    apex::ScreenPicture* myleft = nullptr;
    apex::ScreenPicture* myright = nullptr;
    apex::GameObject* waypointContainer = nullptr;
    std::vector<apex::Transform*> waypoints;
    int currentWaypoint = 0;
    apex::Transform* wayPoint = nullptr;
    float mototrInput = 0;
    float SteerInput = 0;
    apex::GameObject* Anim = nullptr;
    std::vector<std::string> Acts;
    apex::Transform* CoM = nullptr;
    float CurSpeed = 0;
    float MaxSpeed = 400;
    float MinSpeed = 0;
    int CurGear = 0;
    float Torque = 40;
    float MaxTorque = 1000;
    bool auto_ = false;  // the scene's "auto"; the word is taken in C++
    apex::PhysicsWheel* WheelF = nullptr;
    apex::PhysicsWheel* WheelR = nullptr;
    apex::Transform* WFmesh = nullptr;
    apex::Transform* WRmesh = nullptr;
    float SteerAngle = 0;
    float RotVal1 = 0;
    float RotVal2 = 0;
    bool stop = false;
    int myWayPoint = 0;

    void Messages(apex::MessageTable& m) override;

    void NavigateTowardsWaypoint();
    void GetWaypoints();
    void Auto() { auto_ = true; }
    apex::Sequence PlayerDown();
    void Reset();

    // The speed reading this controller publishes, a whole number.
    float PublishedSpeed() const { return *speed_; }

  protected:
    // Where the two controllers differ.
    struct Variant {
        const char* container;  // the waypoint container's object name
        float slowSteer;        // steering limit below a reading of 30, manual riding
        float righting;         // righting torque per unit of steering, N m
        float airRoll;          // air roll torque per unit of steering (keys A, D), N m
    };
    // `speed` and `controls` are the controller's own class-wide values.
    PlayerBike(const Variant& v, float& speed, const std::string& controls)
        : variant_(v), speed_(&speed), controls_(&controls) {}

    // The riding fields both controllers list, from "Anim" to "myWayPoint", in that order.
    void RidingFields(apex::FieldVisitor& f);
    void OnStart() override;
    void OnPhysicsStep() override;
    void OnFrame() override;
    // Frame steps 3 and 4: the rear wheel's motor torque and the front wheel's steer angle.
    virtual void DriveWheels();
    // Front wheel steer angle from the control scheme: tilt when it is "Sensor", else the
    // steering input.
    void SteerByScheme();

  private:
    apex::RigidBody* Body() const;
    void PlayClip(const std::string& name) const;
    void ReadTouches();

    Variant variant_;
    float* speed_;
    const std::string* controls_;
};
