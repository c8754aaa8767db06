/*
 * Applies the saved shop choice once, when the scene starts: the bike's index paints this object,
 * the rider's paints helmet and body. Without a store the index is 0.
 */
#include "game/frontend/GetTex.h"

#include "game/frontend/MainTexture.h"
#include "platform/store/SavedStore.h"

void GetTex::Fields(apex::FieldVisitor& f) {
    f("Tex", Tex);
    f.state("index", index);
    f("isBike", isBike);
    f("Helmet", Helmet);
    f("HelmetTex", HelmetTex);
    f("Body", Body);
    f("BodyTex", BodyTex);
}

void GetTex::OnStart() {
    auto* store = engine().Get<apex::SavedStore>();
    if (isBike) {
        index = store ? store->GetInt("SelectedIndex") : 0;
        // An index outside the list gives nullptr, which SetMainTexture ignores: with 4 textures,
        // index 4 keeps the scene's own.
        SetMainTexture(&gameObject(), EntryAt(Tex, index));
    } else {
        index = store ? store->GetInt("SelectedPlayer") : 0;
        // One index serves both lists, so they must be kept in the same order.
        SetMainTexture(Helmet, EntryAt(HelmetTex, index));
        SetMainTexture(Body, EntryAt(BodyTex, index));
    }
}
