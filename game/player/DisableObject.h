#pragma once
#include "platform/core/Engine.h"

// Shows its object only with touch steering: hidden when tilt ("Sensor") was chosen.
class DisableObject : public apex::Component {
    APEX_COMPONENT(DisableObject)
  protected:
    void OnStart() override;
};
