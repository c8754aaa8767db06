#pragma once
#include "platform/core/Engine.h"
#include "platform/input/Input.h"

// Keeps the screen from dimming or sleeping while the app runs.
class StayAwake : public apex::Component {
    APEX_COMPONENT(StayAwake)
  protected:
    void OnStart() override {
        if (auto* in = engine().Get<apex::InputState>())
            in->SetSleepTimeout(apex::InputState::kNeverSleep);
    }
};
