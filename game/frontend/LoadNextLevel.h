#pragma once
#include <string>

#include "platform/core/Engine.h"

// A button that goes to the scene `NextLevel` through "Loading"; with `isContinue` it also
// marks a moment for an advertisement.
class LoadNextLevel : public apex::Component {
    APEX_COMPONENT(LoadNextLevel)
  public:
    std::string NextLevel;
    bool isContinue = false;
    apex::GameObject* fullScreenAd = nullptr;  ///< "Interstitial Ad", only with isContinue

    void Fields(apex::FieldVisitor& f) override;
    void Messages(apex::MessageTable& m) override;

    void OnClick();

  protected:
    void OnStart() override;
};
