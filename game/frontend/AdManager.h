#pragma once
#include <string>
#include <vector>

#include "game/common/Messages.h"
#include "platform/core/Engine.h"

// The advertisement hook on "Interstitial Ad": it marks when an ad may be shown and shows
// none. Requests are noted and logged so a run's report can tell when they came.
class AdManager : public apex::Component {
    APEX_COMPONENT(AdManager)
  public:
    std::string BannerID;
    std::string FullScreenID;
    bool isSplash = false;
    std::vector<std::string> received;

    void Fields(apex::FieldVisitor& f) override {
        f("BannerID", BannerID);
        f("FullScreenID", FullScreenID);
        f("isSplash", isSplash);
    }
    void Messages(apex::MessageTable& m) override;

    void initAdmob() {}
    void loadAd() {}
    void ShowBanner();
    void ShowBannerAd() {}
};
