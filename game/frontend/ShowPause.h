#pragma once
#include <vector>

#include "platform/core/Engine.h"

// Opens the pause menu: from the pause button (through "showMenu"), and by itself whenever the
// system pauses or resumes the app, so coming back always finds the game paused.
class ShowPause : public apex::Component {
    APEX_COMPONENT(ShowPause)
  public:
    apex::GameObject* PauseMenu = nullptr;
    std::vector<apex::GameObject*> myContents;  ///< hidden while paused
    apex::GameObject* fullScreenAd = nullptr;   ///< "Interstitial Ad", looked up at start

    void Fields(apex::FieldVisitor& f) override;
    void Messages(apex::MessageTable& m) override;

    void showMenu();

  protected:
    void OnStart() override;
    void OnAppPause(bool) override;
    void OnFrame() override;  // the back key pauses; the resume button is marked backKey

  private:
    void Pause(bool askForAd);
};
