/*
 * Polls the lap label and, on the exact text, sets its flag before starting FinishIt, so the
 * finish is tried once even if no FinishGame is found.
 */
#include "game/race/LapFinished.h"

#include "game/race/FinishGame.h"
#include "platform/ui/Ui.h"

using namespace apex;

void LapFinished::Fields(FieldVisitor& f) {
    f("FollowCam", FollowCam);
    f("myLabel", myLabel);
    f.state("Finished", Finished);
}

void LapFinished::OnFrame() {
    if (Finished || !myLabel || myLabel->text != "Finished") return;
    Finished = true;
    if (FollowCam)
        if (auto* finish = FollowCam->GetComponent<FinishGame>())
            finish->StartSequence(finish->FinishIt());
}
