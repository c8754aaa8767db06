#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace apex {
class AudioClip;
class AudioSource;
class Light;
class ParticleSystem;
class PhysicsWheel;
class RigidBody;
}  // namespace apex

// Drives a motorbike of the UI-toolkit race scenes, the player's and the opponents' alike: a
// geared engine with an automatic gearbox, brake and slip, a boost that lifts the front wheel,
// and a body kept upright while its visible part leans. Keyboard, touch (the control
// operations) or its own waypoint following; nothing is taken before "EnableControls".
class BikeControl : public apex::Component {
    APEX_COMPONENT(BikeControl)
  public:
    enum class ControlMode { simple = 1, touch = 2, AI = 3 };

    struct WheelConnection {
        apex::Transform* wheelFront = nullptr;
        apex::Transform* wheelBack = nullptr;
        apex::Transform* AxleFront = nullptr;
        apex::Transform* AxleBack = nullptr;
    };
    struct WheelSetting {
        float Radius = 0.3f;    ///< m
        float Weight = 10;      ///< kg
        float Distance = 0.2f;  ///< m of suspension travel
    };
    struct BikeWheels {
        WheelConnection wheels;
        WheelSetting setting;
    };
    struct HitGround {
        std::string tag;
        bool grounded = false;
        apex::AudioClip* brakeSound = nullptr;
        apex::AudioClip* groundSound = nullptr;
        apex::Vec4 brakeColor{1, 1, 1, 1};
    };
    struct BikeSetting {
        bool showNormalGizmos = false;
        std::vector<HitGround> hitGround;
        apex::Transform* MainBody = nullptr;
        apex::Transform* bikeSteer = nullptr;
        float maxWheelie = 40;    ///< degrees
        float speedWheelie = 30;  ///< degrees/s
        float slipBrake = 3;
        float springs = 35000;    ///< N/m
        float dampers = 2000;     ///< N·s/m
        float bikePower = 120;    ///< N·m at the wheel per unit of gear ratio and efficiency
        float shiftPower = 220;   // the same while boosting
        float brakePower = 8000;  ///< N·m
        apex::Vec3 shiftCentre{0, -0.6f, 0};  ///< m, centre of mass in the body's frame
        float maxSteerAngle = 25;             ///< degrees
        float maxTurn = 1.5f;                 // lean of the visible body per degree of steer
        float shiftDownRPM = 1500;
        float shiftUpRPM = 2500;
        float idleRPM = 500;
        float stiffness = 1;
        bool automatic = true;
        std::vector<float> gears{-10, 9, 6, 4.5f, 3.5f, 3, 2.5f};  // entry 0 reverse
    };
    struct BikeLights {
        std::vector<apex::Light*> brakeLights;
    };
    struct BikeSounds {
        apex::AudioSource* lowCrash = nullptr;
        apex::AudioSource* nitro = nullptr;
        apex::AudioSource* switchGear = nullptr;
    };
    struct BikeParticles {
        apex::GameObject* brakeParticlePrefab = nullptr;
        apex::ParticleSystem* shiftParticle1 = nullptr;
        apex::ParticleSystem* shiftParticle2 = nullptr;
    };
    struct WheelComponent {
        apex::Transform* wheel = nullptr;
        apex::Transform* axle = nullptr;
        apex::PhysicsWheel* collider = nullptr;
        apex::Vec3 startPos{0};
        float rotation = 0;  ///< degrees
        float maxSteer = 0;  ///< degrees
        bool drive = false;
        float pos_y = 0;
    };

    ControlMode controlMode = ControlMode::simple;
    bool CanControl = false;
    BikeWheels bikeWheels;
    bool isAI = false;
    apex::GameObject* waypointContainer = nullptr;
    std::vector<apex::Transform*> waypoints;
    int currentWaypoint = 0;
    float WayPointDistance = 20;
    float steerSet = 0.2f;
    BikeLights bikeLights;
    BikeSounds bikeSounds;
    BikeParticles bikeParticles;
    std::array<apex::GameObject*, 4> Particle{};
    BikeSetting bikeSetting;
    apex::Quat SteerRotation{1, 0, 0, 0};
    bool grounded = true;
    float MotorRotation = 0;  ///< degrees
    bool crash = false;       // set and cleared by the rider's BikeAnimation
    float steer = 0;
    bool brake = false;
    bool fuckingbrake = false;
    float slip = 0;
    float steer2 = 0;  ///< degrees
    float accel = 0;
    bool shifmotor = false;
    float curTorque = 100;
    float powerShift = 100;
    bool shift = false;
    float flipRotate = 0;  ///< degrees
    float speed = 0;       // 2.7 x the body's speed in m/s
    std::vector<float> efficiencyTable{0.6f,  0.65f, 0.7f, 0.75f, 0.8f, 0.85f, 0.9f,  1.0f,
                                       1.0f,  0.95f, 0.8f, 0.7f,  0.6f, 0.5f,  0.45f, 0.4f,
                                       0.36f, 0.33f, 0.3f, 0.2f,  0.1f, 0.05f};
    float efficiencyTableStep = 250;
    float shiftDelay = 0;  ///< s since the scene was loaded
    apex::AudioSource* audioSource = nullptr;
    int currentGear = 1;
    float motorRPM = 0;
    float wantedRPM = 0;
    float w_rotate = 0;
    apex::RigidBody* myRigidbody = nullptr;
    bool shifting = false;
    float Wheelie = 0;  ///< degrees
    apex::Quat deltaRotation1{1, 0, 0, 0};
    apex::Quat deltaRotation2{1, 0, 0, 0};
    std::array<WheelComponent, 2> wheels{};  // front, rear
    float accelFwd = 0;
    float accelBack = 0;
    float steerAmount = 0;

    void Fields(apex::FieldVisitor& f) override;
    void Messages(apex::MessageTable& m) override;

    // Control operations: ignored while CanControl is false.
    void BikeAccelForward(float amount);
    void BikeAccelBack(float amount);
    void BikeBrake(bool on);
    void TriggerBrake(bool on);
    void BikeSteer(float amount);
    void BikeShift(bool on);

    void EnableControls() { CanControl = true; }
    void DisableControls() { CanControl = false; }
    void MaxSteer(float value) { steerSet = value; }
    void ResetBike();

    void ShiftUp();
    void ShiftDown();
    void GetWaypoints();
    void NavigateTowardsWaypoint();
    WheelComponent SetWheelComponent(apex::Transform* wheel, apex::Transform* axle, bool drive,
                                     float maxSteer, float pos_y);

    // The engine speed after one step of following the driven wheel at a gear ratio; a result
    // above 5500 falls back to 5200.
    static float FollowRPM(float motorRPM, float wheelRpm, float ratio);
    // The efficiency-table entry for an engine speed.
    float Efficiency(float rpm) const;

    void OnCollision(apex::Collision& c) override;

  protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnPhysicsStep() override;

  private:
    void Wake();
    void ReadInputs();
    void Gearbox();
    void Boost(float dt);
    void GroundContact(size_t index, WheelComponent& w, float dt);
    float Ratio() const;
    void SetAngularDrag(float drag);
    bool woken_ = false;
    bool brakeAsked_ = false;  // BikeBrake(true) since the last physics step
    apex::Vec3 appliedCentre_{0};
    bool centreApplied_ = false;
};
