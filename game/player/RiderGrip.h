#pragma once
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace apex {
class Animation;
}

// Keeps the rider's hands on the grips and feet on the pegs while a riding clip plays, by
// two-bone IK on each limb (upper limb, lower limb, hand or foot) after the clips have posed
// the body, so the bars and pegs hold the rider as the bike leans. Crash and victory clips
// move the limbs themselves.
class RiderGrip : public apex::Component {
    APEX_COMPONENT(RiderGrip)
  public:
    // The ends of the limbs: each one's parent is the lower limb and its grandparent the upper.
    apex::Transform* leftHand = nullptr;
    apex::Transform* rightHand = nullptr;
    apex::Transform* leftFoot = nullptr;
    apex::Transform* rightFoot = nullptr;
    // Where they go, on the bike.
    apex::Transform* leftGrip = nullptr;
    apex::Transform* rightGrip = nullptr;
    apex::Transform* leftPeg = nullptr;
    apex::Transform* rightPeg = nullptr;
    std::vector<std::string> ridingClips{"DriveLoop"};  // while one of these plays

    bool holding = false;  // the limbs are on the bike this frame

    void Fields(apex::FieldVisitor& f) override {
        f("leftHand", leftHand);
        f("rightHand", rightHand);
        f("leftFoot", leftFoot);
        f("rightFoot", rightFoot);
        f("leftGrip", leftGrip);
        f("rightGrip", rightGrip);
        f("leftPeg", leftPeg);
        f("rightPeg", rightPeg);
        f("ridingClips", ridingClips);
        f.state("holding", holding);
    }

  protected:
    void OnStart() override;
    void OnLateFrame() override;

  private:
    struct Limb {
        apex::Transform* upper = nullptr;
        apex::Transform* lower = nullptr;
        apex::Transform* end = nullptr;
        apex::Transform* target = nullptr;
        apex::Quat upperRest{1, 0, 0, 0}, lowerRest{1, 0, 0, 0};
    };
    std::vector<Limb> limbs_;
    apex::Animation* anim_ = nullptr;
};
