#pragma once
#include <string>

#include "game/player/PlayerBike.h"
#include "platform/gui/Gui.h"

// Rides the player's motorbike in the immediate-mode GUI race scenes, on "MotoPlayer": touch
// buttons or tilt to wheel torque and steering, the righting and air-control torques, wheel
// meshes, waypoint progress, the crash on "PlayerDown" and riding by itself on "Auto"; its GUI
// pass draws the pause picture and the reset button.
class MotoBike_01 : public PlayerBike {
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
    apex::ScreenPicture* myPunch = nullptr;
    float native_width = 1280;
    float native_height = 800;
    apex::Texture* PauseTex = nullptr;
    apex::Rect PauseR;

    MotoBike_01() : PlayerBike({"Waypoints", 25, 5000, -550}, mySpeed, Controls) {}

    void Fields(apex::FieldVisitor& f) override;

  protected:
    void OnGui() override;
    void OnStart() override;
};
