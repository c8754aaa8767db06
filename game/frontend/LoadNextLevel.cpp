/*
 * Sends the player on to another scene when its button is clicked, after an optional message to
 * the advertisement object found at start.
 */
#include "game/frontend/LoadNextLevel.h"

#include "game/common/Messages.h"
#include "game/frontend/LevelFlow.h"
#include "game/frontend/UiMessages.h"

void LoadNextLevel::Fields(apex::FieldVisitor& f) {
    f("NextLevel", NextLevel);
    f("isContinue", isContinue);
    f.state("fullScreenAd", fullScreenAd);
}

void LoadNextLevel::Messages(apex::MessageTable& m) {
    m(uimsg::OnClick, &LoadNextLevel::OnClick);
}

void LoadNextLevel::OnStart() {
    if (isContinue) fullScreenAd = engine().Find("Interstitial Ad");
}

// The audio pause is not this button's to lift.
void LoadNextLevel::OnClick() {
    if (isContinue && fullScreenAd) engine().Send(*fullScreenAd, msg::ShowBanner);
    // Undoes the time scale 0 of a pause; ResumeGame would lift the audio pause as well.
    engine().time().SetTimeScale(1);
    LoadThroughLoading(engine(), NextLevel);
}
