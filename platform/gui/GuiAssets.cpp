/*
 * Turns content files into GUI assets: pictures into textures, JSON files into styles and skins.
 * RegisterGuiAssets hooks one loader per file ending into the registry. The style and skin loaders
 * read a JSON object, refuse unknown keys, then look up the assets it names through that same
 * registry, so one load can set off others. The set of files being loaded, shared by all
 * LoadingGuards, turns a circle of names into an error. Failures are thrown as std::runtime_error
 * with the file's path in front, and no half-filled asset is returned.
 */
#include <stb/stb_image.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

#include "platform/core/JsonRead.h"
#include "platform/gui/Gui.h"
#include "platform/scene/Registry.h"

namespace apex {

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Being noreturn lets callers such as AnchorOf end on this call without a return value.
[[noreturn]] void Fail(const fs::path& file, const std::string& what) {
    throw std::runtime_error(file.string() + ": " + what);
}

std::vector<uint8_t> ReadBytes(const fs::path& file) {
    std::vector<uint8_t> bytes;
    if (!AssetRegistry::ReadBytes(file, bytes)) Fail(file, "cannot read the file");
    return bytes;
}

// Parse errors are rethrown through Fail so that the message says which file is broken. The view
// given to ReadJson points into bytes, which must stay alive until parsing is done.
json ReadObject(const fs::path& file) {
    const std::vector<uint8_t> bytes = ReadBytes(file);
    json j;
    try {
        j = ReadJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    } catch (const JsonReadError& e) {
        Fail(file, e.what());
    }
    if (!j.is_object()) Fail(file, "expected a JSON object");
    return j;
}

// A style or skin naming itself, directly or round about, would load forever.
class LoadingGuard {
  public:
    explicit LoadingGuard(const fs::path& file) : file_(file) {
        // insert reports false when the path is already in the set. Throwing from the constructor
        // means this guard's destructor doesn't run, so the entry stays until the outer guard that
        // added it goes.
        if (!Loading().insert(file_).second)
            Fail(file_, "refers to itself through the assets it names");
    }
    // Runs on a normal return and when a load throws, so a file that failed can be tried again.
    ~LoadingGuard() { Loading().erase(file_); }
    LoadingGuard(const LoadingGuard&) = delete;
    LoadingGuard& operator=(const LoadingGuard&) = delete;

  private:
    static std::set<fs::path>& Loading() {
        static std::set<fs::path> files;
        return files;
    }
    fs::path file_;
};

// The asset a field names, or nullptr for null.
template <class T>
T* Resolve(AssetRegistry& assets, const fs::path& file, const std::string& key, const json& v) {
    // An explicit null is a valid value and ends up the same as leaving the key out.
    if (v.is_null()) return nullptr;
    if (!v.is_string())
        Fail(file, "\"" + key + "\" must be an asset name or null, not " + v.dump());
    const std::string name = v.get<std::string>();
    Asset* a = nullptr;
    try {
        a = assets.Find(name);
    } catch (const std::exception& e) {
        // Each level adds its own file and key, so a bad texture in a style used by a skin reads
        // as skin path, "button", style path, "normal", then the cause.
        Fail(file, "\"" + key + "\": " + e.what());
    }
    if (!a) Fail(file, "\"" + key + "\": no " + T::kKindName + " named \"" + name + "\"");
    // The lookup goes by name alone, so a skin's "label" may well find a texture; the cast catches
    // that here instead of storing a pointer of the wrong kind.
    T* t = dynamic_cast<T*>(a);
    if (!t)
        Fail(file, "\"" + key + "\": asset \"" + name + "\" is a " + a->KindName() + ", not a " +
                       T::kKindName);
    return t;
}

// Without this check a misspelt key such as "fontsize" would be skipped silently and the default
// kept. The list of known keys is only put together once there is an error to report.
void CheckKeys(const fs::path& file, const json& j, std::initializer_list<const char*> known) {
    for (const auto& [k, v] : j.items()) {
        bool ok = false;
        for (const char* n : known) ok = ok || k == n;
        if (ok) continue;
        std::string list;
        for (const char* n : known) list += std::string(list.empty() ? "" : ", ") + n;
        Fail(file, "unknown key \"" + k + "\" (known: " + list + ")");
    }
}

constexpr std::pair<const char*, TextAnchor> kAnchors[] = {
    {"UpperLeft", TextAnchor::UpperLeft},       {"UpperCenter", TextAnchor::UpperCenter},
    {"UpperRight", TextAnchor::UpperRight},     {"MiddleLeft", TextAnchor::MiddleLeft},
    {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
    {"LowerLeft", TextAnchor::LowerLeft},       {"LowerCenter", TextAnchor::LowerCenter},
    {"LowerRight", TextAnchor::LowerRight},
};

TextAnchor AnchorOf(const fs::path& file, const json& v) {
    // A value that isn't a string falls through to the same error as an unknown name. Names must
    // match exactly, including case.
    if (v.is_string())
        for (const auto& [n, a] : kAnchors)
            if (v.get<std::string>() == n) return a;
    Fail(file, "\"alignment\" must be one of UpperLeft ... LowerRight, not " + v.dump());
}

Vec4 ColorOf(const fs::path& file, const json& v) {
    const bool ok = v.is_array() && (v.size() == 3 || v.size() == 4) &&
                    std::all_of(v.begin(), v.end(), [](const json& x) { return x.is_number(); });
    if (!ok) Fail(file, "\"textColor\" must be [r, g, b] or [r, g, b, a], not " + v.dump());
    // Alpha is 1 when left out: [1, 0.5, 0] becomes (1, 0.5, 0, 1).
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(),
            v.size() == 4 ? v[3].get<float>() : 1.0f};
}

std::unique_ptr<Asset> LoadStyle(AssetRegistry& assets, const fs::path& file) {
    LoadingGuard guard(file);
    const json j = ReadObject(file);
    CheckKeys(file, j, {"normal", "hover", "active", "textColor", "fontSize", "alignment", "bold"});
    auto style = std::make_unique<GuiStyle>(AssetRegistry::NameOf(file));
    // Pairs each key with the address of the field it fills. The contains test has to come first,
    // because j is const and nlohmann's const operator[] requires the key to exist.
    for (auto [key, slot] : {std::pair{"normal", &style->normal}, std::pair{"hover", &style->hover},
                             std::pair{"active", &style->active}})
        if (j.contains(key)) *slot = Resolve<Texture>(assets, file, key, j[key]);
    if (j.contains("textColor")) style->textColor = ColorOf(file, j["textColor"]);
    if (j.contains("fontSize")) {
        const json& v = j["fontSize"];
        // The range is checked as long long before narrowing to int, so 5000000000 is refused
        // rather than cut short. 32.0 is refused too, as JSON floats don't count as integers.
        if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 4096)
            Fail(file, "\"fontSize\" must be a whole number from 0 to 4096, not " + v.dump());
        style->fontSize = v.get<int>();
    }
    if (j.contains("alignment")) style->alignment = AnchorOf(file, j["alignment"]);
    if (j.contains("bold")) {
        if (!j["bold"].is_boolean()) Fail(file, "\"bold\" must be true or false");
        style->bold = j["bold"].get<bool>();
    }
    return style;
}

