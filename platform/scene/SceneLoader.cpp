#include "platform/scene/SceneLoader.h"

#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/scene/Registry.h"

namespace apex {

using json = nlohmann::json;

namespace {

std::string Join(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += (s.empty() ? "" : "\n") + l;
    return s;
}

const char* TypeOf(const json& j) {
    switch (j.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return "a flag";
        case json::value_t::string:
            return "a text";
        case json::value_t::array:
            return "a list";
        case json::value_t::object:
            return "an object";
        default:
            return "a number";
    }
}

struct Built {
    GameObject* object;
    std::string path;  // for messages
    const json* node;
    std::vector<std::pair<Component*, const json*>> components;
};

class Builder {
  public:
    Builder(Engine& e, const ComponentRegistry& c, AssetRegistry& a, std::string file)
        : engine_(e), registry_(c), assets_(a), file_(std::move(file)) {}

    std::vector<std::string> faults;
    std::vector<Built> built;
    std::vector<GameObject*> roots;

    void Fault(const std::string& where, const std::string& what) {
        faults.push_back(file_ + ": " + where + ": " + what);
    }

    void Objects(const json& list, GameObject* parent, const std::string& parentPath) {
        if (!list.is_array()) {
            Fault(parentPath.empty() ? "scene" : "object \"" + parentPath + "\"",
                  std::string(parent ? "\"children\"" : "\"objects\"") + " must be a list, not " +
                      TypeOf(list));
            return;
        }
        for (const json& node : list) Object(node, parent, parentPath);
    }

    void Object(const json& node, GameObject* parent, const std::string& parentPath) {
        if (!node.is_object() || !node.contains("name") || !node["name"].is_string()) {
            Fault(parentPath.empty() ? "scene" : "object \"" + parentPath + "\"",
                  "every object needs a \"name\" text");
            return;
        }
        const std::string name = node["name"];
        const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        const std::string where = "object \"" + path + "\"";
        GameObject& o = engine_.CreateObject(name, parent);
        if (!parent) roots.push_back(&o);
        byName_.emplace(name, &o);
        byPath_[path] = &o;

        static const std::set<std::string> keys = {"name",   "tag",        "layer",
                                                   "active", "position",   "rotation",
                                                   "scale",  "components", "children"};
        for (auto it = node.begin(); it != node.end(); ++it)
            if (!keys.count(it.key())) Fault(where, "unknown key \"" + it.key() + "\"");
        if (node.contains("tag")) {
            if (node["tag"].is_string())
                o.SetTag(node["tag"]);
            else
                Fault(where + ": field \"tag\"",
                      std::string("expected a text, got ") + TypeOf(node["tag"]));
        }
        if (node.contains("layer")) {
            const json& l = node["layer"];
            if (l.is_number_integer() && l.get<int>() >= 0 && l.get<int>() <= 31)
                o.SetLayer(l);
            else
                Fault(where + ": field \"layer\"", "expected a whole number 0 to 31");
        }
        if (node.contains("active")) {
            if (node["active"].is_boolean())
                o.SetActive(node["active"]);
            else
                Fault(where + ": field \"active\"", "expected true or false");
        }
        Vec3 v;
        if (Vec3Of(node, "position", where, v)) o.transform().SetLocalPosition(v);
        if (Vec3Of(node, "rotation", where, v)) o.transform().SetLocalEulerAngles(v);
        if (Vec3Of(node, "scale", where, v)) o.transform().SetLocalScale(v);

        Built b{&o, path, &node, {}};
        if (node.contains("components")) {
            const json& comps = node["components"];
            if (!comps.is_array()) {
                Fault(where, "\"components\" must be a list");
            } else {
                for (const json& c : comps) {
                    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                        Fault(where, "every component needs a \"type\" text");
                        continue;
                    }
                    const std::string type = c["type"];
                    auto comp = registry_.Create(type);
                    if (!comp) {
                        Fault(where, "unknown component \"" + type + "\"");
                        continue;
                    }
                    for (auto it = c.begin(); it != c.end(); ++it)
                        if (it.key() != "type" && it.key() != "enabled" && it.key() != "fields")
                            Fault(where + ": component \"" + type + "\"",
                                  "unknown key \"" + it.key() + "\"");
                    Component& ref = o.Attach(std::move(comp));
                    if (c.contains("enabled")) {
                        if (c["enabled"].is_boolean())
                            ref.SetEnabled(c["enabled"]);
                        else
                            Fault(where + ": component \"" + type + "\": field \"enabled\"",
                                  "expected true or false");
                    }
                    b.components.emplace_back(&ref, &c);
                }
            }
        }
        built.push_back(b);
        if (node.contains("children")) Objects(node["children"], &o, path);
    }

