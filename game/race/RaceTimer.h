#pragma once
#include <string>

#include "platform/core/Engine.h"

namespace apex {
class UiLabel;
}

// The clock of a UI-toolkit race: started by the Starter, shown in a label, stopped at the
// finish, where the best time so far is kept in "MissionTime".
class RaceTimer : public apex::Component {
    APEX_COMPONENT(RaceTimer)
  public:
    float timecount = 0;  ///< s
    float starttime = 0;  ///< s of game time
    std::string timeCounter;
    bool start = false;
    int TimeMiliSec = 0;
    apex::UiLabel* myTimerLabel = nullptr;

    void Fields(apex::FieldVisitor& f) override;

    void StartNow();
    void StopTimer();

  protected:
    void OnFrame() override;
};
