#pragma once
#include "platform/core/Engine.h"
#include "platform/gui/Gui.h"  // Ui.h needs GuiStyle complete
#include "platform/ui/Ui.h"

// The credit balance label on "CreditManager". Purchases call UpdateCredits() after they
// lower "Credits".
class CreditManager : public apex::Component {
    APEX_COMPONENT(CreditManager)
  public:
    int TotalCredit = 0;                  ///< the balance last read
    apex::UiLabel* MoneyLabel = nullptr;  ///< set in the scene

    void Fields(apex::FieldVisitor& f) override;

    void UpdateCredits();

  protected:
    void OnEnable() override { UpdateCredits(); }
};
