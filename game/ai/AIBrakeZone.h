#pragma once
#include "platform/core/Engine.h"

// A volume before a bend: an AI bike that rides in gets the zone's steering threshold and,
// with isEnttry, brakes hard for as long as it stays inside.
class AIBrakeZone : public apex::Component {
    APEX_COMPONENT(AIBrakeZone)
  public:
    bool isEnttry = false;
    float SteerSet = 0;

    void Fields(apex::FieldVisitor& f) override;
    void OnTriggerEnter(apex::Collider& other) override;
    void OnTriggerLeave(apex::Collider& other) override;
};
