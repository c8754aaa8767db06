#pragma once
#include <cmath>
#include <cstdint>

#include "platform/core/Assert.h"

namespace apex {

// Clocks of the running game. The engine writes them; components read them.
// Physics time is counted in whole steps and derived from the count, so it cannot drift.
class Time {
  public:
    static constexpr float kFixedStep = 0.02f;  ///< s, one physics step

    // Inside a physics step these read the fixed step and the physics clock.
    float deltaTime() const { return inPhysicsStep_ ? fixedDeltaTime() : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float fixedDeltaTime() const { return kFixedStep; }
    double time() const { return inPhysicsStep_ ? fixedTime() : time_; }
    double fixedTime() const { return double(physicsSteps_) * kFixedStep; }
    double unscaledTime() const { return unscaledTime_; }
    double realtimeSinceStartup() const { return realtime_; }
    double timeSinceLevelLoad() const { return time() - levelLoadTime_; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float s) {
        APEX_ASSERT_MSG(std::isfinite(s) && s >= 0, "a time scale is a finite number of 0 or more");
        timeScale_ = s < 0 ? 0 : s;
    }
    int64_t frameCount() const { return frames_; }
    int64_t physicsStepCount() const { return physicsSteps_; }
    bool inPhysicsStep() const { return inPhysicsStep_; }

  private:
    friend class Engine;
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    double time_ = 0;
    double unscaledTime_ = 0;
    double realtime_ = 0;
    double levelLoadTime_ = 0;
    float timeScale_ = 1;
    int64_t frames_ = 0;
    int64_t physicsSteps_ = 0;
    bool inPhysicsStep_ = false;
};

}  // namespace apex
