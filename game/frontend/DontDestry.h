#pragma once
#include "platform/core/Engine.h"

// Keeps its object alive across scene loads. Each load of a scene holding one adds a copy, so
// it belongs in a scene loaded once per run.
class DontDestry : public apex::Component {
    APEX_COMPONENT(DontDestry)
  protected:
    void OnCreate() override { engine().DontDestroyOnLoad(gameObject()); }
};
