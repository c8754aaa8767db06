/*
 * Quits the game from a click once the ad network has had its chance. OnStart initialises the
 * network and then loads an ad, ahead of any click; when OfferExitAd returns false, the click
 * quits at once.
 */
#include "game/frontend/ShowExitAd.h"

#include "game/frontend/AdNetwork.h"
#include "game/frontend/UiMessages.h"

void ShowExitAd::Messages(apex::MessageTable& m) {
    m(uimsg::OnClick, &ShowExitAd::OnClick);
    m(uimsg::exit, &ShowExitAd::exit);
}

void ShowExitAd::OnStart() {
    AdNetwork& ads = AdNetwork::Of(engine());
    ads.Initialize(engine());
    ads.LoadAd(engine());
}

void ShowExitAd::OnClick() {
    if (!isExit) return;
    if (!AdNetwork::Of(engine()).OfferExitAd(engine(), gameObject().name())) exit();
}

void ShowExitAd::exit() {
    engine().Quit();
}
