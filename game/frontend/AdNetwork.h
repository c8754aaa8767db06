#pragma once
#include <string_view>

#include "platform/core/Engine.h"

// The ad network's SDK wrapper as the game calls it. Without a real network (always, for now)
// the stand-in logs each call and never takes over the exit, so the quit button quits at once.
// A test or a port provides another one with Engine::Provide<AdNetwork>.
class AdNetwork {
  public:
    virtual ~AdNetwork() = default;

    virtual void Initialize(apex::Engine& engine);
    // An advertisement with the network's default settings.
    virtual void LoadAd(apex::Engine& engine);
    // The back-button exit advertisement for the object named `caller`; true when the network
    // shows it (and later calls "exit" on that object), false when it does not.
    virtual bool OfferExitAd(apex::Engine& engine, std::string_view caller);

    // The one provided to the engine, else the stand-in.
    static AdNetwork& Of(apex::Engine& engine);
};
