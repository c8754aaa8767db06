/*
 * Starts a sequence that plays the mount clip, waits 3.5 s, then queues the start clip and the
 * loop in that order.
 */
#include "game/player/StartAnim.h"

#include "platform/anim/Animation.h"

using namespace apex;

void StartAnim::OnStart() {
    StartSequence(PlayAnim());
}

Sequence StartAnim::PlayAnim() {
    Animation* anim = gameObject().GetComponent<Animation>();
    if (anim) anim->Play("MountBike");
    co_await WaitSeconds{3.5f};
    if (!anim) co_return;
    anim->CrossFadeQueued("DriveStart", 0.3f, QueueMode::CompleteOthers);
    anim->CrossFadeQueued("DriveLoop", 0.3f, QueueMode::CompleteOthers);
}
