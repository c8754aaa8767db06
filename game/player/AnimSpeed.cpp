#include "game/player/AnimSpeed.h"

#include "game/common/Messages.h"
#include "platform/anim/Animation.h"

void AnimSpeed::Fields(apex::FieldVisitor& f) {
    f("Anim", Anim);
    f("Speed", Speed);
    f("myDelay", myDelay);
}

void AnimSpeed::Messages(apex::MessageTable& m) {
    m(msg::ReverseAnim, &AnimSpeed::ReverseAnim);
}

void AnimSpeed::OnEnable() {
    forward_ = StartSequence(AnimateNow());
}

apex::Animation* AnimSpeed::Player() {
    auto* anim = gameObject().GetComponent<apex::Animation>();
    if (!anim && !warned_) {
        warned_ = true;
        log().Error("AnimSpeed on \"" + gameObject().name() + "\": no Animation to play \"" + Anim +
                    "\" on");
    }
    return anim;
}

apex::Sequence AnimSpeed::AnimateNow() {
    // With no delay the clip starts as the object shows, posed at once: a panel that slides in
    // is never seen for a frame where it comes to rest. A component made in code is enabled
    // before it is given its clip, which it then plays in the next frame.
    auto* ready = gameObject().GetComponent<apex::Animation>();
    if (myDelay > 0 || !ready || !(*ready)[Anim]) co_await apex::WaitSeconds{myDelay};
    apex::Animation* anim = Player();
    if (!anim) co_return;
    if (auto* state = (*anim)[Anim]) state->speed = Speed;
    anim->Play(Anim);
    anim->Sample();
}

apex::Sequence AnimSpeed::ReverseSequence() {
    float length = 0;
    if (apex::Animation* anim = Player()) {
        auto* state = (*anim)[Anim];
        if (state) state->speed = Speed * -2;
        anim->Play(Anim);
        // Play rewinds the clip it starts, so the end position goes on after it.
        if (state) {
            state->SetNormalizedTime(1);
            length = state->length();
        }
    }
    co_await apex::WaitSeconds{length / 3};
    gameObject().SetActive(false);
}

void AnimSpeed::ReverseAnim() {
    // Hidden already: there is nothing to run back.
    if (!gameObject().activeInHierarchy()) return;
    // A forward start still waiting out its delay would snap the panel back in mid-reverse.
    StopSequence(forward_);
    StartSequence(ReverseSequence());
}
