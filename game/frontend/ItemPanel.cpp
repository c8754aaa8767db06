/*
 * Runs a shop panel's lock, purchase and selection on fields that belong to the calling component.
 * StartItemPanel must come first: it turns the stored lock state into the `locked` flag and the
 * matching look. BuyItem acts on that flag, and SelectItem stores the choice. The item's name is
 * itself a store key, so each function that writes under it checks the name first.
 */
#include "game/frontend/ItemPanel.h"

#include "game/common/MainCamera.h"
#include "game/common/Messages.h"
#include "game/frontend/CreditManager.h"
#include "game/frontend/MenuSupport.h"
#include "platform/store/SavedStore.h"

namespace {

void SetActive(apex::GameObject* o, bool on) {
    if (o) o->SetActive(on);
}

void SetText(apex::UiLabel* label, int value) {
    if (label) label->text = std::to_string(value);
}

// `p` is const, but its members are references, so these assignments change the component's own
// fields.
void LockedLook(const ItemPanelFields& p) {
    p.locked = true;
    p.show = true;
    SetActive(p.PriceTag, true);
    SetText(p.PriceLabel, p.price);
    SetActive(p.SelectButton, false);
    SetActive(p.BuyButton, true);
    SetActive(p.SelectToggle, false);
    SetText(p.BonusLabel, p.myBonus);
}

// Buy and select buttons swap once the item is the player's.
void UnlockedLook(const ItemPanelFields& p) {
    p.show = false;
    SetActive(p.PriceTag, false);
    SetActive(p.SelectButton, true);
    SetActive(p.BuyButton, false);
}

}  // namespace

void StartItemPanel(apex::Component& panel, const ItemPanelFields& p, const ItemPanelKeys& k) {
    // Looked up before the store is tested, so it is set even when the rest of the start is
    // skipped.
    p.creditManager = panel.engine().Find("CreditManager");
    auto* store = panel.engine().Get<apex::SavedStore>();
    if (!store) return;
    p.TotalCredits = store->GetInt("Credits");
    // A fixed key as an item name would have "Locked" written over the balance or a setting.
    if (!UsableLockKey(panel, p.name)) {
        LockedLook(p);
        SetText(p.StyleLabel, p.myStyle);
        return;
    }
    // Comes before the HasKey test, otherwise the first start would store the free item as
    // "Locked".
    if (p.name == k.freeItem) store->SetString(p.name, lockstate::Unlocked);
    if (!store->HasKey(p.name)) {
        store->SetString(p.name, lockstate::Locked);
        LockedLook(p);
        SetText(p.StyleLabel, p.myStyle);
    }
    // Read back after the writes above, so a new item takes the same path as an old one. A text
    // that is neither state leaves flag and buttons as they were.
    const std::string state = store->GetString(p.name);
    if (state == lockstate::Locked) {
        LockedLook(p);
        SetText(p.StyleLabel, p.myStyle);
    } else if (state == lockstate::Unlocked) {
        p.locked = false;
        UnlockedLook(p);
        SetText(p.BonusLabel, p.myBonus);
        SetText(p.StyleLabel, p.myStyle);
        SetActive(p.SelectToggle, store->GetInt(k.selection) == p.index);
        store->SetTogether({{k.bonus, p.myBonus}, {k.style, p.myStyle}});
    }
}

void BuyItem(apex::Component& panel, const ItemPanelFields& p) {
    auto* store = panel.engine().Get<apex::SavedStore>();
    if (!store) return;
    // The balance is read afresh at each press, as it may have changed since the panel started.
    p.TotalCredits = store->GetInt("Credits");
    if (!p.locked) return;
    // Strictly more than the price: a balance equal to it is not enough. A refusal says so,
    // with the button's click, rather than leaving the press unanswered.
    if (p.price >= p.TotalCredits) {
        SendToMainCamera(panel.engine(), msg::Click);
        if (p.MessageLabel)
            p.MessageLabel->text = "NOT ENOUGH CREDITS\n$ " + std::to_string(p.price) +
                                   " needed, you have $ " + std::to_string(p.TotalCredits);
        return;
    }
    if (p.MessageLabel) p.MessageLabel->text.clear();
    if (!UsableLockKey(panel, p.name)) return;
    // The unlock and the payment go to the store in one call, so neither is written without the
    // other being asked for. With a price of 500 and 501 credits, 1 is left.
    store->SetTogether(
        {{p.name, lockstate::Unlocked}, {"Credits", CreditsAfter(p.TotalCredits, p.price)}});
    p.locked = false;
    if (p.creditManager)
        if (auto* credits = p.creditManager->GetComponent<CreditManager>())
            credits->UpdateCredits();
    // The toggle stays hidden, as LockedLook left it: buying an item does not select it.
    UnlockedLook(p);
}

// Relies on the locked look hiding the select button, since the lock is not tested here.
void SelectItem(apex::Component& panel, const ItemPanelFields& p, const ItemPanelKeys& k) {
    SetActive(p.SelectToggle, true);
    if (auto* store = panel.engine().Get<apex::SavedStore>()) {
        store->SetTogether({{k.selection, p.index}, {k.bonus, p.myBonus}, {k.style, p.myStyle}});
    }
}
