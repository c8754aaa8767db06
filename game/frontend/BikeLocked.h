#pragma once
#include <cstdint>
#include <string>

#include "game/frontend/MenuSupport.h"
#include "platform/core/Engine.h"
#include "platform/gui/Gui.h"

// One garage bike's panel: its stats card, and while locked a lock, price tag,
// price and buy button; once bought a select button that hands its index on and returns to
// "Menu". `BikeName` is its lock key; "CBR_Red" is free.
class BikeLocked : public apex::Component {
    APEX_COMPONENT(BikeLocked)
  public:
    static constexpr const char* kFreeBike = "CBR_Red";

    std::string BikeName;
    int BikePrice = 0;
    int bikeIndex = 0;
    bool locked = false;
    apex::Rect SpecsR;
    apex::Texture* Specs = nullptr;
    bool show = false;
    apex::Rect SelectR;  // the buy button while locked, the select button after
    apex::GuiStyle* SelectStyle = nullptr;
    apex::GuiStyle* BuyStyle = nullptr;
    apex::Rect LockR;
    apex::Texture* Lock = nullptr;
    apex::Rect PriceTagR;
    apex::Texture* PriceTag = nullptr;
    float native_width = 1280;
    float native_height = 800;
    apex::Rect PriceR;
    apex::GuiSkin* mySkin = nullptr;  // custom style 7 draws the price
    int64_t TotalCredits = 0;
    apex::GameObject* creditManager = nullptr;  // "CreditManager", looked up at start
    apex::GameObject* PlayService = nullptr;    // "PlayServices", looked up at start

    void Fields(apex::FieldVisitor& f) override;

  protected:
    void OnStart() override;
    void OnGui() override;

  private:
    void Buy();
};
