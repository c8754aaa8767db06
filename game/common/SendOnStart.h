#pragma once
#include <string>
#include <vector>

#include "platform/core/Engine.h"

// Sends one named message to each of its targets when the scene starts: a scene without a
// race start sequence hands the bikes their controls with it.
class SendOnStart : public apex::Component {
    APEX_COMPONENT(SendOnStart)
  public:
    std::string message;
    std::vector<apex::GameObject*> targets;

    void Fields(apex::FieldVisitor& f) override {
        f("message", message);
        f("targets", targets);
    }

  protected:
    void OnStart() override {
        for (apex::GameObject* t : targets)
            if (t) engine().Send(*t, message);
    }
};
