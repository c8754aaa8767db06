#pragma once
#include <vector>

#include "platform/core/Engine.h"

namespace apex {
class PhysicsWheel;
class RigidBody;
}  // namespace apex

// Drives one computer rider's motorbike along the waypoints ("MotoEnemy_A" to "_C"): wheel
// torque and steering from the previous frame's aim, a speed table that holds it near a reading
// of 80, the roll torque, wheel meshes, and a put-back at the last waypoint when airborne.
class AI_Bike : public apex::Component {
    APEX_COMPONENT(AI_Bike)
  public:
    float mototrInput = 0;
    float SteerInput = 0;
    apex::GameObject* waypointContainer = nullptr;
    std::vector<apex::Transform*> waypoints;
    int currentWaypoint = 0;
    apex::Transform* wayPoint = nullptr;
    apex::GameObject* Anim = nullptr;
    apex::Transform* CoM = nullptr;
    float CurSpeed = 0;
    float MaxSpeed = 400;
    float MinSpeed = 0;
    float Torque = 40;
    float MaxTorque = 1000;
    apex::PhysicsWheel* WheelF = nullptr;
    apex::PhysicsWheel* WheelR = nullptr;
    apex::Transform* WFmesh = nullptr;
    apex::Transform* WRmesh = nullptr;
    float SteerAngle = 0;
    float RotVal1 = 0;
    float RotVal2 = 0;
    int myWayPoint = 0;
    int AILap = 0;
    apex::GameObject* backtrigger = nullptr;
    bool stop = false;

    void Fields(apex::FieldVisitor& f) override;

    void GetWaypoints();
    void NavigateTowardsWaypoint();
    apex::Sequence Reset();

  protected:
    void OnStart() override;
    void OnFrame() override;
    void OnPhysicsStep() override;

  private:
    apex::RigidBody* Body() const;
};
