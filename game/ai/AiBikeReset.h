#pragma once
#include <vector>

#include "platform/core/Engine.h"

// Puts an AI bike back on the track when it faces the wrong way: it follows the waypoints only
// to know the one passed last, and 2 s after the bike turned more than MaxAngle away from that
// waypoint's heading it places the bike there. The bike's controller is told "MaxSteer" 1 as
// it is placed, so it drives out of any turn, and 0.4 three seconds later.
class AiBikeReset : public apex::Component {
    APEX_COMPONENT(AiBikeReset)
  public:
    apex::GameObject* waypointContainer = nullptr;  // "WayPoint Container", looked up at start
    std::vector<apex::Transform*> waypoints;
    int currentWaypoint = 0;
    apex::Transform* wayPoint = nullptr;  // the one passed last
    int myWayPoint = 0;
    bool isWrongWay = false;
    bool resetting = false;
    float dist = 5;  ///< m, switching distance
    bool reset = true;
    int mag = 0;
    int MaxAngle = 90;  ///< degrees
    int angle = 0;      ///< degrees, this frame's heading difference

    void Fields(apex::FieldVisitor& f) override;
    void Messages(apex::MessageTable& m) override;

    void GetWaypoints();
    void NavigateTowardsWaypoint();
    apex::Sequence WrongWayReset();
    apex::Sequence ResetAIBike();
    // A crash's reset comes as the message "ResetAIBike".
    void OnResetAIBike() { StartSequence(ResetAIBike()); }

    int placements = 0;  // how often the bike was put back, for the run's report

  protected:
    void OnStart() override;
    void OnFrame() override;
};
