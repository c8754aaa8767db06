#pragma once
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace apex {
class Camera;
}
class RaceTimer;

// The start of a UI-toolkit race, on the intro rig: the camera intro, then one countdown label
// a second with the HUD shown at "1", then control to the AI bikes and the player, the clock
// started, and the rig gone.
class Starter : public apex::Component {
    APEX_COMPONENT(Starter)
  public:
    int countMax = 0;
    int countDown = 0;
    std::vector<apex::GameObject*> LabelsObjs;  // entry k shows while the count is k
    std::vector<apex::GameObject*> Enemy;
    apex::GameObject* Player = nullptr;
    apex::GameObject* FollowCamera = nullptr;  // the chase camera
    apex::Camera* myCam = nullptr;             // the intro camera
    RaceTimer* UITimer = nullptr;
    std::vector<apex::GameObject*> UIContents;  // the HUD, shown with label 1
    std::string CamAnim;                        // the intro clip on the rig's Animation

    void Fields(apex::FieldVisitor& f) override;

    apex::Sequence StartAnim();
    apex::Sequence StartRace();

  protected:
    void OnStart() override;

  private:
    void SetFollowCamera(bool on);
};
