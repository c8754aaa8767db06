#pragma once
#include "game/common/Messages.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"

// Tells an AI motorbike entering it to stop.
class backTrigger : public apex::Component {
    APEX_COMPONENT(backTrigger)
  public:
    void OnTriggerEnter(apex::Collider& other) override {
        if (other.gameObject().CompareTag("Enemy")) engine().Send(other.gameObject(), msg::StopNow);
    }
};
