/*
 * Runs one garage bike's panel from the lock state and balance in the saved store. OnStart reads
 * them into `locked`, `show` and `TotalCredits`, and OnGui draws from those flags. A press there
 * either calls Buy(), which writes the purchase to the store before it changes the flags, or hands
 * the bike's index to BikeIndex and loads the menu.
 */
#include "game/frontend/BikeLocked.h"

#include <string>

#include "game/common/GuiScale.h"
#include "game/common/MainCamera.h"
#include "game/common/Messages.h"
#include "game/frontend/CreditManager.h"
#include "game/frontend/MenuSupport.h"
#include "game/race/BikeIndex.h"
#include "platform/store/SavedStore.h"

void BikeLocked::Fields(apex::FieldVisitor& f) {
    f("BikeName", BikeName);
    f("BikePrice", BikePrice);
    f("bikeIndex", bikeIndex);
    f("locked", locked);
    f("SpecsR", SpecsR);
    f("Specs", Specs);
    f("show", show);
    f("SelectR", SelectR);
    f("SelectStyle", SelectStyle);
    f("BuyStyle", BuyStyle);
    f("LockR", LockR);
    f("Lock", Lock);
    f("PriceTagR", PriceTagR);
    f("PriceTag", PriceTag);
    f("native_width", native_width);
    f("native_height", native_height);
    f("PriceR", PriceR);
    f("mySkin", mySkin);
    // The balance comes from the store's integers, so it always fits.
    int credits = int(TotalCredits);
    // The visitor works on an int copy and may write to it, so the copy is stored back afterwards.
    f.state("TotalCredits", credits);
    TotalCredits = credits;
    f.state("creditManager", creditManager);
    f.state("PlayService", PlayService);
}

void BikeLocked::OnStart() {
    PlayService = engine().Find("PlayServices");
    creditManager = engine().Find("CreditManager");
    auto* store = engine().Get<apex::SavedStore>();
    // Without a store the scene's own `locked` and `show` stand.
    if (!store) return;
    TotalCredits = store->GetInt("Credits");
    // A bike whose name cannot serve as a key is shown locked, and Buy() turns down the same key,
    // so it stays that way.
    if (!UsableLockKey(*this, BikeName)) {
        locked = show = true;
        return;
    }
    // Written before the key is read below, so the free bike needs no purchase.
    if (BikeName == kFreeBike) store->SetString(BikeName, lockstate::Unlocked);
    // An empty result leaves the scene's flags alone; otherwise both become the opposite of the
    // stored unlocked state.
    if (const auto unlocked = ReadLockKey(*store, BikeName)) locked = show = !*unlocked;
}

void BikeLocked::Buy() {
    auto* store = engine().Get<apex::SavedStore>();
    // Read again because another panel may have spent credits since OnStart.
    if (store) TotalCredits = store->GetInt("Credits");
    // Strictly more than the price: a balance equal to it is not enough.
    if (!store || !locked || !(BikePrice < TotalCredits) || !UsableLockKey(*this, BikeName)) {
        SendToMainCamera(engine(), msg::Click);
        return;
    }
    SendToMainCamera(engine(), msg::Buy);
    // The unlock and the reduced balance go to the store in one call, so that neither is handed
    // over without the other.
    store->SetTogether(
        {{BikeName, lockstate::Unlocked}, {"Credits", CreditsAfter(TotalCredits, BikePrice)}});
    locked = false;
    if (PlayService) engine().Send(*PlayService, msg::UnlockGarage);
    // Has to follow the store write, since UpdateCredits() reads the balance back from the store.
    if (creditManager)
        if (auto* credits = creditManager->GetComponent<CreditManager>()) credits->UpdateCredits();
    show = false;
}

void BikeLocked::OnGui() {
    apex::Gui& gui = apex::Gui::Of(engine());
    ScaleGuiToVirtualScreen(gui, native_width, native_height);
    gui.DrawTexture(SpecsR, Specs);
    if (show) {
        gui.DrawTexture(LockR, Lock);
        gui.DrawTexture(PriceTagR, PriceTag);
        gui.Label(PriceR, "$ " + std::to_string(BikePrice), SkinStyle(mySkin, 7));
        if (gui.Button(SelectR, "", BuyStyle)) Buy();
    }
    // Tested afresh instead of using an else, because Buy() may have cleared `show` a moment ago.
    if (show) return;
    // Drawn in this pass right after a purchase, under the finger that bought: that press is
    // the buy button's alone.
    if (gui.Button(SelectR, "", SelectStyle) && !locked) {
        SendToMainCamera(engine(), msg::Click);
        BikeIndex::myIndex = bikeIndex;
        LoadSceneNamed(engine(), "Menu");
    }
}
