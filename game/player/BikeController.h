#pragma once
#include <string>

#include "game/player/PlayerBike.h"

// The second controller of the player's motorbike in the immediate-mode GUI races: rides as
// MotoBike_01 does, but without a GUI pass, with its waypoints under "WayPoint Container",
// gentle righting and air-roll torques, a tighter steering limit when slow, and, on every
// platform but Android, the wheels driven by the "Vertical" and "Horizontal" axes.
class BikeController : public PlayerBike {
    APEX_COMPONENT(BikeController)
  public:
    static inline float mySpeed = 0;
    // Nothing in the game writes it: Android steers by the buttons.
    static inline std::string Controls;

    BikeController() : PlayerBike({"WayPoint Container", 9, 0.1f, -1}, mySpeed, Controls) {}

    void Fields(apex::FieldVisitor& f) override;

  protected:
    void DriveWheels() override;
};
