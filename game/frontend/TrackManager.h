#pragma once
#include <vector>

#include "platform/core/Engine.h"

// Shows one track panel of `TrackInUse` at a time and steps through them on "fwd" and "Back",
// wrapping at both ends, as the garage does with its bikes.
class TrackManager : public apex::Component {
    APEX_COMPONENT(TrackManager)
  public:
    std::vector<apex::GameObject*> TrackInUse;
    int TrackToSelect = 0;

    void Fields(apex::FieldVisitor& f) override;
    void Messages(apex::MessageTable& m) override;

    void fwd();
    void Back();

  protected:
    void OnStart() override { TrackToSelect = 0; }
};
