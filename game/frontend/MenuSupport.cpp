/*
 * Guards the saved store's keys and keeps the steering choice the same in its two places, the
 * store and MotoBike_01::Controls. Item names share one key space with the game's own values, so a
 * name has to pass UsableLockKey before anything is written under it.
 */
#include "game/frontend/MenuSupport.h"

#include <algorithm>
#include <climits>
#include <string>

#include "game/player/MotoBike_01.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/SavedStore.h"

bool IsFixedKey(std::string_view key) {
    // A new key of the game's own belongs in this list, or an item of that name could overwrite
    // it. Only exact matches count: "Credits2" is allowed.
    static constexpr std::string_view kFixed[] = {
        "Credits",   "XP",    "Rank",        "WinStatus",   "MyScore",       "MissionTime",
        "NextLevel", "Music", "Controls",    "ProfileName", "SelectedIndex", "SelectedPlayer",
        "Bonus",     "Style", "PlayerBonus", "PlayerStyle"};
    return std::find(std::begin(kFixed), std::end(kFixed), key) != std::end(kFixed);
}

bool UsableLockKey(const apex::Component& panel, std::string_view name) {
    if (!name.empty() && !IsFixedKey(name)) return true;
    panel.log().Error(std::string(panel.TypeName()) + " on \"" + panel.gameObject().name() +
                      "\": item name \"" + std::string(name) +
                      "\" cannot be a lock key; the item stays locked");
    return false;
}

std::optional<bool> ReadLockKey(apex::SavedStore& store, std::string_view name) {
    std::string state = store.GetString(name);
    // An empty stored text is treated like a missing one.
    if (state.empty()) {
        store.SetString(name, lockstate::Locked);
        state = lockstate::Locked;
    }
    if (state == lockstate::Locked) return false;
    if (state == lockstate::Unlocked) return true;
    return std::nullopt;
}

int CreditsAfter(long long balance, long long price) {
    // The difference is taken in long long, so two int values cannot overflow it before the clamp:
    // 500 - 120 gives 380.
    return int(std::clamp(balance - price, (long long)INT_MIN, (long long)INT_MAX));
}

const apex::GuiStyle* SkinStyle(const apex::GuiSkin* skin, int i) {
    return skin ? skin->custom(i) : nullptr;
}

void LoadSceneNamed(apex::Engine& engine, std::string_view name) {
    if (auto* scenes = engine.Get<apex::SceneManager>()) scenes->LoadScene(name);
}

bool TiltChosen(apex::Engine& engine) {
    if (auto* store = engine.Get<apex::SavedStore>())
        if (store->HasKey("Controls")) return store->GetString("Controls") == "Sensor";
    return MotoBike_01::Controls == "Sensor";
}

void ChooseTilt(apex::Engine& engine, bool tilt) {
    // Touch is "" here but "Touch" in the store; TiltChosen compares with "Sensor" alone, so both
    // read as touch.
    MotoBike_01::Controls = tilt ? "Sensor" : "";
    if (auto* store = engine.Get<apex::SavedStore>())
        store->SetString("Controls", tilt ? "Sensor" : "Touch");
}
