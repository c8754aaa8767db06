#pragma once
#include "platform/core/Engine.h"

namespace apex {
class ScreenPicture;
class UiLabel;
}  // namespace apex

// The readout of a geared bike: speed, gear (green number, red "R", white "N"), a rev
// counter's needle and the boost bar.
class BikeGUI : public apex::Component {
    APEX_COMPONENT(BikeGUI)
  public:
    apex::ScreenPicture* tachometerNeedle = nullptr;
    apex::ScreenPicture* barShiftGUI = nullptr;  // full width at a boost reserve of 100
    apex::UiLabel* speedText = nullptr;
    apex::UiLabel* GearText = nullptr;
    int gearst = 0;
    float thisAngle = -150;  ///< degrees

    void Fields(apex::FieldVisitor& f) override;

  protected:
    void OnFrame() override;
};
