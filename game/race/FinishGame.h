#pragma once
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace apex {
class UiLabel;
}
class RaceTimer;

// The end of a UI-toolkit race: stops the clock, fills in the results (outcome, place, prize,
// time) and pays the prize at once; shows them 2 s later; another 1.2 s later blocks every
// rider and stops game time.
class FinishGame : public apex::Component {
    APEX_COMPONENT(FinishGame)
  public:
    std::string TotalTime;
    apex::UiLabel* TimerUI = nullptr;
    apex::GameObject* FinishMenu = nullptr;
    apex::UiLabel* FinishLabel = nullptr;  // "You Win" or "Failed"
    apex::UiLabel* FinishPos = nullptr;    // "1st" ... "4th"
    apex::UiLabel* FinishCoins = nullptr;  // "$250" ... "$000"
    RaceTimer* TimerObj = nullptr;
    apex::UiLabel* FinishTime = nullptr;
    apex::GameObject* fullScreenAd = nullptr;  // "Interstitial Ad", looked up at start
    apex::GameObject* PlayerBike = nullptr;
    std::vector<apex::GameObject*> EnemyBike;
    apex::UiLabel* PositionLabel = nullptr;  // written by the race tracker
    bool Win = false;
    bool lose = false;
    std::vector<apex::GameObject*> Contents;  // the HUD, hidden with the results

    void Fields(apex::FieldVisitor& f) override;

    apex::Sequence FinishIt();
    apex::Sequence StopTime();
    void AddPrize();

  protected:
    void OnStart() override;

  private:
    std::string Position() const;
    void StopFollowing();
};
