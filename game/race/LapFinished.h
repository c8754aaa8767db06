#pragma once
#include "platform/core/Engine.h"

namespace apex {
class UiLabel;
}

// Watches the lap text the race tracker writes and starts the finish once it reads "Finished".
class LapFinished : public apex::Component {
    APEX_COMPONENT(LapFinished)
  public:
    apex::GameObject* FollowCam = nullptr;  // carries the FinishGame
    apex::UiLabel* myLabel = nullptr;
    bool Finished = false;

    void Fields(apex::FieldVisitor& f) override;

  protected:
    void OnFrame() override;
};