std::unique_ptr<Asset> LoadSkin(AssetRegistry& assets, const fs::path& file) {
    LoadingGuard guard(file);
    const json j = ReadObject(file);
    CheckKeys(file, j, {"label", "button", "customStyles"});
    auto skin = std::make_unique<GuiSkin>(AssetRegistry::NameOf(file));
    if (j.contains("label")) skin->label = Resolve<GuiStyle>(assets, file, "label", j["label"]);
    if (j.contains("button")) skin->button = Resolve<GuiStyle>(assets, file, "button", j["button"]);
    if (j.contains("customStyles")) {
        const json& list = j["customStyles"];
        if (!list.is_array()) Fail(file, "\"customStyles\" must be a list of style names");
        // A null entry still takes its place, so later indices hold: with ["A", null, "B"],
        // custom(1) is nullptr and custom(2) is B.
        for (size_t i = 0; i < list.size(); ++i)
            skin->customStyles.push_back(Resolve<GuiStyle>(
                assets, file, "customStyles[" + std::to_string(i) + "]", list[i]));
    }
    return skin;
}

std::unique_ptr<Asset> LoadPicture(const fs::path& file) {
    // Shared with the lambda below, which keeps the compressed bytes alive after this function has
    // returned.
    auto bytes = std::make_shared<std::vector<uint8_t>>(ReadBytes(file));
    int w = 0, h = 0, channels = 0;
    // The header is checked now; the pixels are decoded when first drawn.
    if (!stbi_info_from_memory(bytes->data(), int(bytes->size()), &w, &h, &channels) || w <= 0 ||
        h <= 0)
        Fail(file, std::string("not a readable picture (") + stbi_failure_reason() + ")");
    auto texture = std::make_unique<Texture>(AssetRegistry::NameOf(file), w, h);
    texture->DecodeLater([bytes, w, h]() -> std::vector<uint8_t> {
        int dw = 0, dh = 0, dc = 0;
        // The 4 asks stb for RGBA whatever the file holds; dc merely receives the file's own
        // channel count.
        stbi_uc* px = stbi_load_from_memory(bytes->data(), int(bytes->size()), &dw, &dh, &dc, 4);
        if (!px) return {};
        std::vector<uint8_t> rgba;
        // The texture was created with the header's size, so pixels of another size are dropped
        // and the result stays empty, as on a failed decode. A 2 by 3 picture copies 24 bytes; the
        // size_t casts keep that product out of int range trouble.
        if (dw == w && dh == h) rgba.assign(px, px + size_t(w) * size_t(h) * 4);
        stbi_image_free(px);
        return rgba;
    });
    return texture;
}

}  // namespace

void RegisterGuiAssets(AssetRegistry& assets) {
    // The style and skin loaders capture this address, so the registry must stay where it is for
    // as long as they can be called.
    AssetRegistry* a = &assets;
    assets.AddLoader(".png", [](const std::string&, const fs::path& f) { return LoadPicture(f); });
    auto style = [a](const std::string&, const fs::path& f) { return LoadStyle(*a, f); };
    auto skin = [a](const std::string&, const fs::path& f) { return LoadSkin(*a, f); };
    assets.AddLoader(".style.json", style);
    assets.AddLoader(".skin.json", skin);
}

}  // namespace apex
