#pragma once
#include <string>

#include "platform/core/Engine.h"

namespace apex {
class Animation;
}

// A keyboard aid on a rider: D plays the right-lean clip, A the left-lean clip, on the
// animation player of its own object. D wins when both go down in one frame.
class Animate : public apex::Component {
    APEX_COMPONENT(Animate)
  public:
    std::string turnLeft = "DriveLeft";
    std::string turnRight = "DriveRight";
    std::string Drive = "DriveLoop";  // not read

    void Fields(apex::FieldVisitor& f) override;

  protected:
    void OnFrame() override;

  private:
    apex::Animation* Player();
    bool warned_ = false;
};
