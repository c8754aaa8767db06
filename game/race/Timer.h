#pragma once
#include "platform/core/Engine.h"

namespace apex {
class PhysicsWheel;
class UiLabel;
}  // namespace apex

// A stand-alone lap timer: counts seconds from its start until the watched wheel has stood on
// ground tagged "Finish" in three frames, and shows the running time.
class Timer : public apex::Component {
    APEX_COMPONENT(Timer)
  public:
    float pastTime = 0;  ///< s
    apex::UiLabel* guiTime = nullptr;
    apex::PhysicsWheel* myWC = nullptr;
    bool isFinished = false;
    int hitCount = 0;  // frames on "Finish" ground

    void Fields(apex::FieldVisitor& f) override;

  protected:
    void OnFrame() override;
};
