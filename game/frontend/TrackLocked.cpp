/*
 * A click starts the race or tries a purchase, depending on locked. OnStart sets that flag from
 * the stored key; a purchase stores the key and the new balance and then changes the look, so the
 * next click starts the race.
 */
#include "game/frontend/TrackLocked.h"

#include "game/frontend/CreditManager.h"
#include "game/frontend/LevelFlow.h"
#include "game/frontend/MenuSupport.h"
#include "game/frontend/UiMessages.h"
#include "platform/store/SavedStore.h"

namespace {
void SetActive(apex::GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
}  // namespace

void TrackLocked::Fields(apex::FieldVisitor& f) {
    f("TrackName", TrackName);
    f("TrackPrice", TrackPrice);
    f("creditManager", creditManager);
    f.state("TotalCredits", TotalCredits);
    f("locked", locked);
    f("LockedGUI", LockedGUI);
    f("PriceTag", PriceTag);
    f("NextLevel", NextLevel);
    f("BuyNowLabel", BuyNowLabel);
    f("TrackText", TrackText);
}

void TrackLocked::Messages(apex::MessageTable& m) {
    m(uimsg::OnClick, &TrackLocked::OnClick);
}

void TrackLocked::LockedLook() {
    locked = true;
    SetActive(LockedGUI, true);
    SetActive(PriceTag, true);
}

void TrackLocked::UnlockedLook() {
    locked = false;
    SetActive(LockedGUI, false);
    SetActive(PriceTag, false);
    // The caption changes only here; LockedLook leaves it as it is.
    if (BuyNowLabel) BuyNowLabel->text = TrackText;
}

void TrackLocked::OnStart() {
    auto* store = engine().Get<apex::SavedStore>();
    if (!store) return;
    TotalCredits = store->GetInt("Credits");
    if (!UsableLockKey(*this, TrackName)) {
        LockedLook();
        return;
    }
    // When no value is read, locked and the two objects stay as they were set up.
    if (const auto unlocked = ReadLockKey(*store, TrackName)) {
        if (*unlocked)
            UnlockedLook();
        else
            LockedLook();
    }
}

void TrackLocked::OnClick() {
    if (!locked) {
        engine().time().SetTimeScale(1);
        LoadThroughLoading(engine(), NextLevel);
        return;
    }
    auto* store = engine().Get<apex::SavedStore>();
    if (!store) return;
    // The balance is read again because it may have changed since OnStart. With a price of 500, a
    // balance of 500 is refused and 501 buys.
    TotalCredits = store->GetInt("Credits");
    // Strictly more than the price; a refused purchase is silent.
    if (!(TrackPrice < TotalCredits) || !UsableLockKey(*this, TrackName)) return;
    // The key and the reduced balance go into one call, so the track and its payment are stored
    // together.
    store->SetTogether(
        {{TrackName, lockstate::Unlocked}, {"Credits", CreditsAfter(TotalCredits, TrackPrice)}});
    locked = false;
    // Called after the store is written, so a balance read from there is already the new one.
    if (creditManager)
        if (auto* credits = creditManager->GetComponent<CreditManager>()) credits->UpdateCredits();
    UnlockedLook();
}
