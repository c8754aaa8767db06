#include "platform/scene/Registry.h"

#include <fstream>

#include <sstream>
#include <stdexcept>
#include "platform/scene/MeshFile.h"

namespace apex {

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) const {
    auto it = factories_.find(name);
    return it == factories_.end() ? nullptr : it->second();
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> out;
    for (const auto& [n, f] : factories_) out.push_back(n);
    return out;
}

AssetRegistry::AssetRegistry() {
    AddLoader(".txt", [](const std::string& name, const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return std::make_unique<TextAsset>(name, s.str());
    });
    AddLoader(".mesh", [](const std::string& name, const std::filesystem::path& file) {
        return std::unique_ptr<Asset>(ReadMeshFile(name, file.string()));
    });
}

void AssetRegistry::AddLoader(std::string ext, Loader loader) {
    loaders_[std::move(ext)] = std::move(loader);
}

std::string AssetRegistry::NameOf(const std::filesystem::path& file) {
    const std::string n = file.filename().string();
    return n.substr(0, n.find('.'));
}

const AssetRegistry::Loader* AssetRegistry::LoaderFor(const std::filesystem::path& file) const {
    // "Hud.skin.json" is a ".skin.json" first, then a ".json".
    const std::string n = file.filename().string();
    for (size_t dot = n.find('.'); dot != std::string::npos; dot = n.find('.', dot + 1))
        if (auto it = loaders_.find(n.substr(dot)); it != loaders_.end()) return &it->second;
    return nullptr;
}

void AssetRegistry::Index(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    if (!fs::is_directory(folder)) return;
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file() && LoaderFor(e.path())) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        const std::string name = NameOf(f);
        auto [it, fresh] = files_.emplace(name, f);
        if (!fresh && it->second != f)
            throw std::runtime_error("two assets are named \"" + name +
                                     "\": " + it->second.string() + " and " + f.string());
    }
}

void AssetRegistry::Add(std::unique_ptr<Asset> asset) {
    std::string name = asset->name();
    loaded_[name] = std::move(asset);
}

Asset* AssetRegistry::Find(std::string_view name) {
    if (auto it = loaded_.find(name); it != loaded_.end()) return it->second.get();
    auto f = files_.find(name);
    if (f == files_.end()) return nullptr;
    std::unique_ptr<Asset> a = (*LoaderFor(f->second))(std::string(name), f->second);
    if (!a) throw std::runtime_error("cannot load asset " + f->second.string());
    Asset* raw = a.get();
    loaded_[std::string(name)] = std::move(a);
    return raw;
}

}  // namespace apex
