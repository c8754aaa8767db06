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

// Asks for a scene of the build list at the end of the frame.
void LoadSceneNamed(apex::Engine& engine, std::string_view name);

// A screen takes presses only once it has seen a moment with no finger and no mouse button
// down: the press that brought it up (the splash loads the menu on a touch's start) must not
// click whatever lies under it on the new screen.
class FreshPresses {
  public:
    bool Armed(const apex::Engine& engine);

  private:
    bool armed_ = false;
};

// The GUI hands one release to every button under it; a press must work only the first button
// of a pass that takes it (a page opened by a button is drawn in the same pass, where its own
// buttons may lie under the finger). Buttons are drawn either way.
class PassClicks {
  public:
    PassClicks(apex::Gui& gui, bool armed) : gui_(gui), taken_(!armed) {}
    bool Button(const apex::Rect& r, const apex::GuiStyle* style);

  private:
    apex::Gui& gui_;
    bool taken_;
};
