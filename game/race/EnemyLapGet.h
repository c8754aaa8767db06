#pragma once
#include "game/common/Messages.h"
#include "platform/core/Engine.h"

// Laps of one AI motorbike, counted by the EnemyLap volumes.
class EnemyLapGet : public apex::Component {
    APEX_COMPONENT(EnemyLapGet)
  public:
    int mylaps = 0;

    void Fields(apex::FieldVisitor& f) override { f.state("mylaps", mylaps); }
    void Messages(apex::MessageTable& m) override { m(msg::AddLap, &EnemyLapGet::AddLap); }
    void AddLap() { ++mylaps; }
};
