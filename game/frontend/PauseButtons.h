#pragma once
#include <vector>

#include "platform/core/Engine.h"

// A button of the pause menu: resume, restart (the current scene anew, through "Loading") or
// exit (to "Menu", through "Loading"). Each way out lifts the pause first.
class PauseButtons : public apex::Component {
    APEX_COMPONENT(PauseButtons)
  public:
    bool isResume = false;
    std::vector<apex::GameObject*> MainContents;  ///< shown again on resume
    apex::GameObject* PauseMenu = nullptr;        ///< hidden on resume
    apex::GameObject* fullScreenAd = nullptr;     ///< "Interstitial Ad", looked up at start
    bool isRestart = false;
    bool isExit = false;

    void Fields(apex::FieldVisitor& f) override;
    void Messages(apex::MessageTable& m) override;

    void OnClick();

  protected:
    void OnStart() override;
};
