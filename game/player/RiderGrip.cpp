/*
 * At start it walks up from each hand and foot to find the two bones above and stores their
 * rotations; each late frame, while a riding clip plays, it restores those and bends the limb to
 * its target.
 */
#include "game/player/RiderGrip.h"

#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"

using namespace apex;

void RiderGrip::OnStart() {
    anim_ = gameObject().GetComponent<Animation>();
    limbs_.clear();
    const std::pair<Transform*, Transform*> ends[] = {
        {leftHand, leftGrip}, {rightHand, rightGrip}, {leftFoot, leftPeg}, {rightFoot, rightPeg}};
    for (const auto& [end, target] : ends) {
        Transform* lower = end ? end->parent() : nullptr;
        Transform* upper = lower ? lower->parent() : nullptr;
        // A gap drops this limb alone; the others are still solved.
        if (!upper || !target) {
            log().Error("RiderGrip on \"" + gameObject().name() +
                        "\": a limb without its two bones or its target is left to the clips");
            continue;
        }
        // The rest pose is whatever the bones hold when this runs, so it must run before a clip
        // has posed them.
        limbs_.push_back(
            {upper, lower, end, target, upper->localRotation(), lower->localRotation()});
    }
}

void RiderGrip::OnLateFrame() {
    holding = false;
    if (!anim_) return;
    for (const std::string& clip : ridingClips)
        if (anim_->IsPlaying(clip)) holding = true;
    if (!holding) return;
    for (const Limb& l : limbs_) {
        // From the rest pose each time: its bend sets the plane the elbow or knee folds in.
        l.upper->SetLocalRotation(l.upperRest);
        l.lower->SetLocalRotation(l.lowerRest);
        BendTwoBoneIK(*l.upper, *l.lower, *l.end, l.target->position());
    }
}
