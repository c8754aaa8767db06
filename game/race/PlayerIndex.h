#pragma once
#include "platform/core/Engine.h"

// A rider index kept across scene loads.
class PlayerIndex : public apex::Component {
    APEX_COMPONENT(PlayerIndex)
  public:
    static inline int myIndex = 0;
};
