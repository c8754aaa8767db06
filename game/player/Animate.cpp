/*
 * Each frame the two lean keys are polled, and at most one clip is played on the Animation of the
 * same object.
 */
#include "game/player/Animate.h"

#include "platform/anim/Animation.h"
#include "platform/input/Input.h"

void Animate::Fields(apex::FieldVisitor& f) {
    f("turnLeft", turnLeft);
    f("turnRight", turnRight);
    f("Drive", Drive);
}

// Looked up at each key press, so an Animation added later is still found; warned_ limits the
// error to one log entry.
apex::Animation* Animate::Player() {
    auto* anim = gameObject().GetComponent<apex::Animation>();
    if (!anim && !warned_) {
        warned_ = true;
        log().Error("Animate on \"" + gameObject().name() + "\": no Animation to play clips on");
    }
    return anim;
}

void Animate::OnFrame() {
    const auto* in = engine().Get<apex::InputState>();
    if (!in) return;
    const std::string* clip = in->GetKeyDown("d")   ? &turnRight
                              : in->GetKeyDown("a") ? &turnLeft
                                                    : nullptr;
    if (!clip) return;
    if (apex::Animation* anim = Player()) anim->Play(*clip);
}
