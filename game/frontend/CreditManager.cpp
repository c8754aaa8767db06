/*
 * Copies the stored credits into `TotalCredit` and writes them to the label as plain digits;
 * without a store the balance reads 0.
 */
#include "game/frontend/CreditManager.h"

#include <string>

#include "platform/store/SavedStore.h"

void CreditManager::Fields(apex::FieldVisitor& f) {
    f.state("TotalCredit", TotalCredit);
    f("MoneyLabel", MoneyLabel);
}

void CreditManager::UpdateCredits() {
    auto* store = engine().Get<apex::SavedStore>();
    TotalCredit = store ? store->GetInt("Credits") : 0;
    if (MoneyLabel) MoneyLabel->text = std::to_string(TotalCredit);
}
