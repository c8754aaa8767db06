#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

class RaceTracker;

// Watches a race of the UI-toolkit kind for the run's report: the tracker's texts, the results
// panel, the store's prize keys before and after, and per bike its laps, waypoints, crashes,
// put-backs, top speed reading and longest stretch without a waypoint.
class GearedRaceReport : public apex::Subsystem {
  public:
    void SceneLoaded(apex::Engine& e) override;
    void EndFrame(apex::Engine& e) override;
    nlohmann::json Report(apex::Engine& e) const;
    bool active() const { return tracker_ != nullptr; }

  private:
    struct Bike {
        std::string name;
        apex::GameObject* object = nullptr;
        int waypoints = 0;
        double lastWaypointAt = 0;  ///< s of game time
        double longestGap = 0;      ///< s
        apex::Vec3 lastPos{0};
        bool wasCrashed = false;
        bool crashedSinceReset = false;
        int crashes = 0, crashResets = 0, otherResets = 0;
        float topSpeed = 0;  // the speed reading
    };
    RaceTracker* tracker_ = nullptr;
    std::vector<Bike> bikes_;
    nlohmann::json storeBefore_;
    double lastTime_ = -1;
};
