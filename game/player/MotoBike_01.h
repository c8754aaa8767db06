#pragma once
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/gui/Gui.h"

namespace apex {
class AudioSource;
class PhysicsWheel;
class RigidBody;
class ScreenPicture;
}  // namespace apex

// Rides the player's motorbike in the immediate-mode GUI race scenes, on "MotoPlayer": touch
// buttons or tilt to wheel torque and steering, the righting and air-control torques, wheel
// meshes, waypoint progress, the crash on "PlayerDown" and riding by itself on "Auto".
class MotoBike_01 : public apex::Component {
    APEX_COMPONENT(MotoBike_01)
  public:
    // The player's speed reading for the HUD, a whole number.
    static inline float mySpeed = 0;
    // "Sensor" steers by tilt; anything else by the buttons. Set by the main menu's CONTROLS
    // page and the settings' toggles, which also save it as "Controls"; every race starts
    // with the saved choice.
    static inline std::string Controls;

    apex::Rect UpR;
    apex::GuiStyle* ResetStyle = nullptr;
    apex::ScreenPicture* myback = nullptr;
    apex::ScreenPicture* myfarword = nullptr;
    apex::ScreenPicture* myleft = nullptr;
    apex::ScreenPicture* myright = nullptr;
    apex::ScreenPicture* myPunch = nullptr;
    apex::GameObject* waypointContainer = nullptr;
    std::vector<apex::Transform*> waypoints;
    int currentWaypoint = 0;
    apex::Transform* wayPoint = nullptr;
    float native_width = 1280;
    float native_height = 800;
    float mototrInput = 0;
    float SteerInput = 0;
    apex::Texture* PauseTex = nullptr;
    apex::Rect PauseR;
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

    void Fields(apex::FieldVisitor& f) override;
    void Messages(apex::MessageTable& m) override;

    void NavigateTowardsWaypoint();
    void GetWaypoints();
    void Auto() { auto_ = true; }
    apex::Sequence PlayerDown();
    void Reset();

  protected:
    void OnGui() override;
    void OnStart() override;
    void OnPhysicsStep() override;
    void OnFrame() override;

  private:
    apex::RigidBody* Body() const;
    void PlayClip(const std::string& name) const;
    void ReadTouches();
};
