/*
 * Keeps the showroom bike's texture and the visible specs panel on the same index. OnStart takes
 * that index from the stored selection and fwd() moves it on; neither writes it back to the store.
 */
#include "game/frontend/CBRManager.h"

#include "game/common/Messages.h"
#include "game/frontend/MainTexture.h"
#include "platform/store/SavedStore.h"

void CBRManager::Fields(apex::FieldVisitor& f) {
    f("CBR_Mat", CBR_Mat);
    f("CBR_Tex", CBR_Tex);
    f("CBR_Specs", CBR_Specs);
    f.state("BikeToSelect", BikeToSelect);
}

void CBRManager::Messages(apex::MessageTable& m) {
    m(msg::fwd, &CBRManager::fwd);
}

void CBRManager::OnStart() {
    auto* store = engine().Get<apex::SavedStore>();
    BikeToSelect = store && store->HasKey("SelectedIndex") ? store->GetInt("SelectedIndex") : 0;
    // A stored index outside the lists leaves the scene's own picture and panels.
    SetMainTexture(CBR_Mat, EntryAt(CBR_Tex, BikeToSelect));
    if (apex::GameObject* spec = EntryAt(CBR_Specs, BikeToSelect)) spec->SetActive(true);
}

void CBRManager::fwd() {
    // The old panel must be hidden before the index moves on.
    if (apex::GameObject* spec = EntryAt(CBR_Specs, BikeToSelect)) spec->SetActive(false);
    // The number of panels alone decides the wrap. The cast to int keeps an empty list from
    // turning size() - 1 into a huge unsigned number: 0 < -1 fails and the index stays 0.
    if (BikeToSelect < int(CBR_Specs.size()) - 1)
        ++BikeToSelect;
    else
        BikeToSelect = 0;
    if (apex::GameObject* spec = EntryAt(CBR_Specs, BikeToSelect)) spec->SetActive(true);
    SetMainTexture(CBR_Mat, EntryAt(CBR_Tex, BikeToSelect));
}
