#pragma once
#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"

// Sums up a free ride for the run's report: the speed shown at the end and the best one, the
// distance ridden, the highest wheelie, and the longest jump (both wheels off the ground).
class RideReport : public apex::Subsystem {
  public:
    void SceneLoaded(apex::Engine& e) override;
    void EndFrame(apex::Engine& e) override;
    nlohmann::json Report(apex::Engine& e) const;

  private:
    bool active_ = false;
    int topSpeed_ = 0;
    float topStunt_ = 0;         ///< degrees
    double airborneSince_ = -1;  ///< s of game time; -1 on the ground
    double longestJump_ = 0;     ///< s
    int jumps_ = 0;              // flights longer than a tenth of a second
};
