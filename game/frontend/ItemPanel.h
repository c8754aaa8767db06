#pragma once
#include <string>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/gui/Gui.h"  // Ui.h needs GuiStyle complete
#include "platform/ui/Ui.h"

// The buy-and-select panel that the bike shop and the rider shop share: the same steps on
// fields of other names, and other store keys.
struct ItemPanelKeys {
    std::string_view freeItem;   ///< unlocked by the code itself
    std::string_view selection;  ///< the chosen index
    std::string_view bonus;
    std::string_view style;
};

struct ItemPanelFields {
    std::string& name;  ///< the lock key
    int& price;
    int& index;
    bool& locked;
    bool& show;
    apex::GameObject*& PriceTag;
    apex::UiLabel*& PriceLabel;
    apex::GameObject*& BuyButton;
    apex::GameObject*& SelectButton;
    apex::GameObject*& SelectToggle;
    int& myBonus;
    apex::UiLabel*& BonusLabel;
    int& myStyle;
    apex::UiLabel*& StyleLabel;
    int& TotalCredits;
    apex::GameObject*& creditManager;
    apex::UiLabel*& MessageLabel;  ///< says why a purchase was refused
};

// `panel` is the component whose fields these are.
void StartItemPanel(apex::Component& panel, const ItemPanelFields& p, const ItemPanelKeys& k);
void BuyItem(apex::Component& panel, const ItemPanelFields& p);
void SelectItem(apex::Component& panel, const ItemPanelFields& p, const ItemPanelKeys& k);
