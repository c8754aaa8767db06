/*
 * Fills the label from the store on each enable, so a name saved later shows only at the next one.
 */
#include "game/frontend/GetName.h"

#include "platform/store/SavedStore.h"

void GetName::OnEnable() {
    if (!myLabel) return;
    auto* store = engine().Get<apex::SavedStore>();
    myLabel->text =
        store && store->HasKey("ProfileName") ? store->GetString("ProfileName") : "Player";
}
