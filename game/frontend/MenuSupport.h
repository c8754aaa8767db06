#pragma once
#include <optional>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/gui/Gui.h"

namespace apex {
class SavedStore;
}

// Pieces the immediate-mode front-end screens and their item panels share.

// What a panel's lock key holds.
namespace lockstate {
inline constexpr std::string_view Locked = "Locked";
inline constexpr std::string_view Unlocked = "Unlocked";
}  // namespace lockstate

// The game's own keys in the saved store.
bool IsFixedKey(std::string_view key);

// An item's name is its lock key, so an empty name or one of the fixed keys would write
// "Locked" over the balance or a setting: refused with an error line naming the panel.
bool UsableLockKey(const apex::Component& panel, std::string_view name);

// The start-time read of a lock key, after any free-item write: "Locked" is written when
// nothing is stored yet. true: unlocked; false: locked; nothing: some other text, which leaves
// the scene's flags as they are.
std::optional<bool> ReadLockKey(apex::SavedStore& store, std::string_view name);

// Credits left after paying `price` out of `balance`, kept in the store's range.
int CreditsAfter(long long balance, long long price);

// Custom style i of a skin; the default look when the scene gave no skin.
const apex::GuiStyle* SkinStyle(const apex::GuiSkin* skin, int i);

// The steering of the races: one choice, made on the menu's CONTROLS page or with the
// settings' toggles, kept in "Controls" ("Sensor" or "Touch") and in MotoBike_01::Controls.
bool TiltChosen(apex::Engine& engine);
void ChooseTilt(apex::Engine& engine, bool tilt);

// Asks for a scene of the build list at the end of the frame.
void LoadSceneNamed(apex::Engine& engine, std::string_view name);
