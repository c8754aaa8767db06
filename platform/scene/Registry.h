#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Component.h"

namespace apex {

// Component classes that scenes can name.
class ComponentRegistry {
  public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    template <class T>
    void Add() {
        Add(T::kTypeName, [] { return std::make_unique<T>(); });
    }
    void Add(std::string name, Factory f) { factories_[std::move(name)] = std::move(f); }
    std::unique_ptr<Component> Create(std::string_view name) const;
    bool Has(std::string_view name) const { return factories_.count(std::string(name)) > 0; }
    std::vector<std::string> Names() const;

  private:
    std::map<std::string, Factory, std::less<>> factories_;
};

// Every registered component with its fields, as a markdown table: which a scene may give
// (settings) and which the game sets (runtime state), in declaration order.
std::string FieldTable(const ComponentRegistry& registry);

// Assets by name. Kinds register a loader for their file extension; files under the content
// folder are indexed by name (file name without extension) and loaded on first use.
class AssetRegistry {
  public:
    using Loader = std::function<std::unique_ptr<Asset>(const std::string& name,
                                                        const std::filesystem::path& file)>;
    AssetRegistry();
    // Extension with its dot: ".txt", or a double one: ".skin.json". The longest match wins.
    void AddLoader(std::string extension, Loader loader);
    // An asset's name: the file name up to its first dot ("Hud.skin.json" is "Hud").
    static std::string NameOf(const std::filesystem::path& file);
    // A whole file's bytes in one read; false when it cannot be read.
    static bool ReadBytes(const std::filesystem::path& file, std::vector<uint8_t>& out);
    // Indexes every file with a known extension below `folder`. Two files of one name and one
    // extension are an error; a sound and a clip may share a name ("Crash").
    void Index(const std::filesystem::path& folder);
    void Add(std::unique_ptr<Asset> asset);  // made in code (generated meshes, test assets)
    // nullptr when no asset has that name; throws std::runtime_error when its file won't load.
    Asset* Find(std::string_view name);
    // The asset of that name and kind, among several of one name.
    Asset* Find(std::string_view name, const AssetType& type);
    template <class T>
    T* Find(std::string_view name) {
        return static_cast<T*>(Find(name, AssetTypeOf<T>()));
    }

  private:
    const Loader* LoaderFor(const std::filesystem::path& file) const;
    Asset* Load(const std::filesystem::path& file, std::string_view name);
    std::multimap<std::string, std::unique_ptr<Asset>, std::less<>> loaded_;
    std::multimap<std::string, std::filesystem::path, std::less<>> files_;
    std::set<std::filesystem::path> loadedFiles_;
    std::map<std::string, Loader> loaders_;
};

}  // namespace apex
