/*
 * Runs the actions its flags choose when a click message arrives. OnStart looks up the ad object
 * once, for the exit branch to notify later; if the lookup finds nothing, the exit goes on without
 * the banner message.
 */
#include "game/frontend/PauseButtons.h"

#include "game/common/Messages.h"
#include "game/frontend/LevelFlow.h"
#include "game/frontend/UiMessages.h"

void PauseButtons::Fields(apex::FieldVisitor& f) {
    f("isResume", isResume);
    f("MainContents", MainContents);
    f("PauseMenu", PauseMenu);
    f.state("fullScreenAd", fullScreenAd);
    f("isRestart", isRestart);
    f("isExit", isExit);
}

void PauseButtons::Messages(apex::MessageTable& m) {
    m(uimsg::OnClick, &PauseButtons::OnClick);
}

void PauseButtons::OnStart() {
    fullScreenAd = engine().Find("Interstitial Ad");
}

void PauseButtons::OnClick() {
    // The flags are tested one after another, not as alternatives: a button with two of them set
    // runs both branches, in this order.
    if (isResume) {
        for (apex::GameObject* o : MainContents)
            if (o) o->SetActive(true);
        ResumeGame(engine());
        if (PauseMenu) PauseMenu->SetActive(false);
    }
    if (isRestart) {
        ResumeGame(engine());
        LoadThroughLoading(engine(), CurrentSceneName(engine()));
    }
    if (isExit) {
        if (fullScreenAd) engine().Send(*fullScreenAd, msg::ShowBanner);
        ResumeGame(engine());
        LoadThroughLoading(engine(), "Menu");
    }
}
