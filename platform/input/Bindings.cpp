/*
 * Maps the drive actions to keys, pad buttons and pad axes, and keeps the keys in a JSON file
 * between runs. The constructor sets the defaults; Load replaces the keys with those from the file
 * and Save writes them back, while neither touches the pad side. Keys are held as lowercase names:
 * KeyName turns an SDL keycode into such a name, and IsKeyName decides which names Load accepts,
 * so the two must agree. Load and Save report trouble as text to show rather than by throwing
 * their own errors.
 */
#include "platform/input/Bindings.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include <SDL_filesystem.h>
#include <SDL_stdinc.h>
#include <nlohmann/json.hpp>

#include "platform/core/JsonRead.h"
#include "platform/input/SdlLibrary.h"

namespace apex {
namespace {

// Indexed by the enum's value in DriveActionName, so the order must match DriveAction. These names
// are also the keys in the controls file; renaming one makes Load report it as unknown in files
// saved earlier.
constexpr std::array<std::string_view, kDriveActions.size()> kActionNames{"throttle", "reverse",
                                                                          "left", "right"};

// Several keycodes may share a name, as the two "escape" rows do, so a name doesn't lead back to a
// single key. Keypad names carry brackets to keep "[1]" apart from the "1" of the main row.
struct NamedKey {
    SDL_Keycode key;
    std::string_view name;
};

// Keys whose name is not simply the character they type. Printable ASCII keys are named by
// that character.
constexpr NamedKey kNamedKeys[] = {
    {SDLK_RETURN, "return"},
    {SDLK_ESCAPE, "escape"},
    // The phone's back button is the game's back key.
    {SDLK_AC_BACK, "escape"},
    {SDLK_BACKSPACE, "backspace"},
    {SDLK_TAB, "tab"},
    {SDLK_SPACE, "space"},
    {SDLK_DELETE, "delete"},
    {SDLK_INSERT, "insert"},
    {SDLK_HOME, "home"},
    {SDLK_END, "end"},
    {SDLK_PAGEUP, "page up"},
    {SDLK_PAGEDOWN, "page down"},
    {SDLK_UP, "up"},
    {SDLK_DOWN, "down"},
    {SDLK_LEFT, "left"},
    {SDLK_RIGHT, "right"},
    {SDLK_LSHIFT, "left shift"},
    {SDLK_RSHIFT, "right shift"},
    {SDLK_LCTRL, "left ctrl"},
    {SDLK_RCTRL, "right ctrl"},
    {SDLK_LALT, "left alt"},
    {SDLK_RALT, "right alt"},
    {SDLK_LGUI, "left cmd"},
    {SDLK_RGUI, "right cmd"},
    {SDLK_CAPSLOCK, "caps lock"},
    {SDLK_NUMLOCKCLEAR, "numlock"},
    {SDLK_SCROLLLOCK, "scroll lock"},
    {SDLK_PAUSE, "pause"},
    {SDLK_PRINTSCREEN, "print"},
    {SDLK_APPLICATION, "menu"},
    {SDLK_F1, "f1"},
    {SDLK_F2, "f2"},
    {SDLK_F3, "f3"},
    {SDLK_F4, "f4"},
    {SDLK_F5, "f5"},
    {SDLK_F6, "f6"},
    {SDLK_F7, "f7"},
    {SDLK_F8, "f8"},
    {SDLK_F9, "f9"},
    {SDLK_F10, "f10"},
    {SDLK_F11, "f11"},
    {SDLK_F12, "f12"},
    {SDLK_F13, "f13"},
    {SDLK_F14, "f14"},
    {SDLK_F15, "f15"},
    {SDLK_KP_0, "[0]"},
    {SDLK_KP_1, "[1]"},
    {SDLK_KP_2, "[2]"},
    {SDLK_KP_3, "[3]"},
    {SDLK_KP_4, "[4]"},
    {SDLK_KP_5, "[5]"},
    {SDLK_KP_6, "[6]"},
    {SDLK_KP_7, "[7]"},
    {SDLK_KP_8, "[8]"},
    {SDLK_KP_9, "[9]"},
    {SDLK_KP_PERIOD, "[.]"},
    {SDLK_KP_DIVIDE, "[/]"},
    {SDLK_KP_MULTIPLY, "[*]"},
    {SDLK_KP_MINUS, "[-]"},
    {SDLK_KP_PLUS, "[+]"},
    {SDLK_KP_ENTER, "enter"},
    {SDLK_KP_EQUALS, "equals"},
};

// Leaves out space (32) and delete (127), which have names in the table. SDL keycodes for keys
// without a character, such as arrows, lie far above this range.
bool PrintableAscii(SDL_Keycode key) {
    return key > ' ' && key < 127;
}

std::string JoinKeys(const std::vector<std::string>& keys) {
    std::string out;
    for (const std::string& k : keys) {
        if (!out.empty()) out += ", ";
        out += k;
    }
    return out.empty() ? "none" : out;
}

std::string Lowercase(std::string s) {
    // The cast to unsigned char matters: tolower is undefined for negative values, which the bytes
    // of non-ASCII text can be where char is signed.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Quoted(std::string_view s) {
    return "\"" + Excerpt(s) + "\"";
}

}  // namespace

std::string_view DriveActionName(DriveAction a) {
    return kActionNames[static_cast<size_t>(a)];
}

// Matches exactly, so "Throttle" is not an action, though Load does accept key names in any case.
std::optional<DriveAction> DriveActionFromName(std::string_view name) {
    for (DriveAction a : kDriveActions) {
        if (DriveActionName(a) == name) return a;
    }
    return std::nullopt;
}

// The table is searched before the character rule. A key with neither kind of name gives an empty
// string, which IsKeyName refuses.
std::string KeyName(SDL_Keycode key) {
    for (const NamedKey& k : kNamedKeys) {
        if (k.key == key) return std::string(k.name);
    }
    // SDL keycodes of character keys are the lowercase character.
    if (PrintableAscii(key)) return std::string(1, static_cast<char>(key));
    return {};
}

bool IsKeyName(std::string_view name) {
    // Capitals are refused because KeyName gives letter keys in lowercase, so a binding to "W"
    // could never match. Load lowercases a name before asking.
    if (name.size() == 1)
        return PrintableAscii(static_cast<unsigned char>(name[0])) &&
               !std::isupper(static_cast<unsigned char>(name[0]));
    return std::any_of(std::begin(kNamedKeys), std::end(kNamedKeys),
                       [&](const NamedKey& k) { return k.name == name; });
}

// Load takes its fallback keys from a freshly built Bindings, so a change to the keys here also
// changes what a missing or faulty file falls back to. Left and right share one stick axis and
// differ by the sign.
Bindings::Bindings() {
    entry(DriveAction::Throttle) = {
        {"up", "w"}, {SDL_CONTROLLER_BUTTON_A}, {{SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f}}};
    entry(DriveAction::Reverse) = {// B is the back key, as on every pad's menus; X reverses.
                                   {"down", "s"},
                                   {SDL_CONTROLLER_BUTTON_X},
                                   {{SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1.0f}}};
    entry(DriveAction::Left) = {
        {"left", "a"}, {SDL_CONTROLLER_BUTTON_DPAD_LEFT}, {{SDL_CONTROLLER_AXIS_LEFTX, -1.0f}}};
    entry(DriveAction::Right) = {
        {"right", "d"}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT}, {{SDL_CONTROLLER_AXIS_LEFTX, 1.0f}}};
}