    bool Vec3Of(const json& node, const char* key, const std::string& where, Vec3& out) {
        if (!node.contains(key)) return false;
        const json& a = node[key];
        if (a.is_array() && a.size() == 3 && a[0].is_number() && a[1].is_number() &&
            a[2].is_number()) {
            out = {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()};
            if (std::isfinite(out.x) && std::isfinite(out.y) && std::isfinite(out.z)) return true;
        }
        Fault(where + ": field \"" + key + "\"", "expected 3 numbers");
        return false;
    }

    GameObject* Resolve(const std::string& ref, std::string& error) const {
        if (auto it = byPath_.find(ref); it != byPath_.end()) return it->second;
        const auto n = byName_.count(ref);
        if (n == 1) return byName_.find(ref)->second;
        if (n > 1) {
            error = "\"" + ref + "\" names more than one object; use its path";
            return nullptr;
        }
        error = "no object \"" + ref + "\" in the scene";
        return nullptr;
    }

    AssetRegistry& assets() { return assets_; }

  private:
    Engine& engine_;
    const ComponentRegistry& registry_;
    AssetRegistry& assets_;
    std::string file_;
    std::multimap<std::string, GameObject*> byName_;
    std::map<std::string, GameObject*> byPath_;
};

// Sets a component's fields from its "fields" object; every key must be a field.
class FieldSetter : public FieldVisitor {
  public:
    FieldSetter(Builder& b, const json& fields, std::string where)
        : b_(b), fields_(fields), where_(std::move(where)) {}

    void Finish() {
        for (auto it = fields_.begin(); it != fields_.end(); ++it)
            if (!seen_.count(it.key())) b_.Fault(where_, "unknown field \"" + it.key() + "\"");
    }

    void Bool(const char* n, bool& v) override {
        if (const json* j = Take(n)) {
            if (j->is_boolean())
                v = *j;
            else
                Bad(n, "true or false", *j);
        }
    }
    void Int(const char* n, int& v) override {
        if (const json* j = Take(n)) IntOf(n, *j, v);
    }
    void Float(const char* n, float& v) override {
        if (const json* j = Take(n)) FloatOf(n, *j, v);
    }
    void Text(const char* n, std::string& v) override {
        if (const json* j = Take(n)) {
            if (j->is_string())
                v = *j;
            else
                Bad(n, "a text", *j);
        }
    }
    void Vector(const char* n, float* v, int k) override {
        const json* j = Take(n);
        if (!j) return;
        if (!j->is_array() || int(j->size()) != k)
            return Bad(n, std::to_string(k) + " numbers", *j);
        for (int i = 0; i < k; ++i)
            if (!FloatOf(n, (*j)[i], v[i])) return;
    }
    void IntList(const char* n, std::vector<int>& v) override {
        List(
            n,
            [&](const json& j) {
                int x = 0;
                if (IntOf(n, j, x)) v.push_back(x);
            },
            v);
    }
    void FloatList(const char* n, std::vector<float>& v) override {
        List(
            n,
            [&](const json& j) {
                float x = 0;
                if (FloatOf(n, j, x)) v.push_back(x);
            },
            v);
    }
    void TextList(const char* n, std::vector<std::string>& v) override {
        List(
            n,
            [&](const json& j) {
                if (j.is_string())
                    v.push_back(j);
                else
                    Bad(n, "texts", j);
            },
            v);
    }
    void Object(const char* n, GameObject*& v) override {
        if (const json* j = Take(n)) v = ObjectOf(n, *j);
    }
    void ObjectList(const char* n, std::vector<GameObject*>& v) override {
        List(
            n, [&](const json& j) { v.push_back(ObjectOf(n, j)); }, v);
    }
    void ComponentRef(const char* n, Component*& v, const RefType& t) override {
        if (const json* j = Take(n)) v = ComponentOf(n, *j, t);
    }
    void ComponentList(const char* n, std::vector<Component*>& v, const RefType& t) override {
        List(
            n, [&](const json& j) { v.push_back(ComponentOf(n, j, t)); }, v);
    }
    void AssetRef(const char* n, Asset*& v, const AssetType& t) override {
        if (const json* j = Take(n)) v = AssetOf(n, *j, t);
    }
    void AssetList(const char* n, std::vector<Asset*>& v, const AssetType& t) override {
        List(
            n, [&](const json& j) { v.push_back(AssetOf(n, j, t)); }, v);
    }

