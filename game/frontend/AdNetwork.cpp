/*
 * Holds the default bodies of the ad calls, which only write to the log, and the lookup that
 * chooses between them and a provided network.
 */
#include "game/frontend/AdNetwork.h"

#include <string>

void AdNetwork::Initialize(apex::Engine& engine) {
    engine.log().Info("AdNetwork: Initialize");
}

void AdNetwork::LoadAd(apex::Engine& engine) {
    engine.log().Info("AdNetwork: LoadAd");
}

bool AdNetwork::OfferExitAd(apex::Engine& engine, std::string_view caller) {
    engine.log().Info("AdNetwork: OfferExitAd " + std::string(caller));
    return false;
}

AdNetwork& AdNetwork::Of(apex::Engine& engine) {
    // Built on the first call and shared by all engines in the process; it has no data members to
    // carry over.
    static AdNetwork standIn;
    AdNetwork* provided = engine.Get<AdNetwork>();
    return provided ? *provided : standIn;
}
