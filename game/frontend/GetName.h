#pragma once
#include "platform/core/Engine.h"
#include "platform/gui/Gui.h"  // Ui.h needs GuiStyle complete
#include "platform/ui/Ui.h"

// Shows the stored profile name, or "Player" before one is stored; read when enabled.
class GetName : public apex::Component {
    APEX_COMPONENT(GetName)
  public:
    apex::UiLabel* myLabel = nullptr;

    void Fields(apex::FieldVisitor& f) override { f("myLabel", myLabel); }

  protected:
    void OnEnable() override;
};
