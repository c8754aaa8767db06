#pragma once
#include <cstdint>
#include <string>

#include "platform/core/Engine.h"

namespace apex {
class Animation;
}

// Plays the clip `Anim` at `Speed` `myDelay` seconds after its object becomes active; on
// "ReverseAnim" runs it back from its end at twice that speed and hides its object after a
// third of the clip's length. Menu panels slide in and out with it.
class AnimSpeed : public apex::Component {
    APEX_COMPONENT(AnimSpeed)
  public:
    std::string Anim;
    float Speed = 0;    // 1 = normal
    float myDelay = 0;  ///< s of game time

    void Fields(apex::FieldVisitor& f) override;
    void Messages(apex::MessageTable& m) override;

    apex::Sequence AnimateNow();
    apex::Sequence ReverseSequence();
    // "ReverseAnim": starts the reverse sequence.
    void ReverseAnim();

  protected:
    void OnEnable() override;

  private:
    apex::Animation* Player();
    uint64_t forward_ = 0;
    bool warned_ = false;
};
