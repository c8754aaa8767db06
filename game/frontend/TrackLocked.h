#pragma once
#include <string>

#include "platform/core/Engine.h"
#include "platform/gui/Gui.h"  // Ui.h needs GuiStyle complete
#include "platform/ui/Ui.h"

// A UI-toolkit track button bought with credits: while locked a click buys it (when the
// balance is above the price); once bought a click starts its race through "Loading".
// `TrackName` is its lock key, shared with a TrackGUI panel of the same name.
class TrackLocked : public apex::Component {
    APEX_COMPONENT(TrackLocked)
  public:
    std::string TrackName;
    int TrackPrice = 0;
    apex::GameObject* creditManager = nullptr;
    int TotalCredits = 0;
    bool locked = false;
    apex::GameObject* LockedGUI = nullptr;  // active while locked
    apex::GameObject* PriceTag = nullptr;   // active while locked
    std::string NextLevel;                  // the race scene
    apex::UiLabel* BuyNowLabel = nullptr;
    std::string TrackText;  // the caption once unlocked

    void Fields(apex::FieldVisitor& f) override;
    void Messages(apex::MessageTable& m) override;

    void OnClick();

  protected:
    void OnStart() override;

  private:
    void LockedLook();
    void UnlockedLook();
};
