#pragma once
#include "platform/core/Engine.h"

// The motorbike chosen in the garage, kept across scene loads.
class BikeIndex : public apex::Component {
    APEX_COMPONENT(BikeIndex)
  public:
    static inline int myIndex = 0;
};
