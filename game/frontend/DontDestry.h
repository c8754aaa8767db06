#pragma once
#include "platform/core/Engine.h"
#include "platform/input/Input.h"

// Keeps its object alive across scene loads, and the screen awake. Each load of a scene holding
// one adds a copy, so it belongs in a scene loaded once per run.
class DontDestry : public apex::Component {
    APEX_COMPONENT(DontDestry)
  protected:
    void OnCreate() override {
        if (auto* in = engine().Get<apex::InputState>())
            in->SetSleepTimeout(apex::InputState::kNeverSleep);
        engine().DontDestroyOnLoad(gameObject());
    }
};
