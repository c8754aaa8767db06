/*
 * Runs each time the component is enabled and opens either the name panel or the menu contents.
 */
#include "game/frontend/CheckName.h"

#include "platform/store/SavedStore.h"

void CheckName::Fields(apex::FieldVisitor& f) {
    f("MenuContents", MenuContents);
    f("NameContent", NameContent);
}

void CheckName::OnEnable() {
    auto* store = engine().Get<apex::SavedStore>();
    // A missing store counts as no name. Only the key's presence is tested, not its text.
    if (!store || !store->HasKey("ProfileName")) {
        if (NameContent) NameContent->SetActive(true);
        return;
    }
    for (apex::GameObject* o : MenuContents)
        if (o) o->SetActive(true);
}
