#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <SDL_gamecontroller.h>
#include <SDL_keycode.h>

namespace apex {

// The on-screen driving buttons that keys and pads hold down on the player's behalf.
enum class DriveAction { Throttle, Reverse, Left, Right };

inline constexpr std::array<DriveAction, 4> kDriveActions{
    DriveAction::Throttle, DriveAction::Reverse, DriveAction::Left, DriveAction::Right};

// "throttle", "reverse", "left", "right": the names in the settings file and the ones the
// button locator is asked about.
std::string_view DriveActionName(DriveAction a);
std::optional<DriveAction> DriveActionFromName(std::string_view name);

// The name InputState knows a key by ("escape", "left shift", "[4]", "a", ...), or empty for a
// key the game has no name for.
std::string KeyName(SDL_Keycode key);
bool IsKeyName(std::string_view name);

// A stick or trigger counts as pressed once it is past the threshold in the direction of sign.
struct PadAxisBinding {
    SDL_GameControllerAxis axis = SDL_CONTROLLER_AXIS_INVALID;
    float sign = 1.0f;
};

// Which keys and pad inputs hold each driving button. Keys can be rebound and are kept in a
// small JSON file, {"throttle": ["up", "w"], "reverse": [...], "left": [...], "right": [...]};
// pad inputs are fixed in code.
class Bindings {
  public:
    static constexpr float kPadAxisThreshold = 0.5f;

    Bindings();  // the defaults

    const std::vector<std::string>& keys(DriveAction a) const { return entry(a).keys; }
    const std::vector<SDL_GameControllerButton>& padButtons(DriveAction a) const {
        return entry(a).buttons;
    }
    const std::vector<PadAxisBinding>& padAxes(DriveAction a) const { return entry(a).axes; }

    // Names are kept as given; a name IsKeyName rejects simply never matches a key.
    void SetKeys(DriveAction a, std::vector<std::string> keys) { entry(a).keys = std::move(keys); }
    void SetPad(DriveAction a, std::vector<SDL_GameControllerButton> buttons,
                std::vector<PadAxisBinding> axes);

    // $XDG_CONFIG_HOME/apexride/controls.json, else ~/.config/apexride/controls.json.
    static std::filesystem::path DefaultPath();

    // Resets the keys to the defaults, then applies the file. Returns what was wrong, one line
    // each, naming the file: nothing for a good or missing file. An unreadable or malformed
    // file is ignored whole; an unknown action or key name is skipped; an action whose list
    // ends up with no known key keeps its default.
    std::vector<std::string> Load(const std::filesystem::path& path);

    // Writes the keys, creating the folder. Returns the problem if it could not.
    std::optional<std::string> Save(const std::filesystem::path& path) const;

  private:
    struct Entry {
        std::vector<std::string> keys;
        std::vector<SDL_GameControllerButton> buttons;
        std::vector<PadAxisBinding> axes;
    };
    static size_t Index(DriveAction a) { return static_cast<size_t>(a); }
    Entry& entry(DriveAction a) { return entries_[Index(a)]; }
    const Entry& entry(DriveAction a) const { return entries_[Index(a)]; }

    std::array<Entry, kDriveActions.size()> entries_;
};

}  // namespace apex
