#pragma once
#include <string>
#include <vector>

#include "game/common/Messages.h"
#include "platform/core/Engine.h"

// Stands in for the ad plug-in on "AdMobManager": notes every request and logs it.
class AdMobManager : public apex::Component {
    APEX_COMPONENT(AdMobManager)
  public:
    std::vector<std::string> received;

    void Messages(apex::MessageTable& m) override { m(msg::ShowAd, &AdMobManager::ShowAd); }

    void ShowAd() {
        received.emplace_back(msg::ShowAd);
        log().Info("AdMobManager: ShowAd");
    }
};
