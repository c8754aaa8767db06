#pragma once
#include "platform/core/Engine.h"
#include "platform/core/Sequence.h"

// Plays a rider model's mount clip, then hands over to the riding loop.
class StartAnim : public apex::Component {
    APEX_COMPONENT(StartAnim)
  public:
    apex::Sequence PlayAnim();

  protected:
    void OnStart() override;
};
