/*
 * Connects one bike-shop panel to the item panel functions. StartItemPanel, BuyItem and SelectItem
 * do the work on the fields that Panel() gathers from this component; OnStart calls the first, and
 * the two messages lead to the others.
 */
#include "game/frontend/CBR_Locked.h"

#include "game/frontend/UiMessages.h"

void CBR_Locked::Fields(apex::FieldVisitor& f) {
    f("BikeName", BikeName);
    f("BikePrice", BikePrice);
    f("bikeIndex", bikeIndex);
    f.state("locked", locked);
    f.state("show", show);
    f("PriceTag", PriceTag);
    f("PriceLabel", PriceLabel);
    f("BuyButton", BuyButton);
    f("SelectButton", SelectButton);
    f("SelectToggle", SelectToggle);
    f("myBonus", myBonus);
    f("BonusLabel", BonusLabel);
    f("myStyle", myStyle);
    f("StyleLabel", StyleLabel);
    f.state("TotalCredits", TotalCredits);
    f.state("creditManager", creditManager);
    f("MessageLabel", MessageLabel);
}

// The panel's buttons reach these through OnClickMsg.
void CBR_Locked::Messages(apex::MessageTable& m) {
    m(uimsg::BuyBike, &CBR_Locked::BuyBike);
    m(uimsg::SelectBike, &CBR_Locked::SelectBike);
}

// Built anew for each call. Values are matched by position, so the order here must follow
// ItemPanelFields; swapping two of the same type, such as BuyButton and SelectButton, would still
// compile.
ItemPanelFields CBR_Locked::Panel() {
    return {BikeName,   BikePrice,  bikeIndex,    locked,        show,        PriceTag,
            PriceLabel, BuyButton,  SelectButton, SelectToggle,  myBonus,     BonusLabel,
            myStyle,    StyleLabel, TotalCredits, creditManager, MessageLabel};
}

void CBR_Locked::OnStart() {
    StartItemPanel(*this, Panel(), kKeys);
}

void CBR_Locked::BuyBike() {
    BuyItem(*this, Panel());
}

void CBR_Locked::SelectBike() {
    SelectItem(*this, Panel(), kKeys);
}
