/*
 * Binds one rider's panel to the shared item panel functions. Start, buy and select each gather
 * the members through Panel() and pass them on with this component; the key names in kKeys go to
 * start and select, but not to the purchase.
 */
#include "game/frontend/PlayerLocked.h"

#include "game/frontend/UiMessages.h"

void PlayerLocked::Fields(apex::FieldVisitor& f) {
    f("PlayerName", PlayerName);
    f("PlayerPrice", PlayerPrice);
    f("PlayerIndex", PlayerIndex);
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
void PlayerLocked::Messages(apex::MessageTable& m) {
    m(uimsg::BuyBike, &PlayerLocked::BuyBike);
    m(uimsg::SelectBike, &PlayerLocked::SelectBike);
}

// The values fill ItemPanelFields by position, so their order must match what that type expects.
// Swapping two of the same type, such as BuyButton and SelectButton, would still compile and mix
// up the two.
ItemPanelFields PlayerLocked::Panel() {
    return {PlayerName, PlayerPrice, PlayerIndex,  locked,        show,        PriceTag,
            PriceLabel, BuyButton,   SelectButton, SelectToggle,  myBonus,     BonusLabel,
            myStyle,    StyleLabel,  TotalCredits, creditManager, MessageLabel};
}

void PlayerLocked::OnStart() {
    StartItemPanel(*this, Panel(), kKeys);
}

void PlayerLocked::BuyBike() {
    BuyItem(*this, Panel());
}

void PlayerLocked::SelectBike() {
    SelectItem(*this, Panel(), kKeys);
}
