#pragma once
#include "platform/core/Engine.h"

class RaceTracker;

// A checkpoint volume of a UI-toolkit race: tells the tracker which bike came through.
class RaceCheckpoint : public apex::Component {
    APEX_COMPONENT(RaceCheckpoint)
  public:
    RaceTracker* tracker = nullptr;  // the scene's tracker, looked up at start

    void Fields(apex::FieldVisitor& f) override;
    void OnTriggerEnter(apex::Collider& other) override;

  protected:
    void OnStart() override;
};