  private:
    const json* Take(const char* n) {
        seen_.insert(n);
        auto it = fields_.find(n);
        if (it == fields_.end()) return nullptr;
        if (inState()) {
            b_.Fault(where_ + ": field \"" + n + "\"", "set by the game, not by a scene");
            return nullptr;
        }
        return &*it;
    }
    void Bad(const char* n, const std::string& expected, const json& got) {
        b_.Fault(where_ + ": field \"" + n + "\"",
                 "expected " + expected + ", got " + TypeOf(got) + " " + got.dump());
    }
    bool IntOf(const char* n, const json& j, int& v) {
        if (j.is_number_integer() && j.get<long long>() >= INT32_MIN &&
            j.get<long long>() <= INT32_MAX) {
            v = j.get<int>();
            return true;
        }
        Bad(n, "a whole number", j);
        return false;
    }
    bool FloatOf(const char* n, const json& j, float& v) {
        if (j.is_number() && std::isfinite(j.get<double>())) {
            v = j.get<float>();
            return true;
        }
        Bad(n, "a number", j);
        return false;
    }
    template <class F, class V>
    void List(const char* n, F&& each, V& out) {
        const json* j = Take(n);
        if (!j) return;
        if (!j->is_array()) return Bad(n, "a list", *j);
        out.clear();
        for (const json& item : *j) each(item);
    }
    GameObject* ObjectOf(const char* n, const json& j) {
        if (j.is_null()) return nullptr;
        if (!j.is_object() || !j.contains("object") || !j["object"].is_string()) {
            Bad(n, "{\"object\": NAME} or null", j);
            return nullptr;
        }
        std::string error;
        GameObject* o = b_.Resolve(j["object"], error);
        if (!o) b_.Fault(where_ + ": field \"" + n + "\"", error);
        return o;
    }
    Component* ComponentOf(const char* n, const json& j, const RefType& t) {
        GameObject* o = ObjectOf(n, j);
        if (!o) return nullptr;
        Component* c = t.find(*o);
        if (!c)
            b_.Fault(where_ + ": field \"" + n + "\"",
                     "object \"" + o->name() + "\" has no " + t.name + " component");
        return c;
    }
    Asset* AssetOf(const char* n, const json& j, const AssetType& t) {
        if (j.is_null()) return nullptr;
        if (!j.is_object() || !j.contains("asset") || !j["asset"].is_string()) {
            Bad(n, "{\"asset\": NAME} or null", j);
            return nullptr;
        }
        const std::string name = j["asset"];
        Asset* a = nullptr;
        try {
            a = b_.assets().Find(name, t);
        } catch (const std::exception& e) {
            b_.Fault(where_ + ": field \"" + n + "\"", e.what());
            return nullptr;
        }
        if (!a) {
            b_.Fault(where_ + ": field \"" + n + "\"", "no asset \"" + name + "\"");
        } else if (!t.accepts(a)) {
            b_.Fault(where_ + ": field \"" + n + "\"",
                     "asset \"" + name + "\" is a " + a->KindName() + ", not a " + t.name);
            a = nullptr;
        }
        return a;
    }

    Builder& b_;
    const json& fields_;
    std::string where_;
    std::set<std::string> seen_;
};

int LineOf(const std::string& text, size_t byte) {
    int line = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) line += text[i] == '\n';
    return line;
}

}  // namespace

SceneError::SceneError(const std::vector<std::string>& faults)
    : std::runtime_error(Join(faults)), faults_(faults) {}

std::vector<GameObject*> SceneLoader::LoadFile(const std::string& path,
                                               const std::function<void()>& beforeLife) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SceneError({path + ": cannot open the scene file"});
    std::ostringstream s;
    s << in.rdbuf();
    return LoadText(s.str(), path, beforeLife);
}

std::vector<GameObject*> SceneLoader::LoadText(const std::string& text, const std::string& source,
                                               const std::function<void()>& beforeLife) {
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        throw SceneError({source + ":" + std::to_string(LineOf(text, e.byte)) +
                          ": not valid JSON (" + e.what() + ")"});
    }
    if (!doc.is_object() || !doc.contains("objects"))
        throw SceneError({source + ": a scene is an object with an \"objects\" list"});

    Builder b(engine_, components_, assets_, source);
    engine_.BeginBatch();
    b.Objects(doc["objects"], nullptr, "");
    for (Built& o : b.built) {
        for (auto& [comp, node] : o.components) {
            const std::string where =
                "object \"" + o.path + "\": component \"" + comp->TypeName() + "\"";
            static const json empty = json::object();
            const json* fields = &empty;
            if (node->contains("fields")) {
                fields = &(*node)["fields"];
                if (!fields->is_object()) {
                    b.Fault(where, "\"fields\" must be an object");
                    continue;
                }
            }
            FieldSetter setter(b, *fields, where);
            comp->Fields(setter);
            setter.Finish();
        }
    }
    if (!b.faults.empty()) {
        engine_.AbortBatch();
        throw SceneError(b.faults);
    }
    if (beforeLife) beforeLife();
    engine_.EndBatch();
    return b.roots;
}

}  // namespace apex
