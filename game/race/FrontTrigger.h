#pragma once
#include "game/common/Messages.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"

// The nose of a motorbike: touching the track surface asks the motorbike to crash. The rider
// component decides whether the speed is high enough.
class FrontTrigger : public apex::Component {
    APEX_COMPONENT(FrontTrigger)
  public:
    bool isTrue = false;

    void Fields(apex::FieldVisitor& f) override { f.state("isTrue", isTrue); }

    void OnTriggerEnter(apex::Collider& other) override {
        if (!other.gameObject().CompareTag("Track")) return;
        isTrue = true;
        engine().Send(transform().root().gameObject(), msg::PlayerDown);
    }
};
