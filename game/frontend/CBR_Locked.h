#pragma once
#include <string>

#include "game/frontend/ItemPanel.h"

// One bike-shop bike panel: price tag and buy button while locked, select button and selection
// mark once bought. Its name is its lock key; "CBR_1" is free.
class CBR_Locked : public apex::Component {
    APEX_COMPONENT(CBR_Locked)
  public:
    std::string BikeName;
    int BikePrice = 0;
    int bikeIndex = 0;
    bool locked = false;
    bool show = false;
    apex::GameObject* PriceTag = nullptr;
    apex::UiLabel* PriceLabel = nullptr;
    apex::GameObject* BuyButton = nullptr;
    apex::GameObject* SelectButton = nullptr;
    apex::GameObject* SelectToggle = nullptr;
    int myBonus = 0;
    apex::UiLabel* BonusLabel = nullptr;
    int myStyle = 0;
    apex::UiLabel* StyleLabel = nullptr;
    int TotalCredits = 0;
    apex::GameObject* creditManager = nullptr;
    apex::UiLabel* MessageLabel = nullptr;  ///< why a purchase was refused; may be none

    static constexpr ItemPanelKeys kKeys{"CBR_1", "SelectedIndex", "Bonus", "Style"};

    void Fields(apex::FieldVisitor& f) override;
    void Messages(apex::MessageTable& m) override;

    void BuyBike();
    void SelectBike();

  protected:
    void OnStart() override;

  private:
    ItemPanelFields Panel();
};
