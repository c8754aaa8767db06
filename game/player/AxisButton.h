#pragma once
#include <string>

#include "platform/core/Engine.h"

namespace apex {
class ScreenPicture;
}

// An on-screen button that stands for an input axis value ("Horizontal" -1, "Vertical" 1, ...)
// or a virtual button ("Jump") while a finger rests on it, so a phone rides the geared bike's
// keyboard mode with the same axes the keys and pads give.
class AxisButton : public apex::Component {
    APEX_COMPONENT(AxisButton)
  public:
    apex::ScreenPicture* button = nullptr;
    std::string axis;           // empty: no axis
    float value = 1;            // what it adds to the axis while pressed
    std::string virtualButton;  // empty: no button
    bool pressed = false;

    void Fields(apex::FieldVisitor& f) override;

  protected:
    void OnFrame() override;
    void OnDisable() override;

  private:
    void Apply(bool on);
};
