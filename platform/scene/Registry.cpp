/*
 * Creates components by type name, prints their fields as a markdown table, and finds assets by
 * name, loading them from files when first asked for. Index maps names to paths without opening
 * the files; the Find methods look among the loaded assets first and go to the indexed paths after
 * that. A loader must be added before the folder is indexed, since files with no matching loader
 * are skipped there. The registry owns what it loads and hands out raw pointers.
 */
#include "platform/scene/Registry.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include "platform/core/ClassWide.h"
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

namespace {

// Names each field once, settings and state apart; list items ("name[0]") are left out.
class FieldKinds : public FieldReader {
  public:
    std::vector<std::string> settings, state;

    void Bool(const char* n, bool&) override { Note(n); }
    void Int(const char* n, int&) override { Note(n); }
    void Float(const char* n, float&) override { Note(n); }
    void Text(const char* n, std::string&) override { Note(n); }
    void Vector(const char* n, float*, int) override { Note(n); }
    void Reference(const char* n, const std::string&) override { Note(n); }
    void BeginList(const char* n, size_t) override { Note(n); }

  private:
    // A name goes to one list or the other by the reader's state at the time of the visit, so the
    // order in which a component visits its fields decides both the list and the place in it.
    void Note(const char* n) {
        if (std::string_view(n).find('[') != std::string_view::npos) return;
        (inState() ? state : settings).push_back("`" + std::string(n) + "`");
    }
};

std::string Join(const std::vector<std::string>& v) {
    std::string out;
    for (const std::string& s : v) out += (out.empty() ? "" : ", ") + s;
    return out.empty() ? "—" : out;
}

}  // namespace

std::string FieldTable(const ComponentRegistry& registry) {
    std::ostringstream out;
    out << "| Component | Settings (a scene may give them) | Runtime state (the game sets it) |\n"
        << "|---|---|---|\n";
    for (const std::string& name : registry.Names()) {
        // The component is made only to be asked for its fields; it is attached to no object and
        // dies at the end of the round.
        std::unique_ptr<Component> c = registry.Create(name);
        FieldKinds kinds;
        c->Fields(kinds);
        out << "| `" << name << "` | " << Join(kinds.settings) << " | " << Join(kinds.state)
            << " |\n";
    }
    FieldKinds classWide;
    VisitClassWideValues(classWide);
    out << "\nClass-wide values (kept for the whole run; runtime state): " << Join(classWide.state)
        << "\n";
    return out.str();
}

AssetRegistry::AssetRegistry() {
    AddLoader(".txt", [](const std::string& name, const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return std::make_unique<TextAsset>(name, s.str());
    });
    AddLoader(".mesh", [](const std::string& name, const std::filesystem::path& file) {
        std::unique_ptr<Mesh> mesh = ReadMeshFile(name, file.string());
        // The collision tree lies beside the mesh under the same stem, "Track.bvh" for
        // "Track.mesh". It is optional: without the file the mesh is returned with its tree as it
        // was.
        std::filesystem::path tree = file;
        tree.replace_extension(".bvh");
        if (std::ifstream in{tree, std::ios::binary})
            mesh->collisionTree.assign(std::istreambuf_iterator<char>(in),
                                       std::istreambuf_iterator<char>());
        return std::unique_ptr<Asset>(std::move(mesh));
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
    // Going from the first dot to the last tries the longest extension first; "a.b.txt" is tried
    // as ".b.txt", then as ".txt".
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
    // Directory iteration has no set order. Sorting makes the entries of one name, and so the
    // order in which the typed Find loads them, the same on each machine.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        const std::string name = NameOf(f);
        // The name ends before the first dot, so the rest is the whole extension: "Hud.skin.json"
        // splits into "Hud" and ".skin.json".
        const std::string ext = f.filename().string().substr(name.size());
        auto [lo, hi] = files_.equal_range(name);
        for (auto it = lo; it != hi; ++it) {
            // The same path again is no clash, so a folder can be indexed twice; the jump leaves
            // both the inner loop and the insertion.
            if (it->second == f) goto known;
            if (it->second.filename().string().substr(name.size()) == ext)
                throw std::runtime_error("two assets are named \"" + name +
                                         "\": " + it->second.string() + " and " + f.string());
        }
        files_.emplace(name, f);
    known:;
    }
}

void AssetRegistry::Add(std::unique_ptr<Asset> asset) {
    std::string name = asset->name();
    loaded_.emplace(std::move(name), std::move(asset));
}

Asset* AssetRegistry::Load(const std::filesystem::path& file, std::string_view name) {
    // Needs a file from files_: Index took it in because a loader matched, and loaders are
    // replaced but not removed, so the pointer is not null.
    std::unique_ptr<Asset> a = (*LoaderFor(file))(std::string(name), file);
    if (!a) throw std::runtime_error("cannot load asset " + file.string());
    Asset* raw = a.get();
    loaded_.emplace(std::string(name), std::move(a));
    // Recorded after the loader has succeeded, so a file that failed is tried again at the next
    // lookup.
    loadedFiles_.insert(file);
    return raw;
}

Asset* AssetRegistry::Find(std::string_view name) {
    if (auto it = loaded_.find(name); it != loaded_.end()) return it->second.get();
    auto f = files_.find(name);
    return f == files_.end() ? nullptr : Load(f->second, name);
}

// Prefers an asset of the wanted kind, loaded or still on disk. Failing that, it returns one of
// another kind under that name, so callers must test the kind before they cast; nullptr means that
// the name is unknown.
Asset* AssetRegistry::Find(std::string_view name, const AssetType& type) {
    auto [lo, hi] = loaded_.equal_range(name);
    for (auto it = lo; it != hi; ++it)
        if (type.accepts(it->second.get())) return it->second.get();
    // Load the files of that name not loaded yet until one is of the kind asked for.
    auto [flo, fhi] = files_.equal_range(name);
    Asset* any = nullptr;
    for (auto it = flo; it != fhi; ++it) {
        // Without this test a loaded file of the wrong kind would be loaded again, and stored
        // twice, at each failed lookup.
        if (loadedFiles_.count(it->second)) continue;
        Asset* a = Load(it->second, name);
        if (type.accepts(a)) return a;
        any = a;
    }
    if (any) return any;  // the caller reports the wrong kind
    return lo != hi ? lo->second.get() : nullptr;
}

}  // namespace apex
