#pragma once
#include <vector>

#include "platform/core/Engine.h"

namespace apex {
class UiLabel;
}
class RaceTimer;

// The race-position tracker of the UI-toolkit races. It counts each bike's laps by the
// checkpoint volumes passed in order (entry 0 on the start line: its first crossing starts
// lap 1), orders the bikes by laps, then checkpoints, then distance along the track, and
// writes the player's place ("1" to "4") and lap ("Lap 2/3", "Finished" once the last lap is
// done) into two labels. A bike that has finished keeps its place.
class RaceTracker : public apex::Component {
    APEX_COMPONENT(RaceTracker)
  public:
    std::vector<apex::GameObject*> Bikes;        // entry 0 is the player's
    std::vector<apex::GameObject*> Checkpoints;  // in the order they are passed
    int Laps = 3;
    apex::UiLabel* PositionText = nullptr;
    apex::UiLabel* LapText = nullptr;
    RaceTimer* Clock = nullptr;  // the race starts when it does

    // Per bike, in the order of Bikes.
    std::vector<int> lap;             // 0 until the start line is first crossed
    std::vector<int> nextCheckpoint;  // index into Checkpoints
    std::vector<float> along;         ///< m along the track from its last checkpoint
    std::vector<int> place;           // 1 to 4
    std::vector<float> finishedAt;    ///< s of race time; -1 while racing
    int finishers = 0;

    void Fields(apex::FieldVisitor& f) override;

    // A checkpoint volume saw a bike (by its root object) enter.
    void Passed(apex::GameObject& bike, apex::GameObject& checkpoint);
    // How much of the race a bike has ridden, 0 to 1 (1 once finished).
    float Progress(size_t bike) const;
    float lapLength() const { return lapLength_; }

  protected:
    void OnStart() override;
    void OnFrame() override;

  private:
    float ArcOf(const apex::Vec3& p, int& segment) const;
    float Gone(float arc, int gate) const;  ///< m from checkpoint `gate` to `arc`
    float RaceTime() const;
    void Order();
    std::vector<apex::Vec3> line_;  // the waypoints, a closed line
    std::vector<float> arcAt_;      ///< m from waypoint 0 to each waypoint
    std::vector<float> gateArc_;    ///< m from waypoint 0 to each checkpoint
    std::vector<int> segment_;      // per bike: the piece of line it was last nearest to
    std::vector<float> arc_;        ///< m, per bike, from waypoint 0
    float lapLength_ = 0;           ///< m
    double raceStart_ = -1;         ///< s of game time
};
