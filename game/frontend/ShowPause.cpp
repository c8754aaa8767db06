/*
 * Every way into the pause menu ends in Pause, which hides the listed contents, calls PauseGame
 * and shows the menu. Only showMenu passes true and so asks for the advertisement.
 */
#include "game/frontend/ShowPause.h"

#include "game/common/GuiScale.h"
#include "game/common/Messages.h"
#include "game/frontend/LevelFlow.h"
#include "game/frontend/UiMessages.h"

void ShowPause::Fields(apex::FieldVisitor& f) {
    f("PauseMenu", PauseMenu);
    f("myContents", myContents);
    f.state("fullScreenAd", fullScreenAd);
}

void ShowPause::Messages(apex::MessageTable& m) {
    m(uimsg::showMenu, &ShowPause::showMenu);
}

void ShowPause::OnStart() {
    fullScreenAd = engine().Find("Interstitial Ad");
}

void ShowPause::showMenu() {
    Pause(true);
}

// Leaving and coming back do the same; no advertisement is asked for then.
void ShowPause::OnFrame() {
    // The menu test comes first, so TakeBackKey is not called while the menu is up and the press
    // is left for the resume button.
    if (PauseMenu && !PauseMenu->activeInHierarchy() && TakeBackKey(engine())) showMenu();
}

void ShowPause::OnAppPause(bool) {
    Pause(false);
}

void ShowPause::Pause(bool askForAd) {
    for (apex::GameObject* o : myContents)
        if (o) o->SetActive(false);
    if (askForAd && fullScreenAd) engine().Send(*fullScreenAd, msg::ShowBanner);
    PauseGame(engine());
    if (PauseMenu) PauseMenu->SetActive(true);
}