// Replaces both lists whole rather than adding to them; an empty list leaves the action with no
// buttons or no axes. The keys stay as they are.
void Bindings::SetPad(DriveAction a, std::vector<SDL_GameControllerButton> buttons,
                      std::vector<PadAxisBinding> axes) {
    entry(a).buttons = std::move(buttons);
    entry(a).axes = std::move(axes);
}

// Takes the first place that applies: XDG_CONFIG_HOME if absolute, .config under HOME, SDL's
// folder for the app, then a path relative to the working directory. With only HOME=/home/u set,
// the result is /home/u/.config/apexride/controls.json. An empty variable counts as unset.
std::filesystem::path Bindings::DefaultPath() {
    namespace fs = std::filesystem;
    const fs::path rel = fs::path("apexride") / "controls.json";
    // Relative values are to be ignored, as if unset.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / rel;
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".config" / rel;
    // No home (a phone): the app's private folder.
    if (char* pref = Sdl().SDL_GetPrefPath("", "apexride")) {
        fs::path p = fs::path(pref) / "controls.json";
        Sdl().SDL_free(pref);
        return p;
    }
    return rel;
}

std::vector<std::string> Bindings::Load(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    const Bindings defaults;
    // Resetting first means every early return below leaves the default keys in place, and so does
    // an action the file doesn't mention, whatever was bound before the call.
    for (DriveAction a : kDriveActions) entry(a).keys = defaults.keys(a);

    const std::string where = path.string() + ": ";
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    // A missing file is normal, as before the first save, and gives no message. It is tested
    // before ec because status may set ec for a missing file as well.
    if (st.type() == fs::file_type::not_found) return {};
    if (ec) return {where + "cannot be read: " + ec.message()};
    if (!fs::is_regular_file(st)) return {where + "is not a file"};

    std::ifstream in(path, std::ios::binary);
    if (!in) return {where + "cannot be read: " + std::strerror(errno)};
    std::stringstream text;
    text << in.rdbuf();
    if (in.bad()) return {where + "cannot be read: " + std::strerror(errno)};

    nlohmann::json doc;
    try {
        doc = ReadJson(text.str(), {8, size_t(1) << 20});
    } catch (const JsonReadError& e) {
        return {where + "not valid JSON: " + e.what() + "; using the default controls"};
    }
    if (!doc.is_object()) {
        return {where +
                "expected an object of actions and their keys, like {\"throttle\": [\"up\", "
                "\"w\"]}; using the default controls"};
    }

    // From here each action stands alone: a bad entry adds a message and is skipped, and the
    // others still load.
    std::vector<std::string> problems;
    for (const auto& [name, value] : doc.items()) {
        const std::optional<DriveAction> action = DriveActionFromName(name);
        if (!action) {
            problems.push_back(where + "unknown action " + Quoted(name) +
                               " (known: throttle, reverse, left, right)");
            continue;
        }
        const std::string what = where + name + ": ";
        // all_of is true for an empty list, so [] passes and can unbind the action further down.
        const bool strings =
            value.is_array() && std::all_of(value.begin(), value.end(),
                                            [](const nlohmann::json& v) { return v.is_string(); });
        if (!strings) {
            problems.push_back(what +
                               "expected a list of key names, like [\"up\", \"w\"]; "
                               "keeping " +
                               JoinKeys(defaults.keys(*action)));
            continue;
        }
        std::vector<std::string> keys;
        for (const nlohmann::json& v : value) {
            std::string key = Lowercase(v.get<std::string>());
            if (!IsKeyName(key)) {
                // Quotes the name as the file spells it, not the lowercased copy.
                problems.push_back(what + "unknown key " + Quoted(v.get<std::string>()));
                continue;
            }
            // Compared after lowercasing, so ["W", "w", "up"] becomes w, up without a message; the
            // first mention sets the order.
            if (std::find(keys.begin(), keys.end(), key) == keys.end())
                keys.push_back(std::move(key));
        }
        // An empty list unbinds on purpose; a list of typos should not leave the bike dead.
        if (keys.empty() && !value.empty()) {
            problems.push_back(what + "no known key; keeping " + JoinKeys(defaults.keys(*action)));
            continue;
        }
        // ["upp", "w"] arrives here as just w, with one message; [] arrives empty and clears the
        // keys; ["upp"] has been turned away above with two messages and keeps the defaults.
        entry(*action).keys = std::move(keys);
    }
    return problems;
}

