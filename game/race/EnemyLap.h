#pragma once
#include "game/common/Messages.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"

// A lap line for the AI riders: every entry of an "Enemy" motorbike counts, in any order.
class EnemyLap : public apex::Component {
    APEX_COMPONENT(EnemyLap)
  public:
    void OnTriggerEnter(apex::Collider& other) override {
        if (other.gameObject().CompareTag("Enemy")) engine().Send(other.gameObject(), msg::AddLap);
    }
};
