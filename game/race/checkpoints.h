#pragma once
#include "platform/core/Engine.h"

// One checkpoint volume. Counts a passage of the player only when it is the expected
// checkpoint, then reports the next index and the lap to "MotoPlayer".
class checkpoints : public apex::Component {
    APEX_COMPONENT(checkpoints)
  public:
    static inline apex::Transform* playerTransform = nullptr;  // "MotoPlayer"

    void OnTriggerEnter(apex::Collider& other) override;

  protected:
    void OnStart() override;
    void OnDestroy() override;
};
