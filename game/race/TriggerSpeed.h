#pragma once
#include "game/common/Messages.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"

// Tells an AI motorbike entering it to turn and to drop its speed.
class TriggerSpeed : public apex::Component {
    APEX_COMPONENT(TriggerSpeed)
  public:
    void OnTriggerEnter(apex::Collider& other) override {
        if (!other.gameObject().CompareTag("Enemy")) return;
        engine().Send(other.gameObject(), msg::Turn, 1);
        engine().Send(other.gameObject(), msg::Speed, 0);
    }
};
