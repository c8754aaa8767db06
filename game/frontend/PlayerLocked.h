#pragma once
#include <string>

#include "game/frontend/ItemPanel.h"

// One rider panel: price tag and buy button while locked, select button and selection
// mark once bought. Its name is its lock key; "Player_1" is free.
class PlayerLocked : public apex::Component {
    APEX_COMPONENT(PlayerLocked)
  public:
    std::string PlayerName;
    int PlayerPrice = 0;
    int PlayerIndex = 0;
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

    static constexpr ItemPanelKeys kKeys{"Player_1", "SelectedPlayer", "PlayerBonus",
                                         "PlayerStyle"};

    void Fields(apex::FieldVisitor& f) override;
    void Messages(apex::MessageTable& m) override;

    void BuyBike();
    void SelectBike();

  protected:
    void OnStart() override;

  private:
    ItemPanelFields Panel();
};
