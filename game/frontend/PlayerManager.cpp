/*
 * Keeps one index, PlayerToSelect, and makes the rider's texture and the visible panel follow it.
 * OnStart takes the saved rider, or 0 when none is saved; each step forward hides the old panel
 * before the index moves, then shows the new one. Stepping writes nothing to the store.
 */
#include "game/frontend/PlayerManager.h"

#include "game/common/Messages.h"
#include "game/frontend/MainTexture.h"
#include "platform/store/SavedStore.h"

void PlayerManager::Fields(apex::FieldVisitor& f) {
    f("Player_Mat", Player_Mat);
    f("Player_Helmet", Player_Helmet);
    f("Player_Tex", Player_Tex);
    f("Player_Specs", Player_Specs);
    f.state("PlayerToSelect", PlayerToSelect);
}

void PlayerManager::Messages(apex::MessageTable& m) {
    m(msg::fwd, &PlayerManager::fwd);
}

void PlayerManager::Dress() {
    apex::Texture* t = EntryAt(Player_Tex, PlayerToSelect);
    SetMainTexture(Player_Mat, t);
    SetMainTexture(Player_Helmet, t);
}

void PlayerManager::OnStart() {
    auto* store = engine().Get<apex::SavedStore>();
    PlayerToSelect = store && store->HasKey("SelectedPlayer") ? store->GetInt("SelectedPlayer") : 0;
    Dress();
    if (apex::GameObject* spec = EntryAt(Player_Specs, PlayerToSelect)) spec->SetActive(true);
}

void PlayerManager::fwd() {
    if (apex::GameObject* spec = EntryAt(Player_Specs, PlayerToSelect)) spec->SetActive(false);
    // The number of panels sets the range. The cast to int matters for an empty list: the bound is
    // then -1 and the index returns to 0, whereas an unsigned size less 1 would wrap to a huge
    // value and let it climb.
    if (PlayerToSelect < int(Player_Specs.size()) - 1)
        ++PlayerToSelect;
    else
        PlayerToSelect = 0;
    if (apex::GameObject* spec = EntryAt(Player_Specs, PlayerToSelect)) spec->SetActive(true);
    Dress();
}
