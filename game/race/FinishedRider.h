#pragma once
#include "platform/core/Engine.h"

// Once a motorbike's race is over it rides through the other bikes instead of into them. The
// computer riders lap on after their laps and the player's bike rides itself home at a crawl;
// without this the pack arrives at full speed and throws the slow bikes about. The finished bike
// (its body and wheels) moves to a layer that meets no other bike: a ghost, as lapped traffic
// is in most racing games, while the road, walls and triggers still hold it.
class FinishedRider : public apex::Component {
    APEX_COMPONENT(FinishedRider)
  public:
    int finishLap = 5;    // an AI rider's lap count at which its race is over, as the standing's
    int ghostLayer = 12;  // the layer a finished bike rides on; no bike collides with it
    bool finished = false;

    void Fields(apex::FieldVisitor& f) override;

    // Is this bike's race over: the player's bike riding itself home, or an AI rider's laps done?
    bool RaceOver() const;

  protected:
    void OnStart() override;
    void OnFrame() override;

  private:
    void Ghost();
    int bikeLayer_ = 0;
};
