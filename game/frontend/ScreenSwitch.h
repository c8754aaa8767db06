#pragma once
#include <vector>

#include "platform/core/Engine.h"

// A UI-toolkit button that moves between the screens of a scene: hides `hide`, then shows
// `show`, with the click cue.
class ScreenSwitch : public apex::Component {
    APEX_COMPONENT(ScreenSwitch)
  public:
    std::vector<apex::GameObject*> hide;
    std::vector<apex::GameObject*> show;

    void Fields(apex::FieldVisitor& f) override;
    void Messages(apex::MessageTable& m) override;

    void OnClick();
};
