#pragma once
#include <vector>

#include "platform/core/Engine.h"

// On the player's geared motorbike: follows the waypoints to know the one passed last, shows
// the wrong-way sign while the bike faces away from it, and puts the bike back there on
// "ResetBikeNew".
class BikeResetAndWrongWay : public apex::Component {
    APEX_COMPONENT(BikeResetAndWrongWay)
  public:
    apex::GameObject* waypointContainer = nullptr;
    std::vector<apex::Transform*> waypoints;
    int currentWaypoint = 0;
    apex::Transform* wayPoint = nullptr;
    int myWayPoint = 0;
    float dist = 5;  ///< m
    int angle = 0;   ///< whole degrees
    apex::GameObject* WrongWayHUD = nullptr;
    bool reset = true;
    int mag = 0;
    int MaxAngle = 90;  ///< degrees

    void Fields(apex::FieldVisitor& f) override;
    void Messages(apex::MessageTable& m) override;

    void GetWaypoints();
    void NavigateTowardsWaypoint();
    void ResetBikeNew();

    // Whole degrees between two directions, cut towards zero.
    static int HeadingDifference(const apex::Vec3& a, const apex::Vec3& b);

  protected:
    void OnStart() override;
    void OnFrame() override;
};
