#pragma once
#include <vector>

#include "platform/core/Engine.h"

// Until a profile name is stored the name entry panel is shown instead of the menu contents.
// It only activates: the scene starts with both inactive.
class CheckName : public apex::Component {
    APEX_COMPONENT(CheckName)
  public:
    std::vector<apex::GameObject*> MenuContents;
    apex::GameObject* NameContent = nullptr;

    void Fields(apex::FieldVisitor& f) override;

  protected:
    void OnEnable() override;
};
