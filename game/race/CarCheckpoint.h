#pragma once
#include <vector>

#include "platform/core/Engine.h"

// The player's ordered checkpoint list (entry 0 on the start/finish line) and the progress
// counters. The counters are class-wide, so each race scene's start resets them.
class CarCheckpoint : public apex::Component {
    APEX_COMPONENT(CarCheckpoint)
  public:
    std::vector<apex::Transform*> checkPointArray;
    static inline int currentCheckpoint = 0;  // index of the next checkpoint to pass
    static inline int currentLap = 0;
    static inline apex::Vec3 startPos{0, 0, 0};

    void Fields(apex::FieldVisitor& f) override { f("checkPointArray", checkPointArray); }

  protected:
    void OnStart() override {
        currentCheckpoint = 0;
        currentLap = 0;
        startPos = transform().position();
    }
};