// Returns nothing on success, otherwise a message saying what failed.
std::optional<std::string> Bindings::Save(const std::filesystem::path& path) const {
    namespace fs = std::filesystem;
    const std::string where = path.string() + ": ";
    std::error_code ec;
    // A bare file name has no parent folder to create. A folder that already exists is no error.
    if (path.has_parent_path()) {
        fs::create_directories(path.parent_path(), ec);
        if (ec) return where + "cannot create the folder: " + ec.message();
    }

    // One action a line, in the order a player reads them.
    std::string text = "{\n";
    // Built by hand because a nlohmann::json object would sort its keys, putting "left" first.
    // Only the key lists go through dump, which escapes names such as the quote or backslash key.
    // The last line gets no comma, as JSON allows none there.
    for (size_t i = 0; i < kDriveActions.size(); ++i) {
        const DriveAction a = kDriveActions[i];
        text += "  " + Quoted(DriveActionName(a)) + ": " + nlohmann::json(keys(a)).dump();
        text += i + 1 < kDriveActions.size() ? ",\n" : "\n";
    }
    text += "}\n";

    // Written aside and renamed over, so a crash mid-write leaves the old file whole.
    fs::path tmp = path;
    // Appends to the file name, giving controls.json.tmp in the same folder, so the rename needn't
    // cross file systems.
    tmp += ".tmp";
    {
        // The stream lives in its own block so that the file is closed before it is renamed.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return where + "cannot be written: " + std::strerror(errno);
        out << text;
        // Pushes the text out now so that a full disk shows in the stream's state; left to the
        // destructor, the failure would go unnoticed and the rename would go ahead.
        out.flush();
        if (!out) {
            // Kept before close and remove, either of which may change errno.
            const std::string why = std::strerror(errno);
            out.close();
            fs::remove(tmp, ec);
            return where + "cannot be written: " + why;
        }
    }
    fs::rename(tmp, path, ec);
    if (ec) {
        // The reason is copied first because remove reuses ec and would overwrite it.
        const std::string why = ec.message();
        fs::remove(tmp, ec);
        return where + "cannot be written: " + why;
    }
    return std::nullopt;
}

}  // namespace apex
