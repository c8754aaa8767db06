#pragma once
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace apex {
class RigidBody;
}
class AI_Bike;
class EnemyLapGet;
class PlayerBike;
class OffTrackReset;

// Watches a race of the immediate-mode kind and sums it up for the run's report: the player's
// standing and clock, each bike's progress and its longest stretch without a waypoint, the
// prizes paid and what reached the plug-in stand-ins.
class RaceReport : public apex::Subsystem {
  public:
    void SceneLoaded(apex::Engine& e) override;
    void EndFrame(apex::Engine& e) override;
    nlohmann::json Report(apex::Engine& e) const;
    bool active() const { return active_; }

  private:
    struct Bike {
        std::string name;
        int waypoints = 0;
        double lastWaypointAt = 0;  ///< s, scaled game time
        double longestGap = 0;      ///< s
        apex::Vec3 lastPos{0};
        int laps = 0;
        double lapsDoneAt = -1;  ///< s, when the fourth lap was completed
        // Speed readings (3 x m/s, as the HUD shows) while racing, until its four laps.
        float topSpeed = 0;
        double speedSum = 0;
        int speedFrames = 0;
        double longestOffRoad = 0;  ///< s with no wheel on the road
        int putBacks = 0;           // by the marshal (OffTrackReset)
        bool insideBounds = true;   // never outside the terrain's box
    };
    // What each frame reads, looked up again only when objects or components come or go.
    // The components of a bike that each frame reads.
    struct Parts {
        PlayerBike* player = nullptr;
        AI_Bike* ai = nullptr;
        EnemyLapGet* lap = nullptr;
        apex::RigidBody* body = nullptr;
        OffTrackReset* reset = nullptr;
    };
    static Parts PartsOf(apex::GameObject& o);
    struct Watched {
        apex::GameObject* object = nullptr;
        Bike* bike = nullptr;
        Parts parts;
    };
    void Resolve(apex::Engine& e);
    uint64_t resolvedAt_ = ~uint64_t(0);
    std::vector<Watched> watched_;
    class myPosition* position_ = nullptr;
    // The race as it ended, when the player crossed the line for the last time: the bike rides
    // on by itself after that and every count goes on, so live values run past the race.
    struct Finish {
        bool reached = false;
        int lap = 0, checkpoint = 0, waypoints = 0;
        std::map<std::string, Bike> bikes;
    } finish_;
    // The counts the standing last compared, player first: the final position comes from these.
    int standing_[4] = {0, 0, 0, 0};
    // Position changes: a pair of riders whose progress counts swap order, until the finish.
    int order_[4][4] = {};
    int overtakes_ = 0;
    apex::Vec3 boundsMin_{0}, boundsMax_{0};
    bool hasBounds_ = false;
    bool active_ = false;
    double raceStart_ = 4;  ///< s after the scene loads: the countdown
    int xpAtStart_ = 0, creditsAtStart_ = 0;
    std::map<std::string, Bike> bikes_;
};
