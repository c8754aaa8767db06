/*
 * Runs the race start as two chained sequences: StartAnim waits out the intro clip and launches
 * StartRace, which counts down and hands over control. SetFollowCamera switches the chase camera's
 * view and hearing together, off for the intro and on for the countdown.
 */
#include "game/race/Starter.h"

#include "game/common/Messages.h"
#include "game/race/RaceTimer.h"
#include "platform/anim/Animation.h"
#include "platform/audio/Audio.h"
#include "platform/render/Camera.h"

using namespace apex;

void Starter::Fields(FieldVisitor& f) {
    f("countMax", countMax);
    f("countDown", countDown);
    f("LabelsObjs", LabelsObjs);
    f("Enemy", Enemy);
    f("Player", Player);
    f("FollowCamera", FollowCamera);
    f("myCam", myCam);
    f("UITimer", UITimer);
    f("UIContents", UIContents);
    f("CamAnim", CamAnim);
}

void Starter::OnStart() {
    StartSequence(StartAnim());
}

void Starter::SetFollowCamera(bool on) {
    if (!FollowCamera) return;
    if (auto* cam = FollowCamera->GetComponent<Camera>()) cam->SetEnabled(on);
    if (auto* ears = FollowCamera->GetComponent<AudioListener>()) ears->SetEnabled(on);
}

Sequence Starter::StartAnim() {
    SetFollowCamera(false);
    // The clip plays by itself from the scene's start; only its length is waited out.
    float length = 0;
    // Without an Animation or a clip named CamAnim the length stays 0, and the countdown follows
    // with no intro wait.
    if (auto* anim = gameObject().GetComponent<Animation>())
        if (Animation::State* s = (*anim)[CamAnim]) length = s->length();
    co_await WaitSeconds(length);
    StartSequence(StartRace());
}

Sequence Starter::StartRace() {
    SetFollowCamera(true);
    if (myCam) myCam->SetEnabled(false);
    // The chase camera's listener has just been enabled, so the rig's own goes, leaving one of the
    // two.
    if (auto* ears = gameObject().GetComponent<AudioListener>()) engine().Destroy(*ears);
    countDown = countMax;
    for (;;) {
        // Testing below zero gives label 0 its second too: countMax = 3 shows 3, 2, 1, 0 and
        // releases the bikes after four seconds.
        if (countDown < 0) {
            for (GameObject* e : Enemy)
                if (e) engine().Send(*e, msg::EnableControls);
            if (Player) engine().Send(*Player, msg::EnableControls);
            if (UITimer) UITimer->StartNow();
            // Comes last because it removes the object this sequence belongs to.
            engine().Destroy(gameObject());
            co_return;
        }
        // A list shorter than the count has nothing to show for the missing entries.
        GameObject* label = countDown < int(LabelsObjs.size()) ? LabelsObjs[countDown] : nullptr;
        if (label) label->SetActive(true);
        if (countDown == 1)
            for (GameObject* o : UIContents)
                if (o) o->SetActive(true);
        co_await WaitSeconds(1);
        if (label) label->SetActive(false);
        countDown -= 1;
    }
}
