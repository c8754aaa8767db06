/*
 * Builds a scene from JSON text inside one engine batch, in two passes. The first creates the
 * objects, their transforms and their components while recording names and paths; the second sets
 * the component fields, so a reference can point to an object that comes later in the file. Both
 * passes report to the Builder, which keeps the first fault. A fault aborts the batch and becomes
 * a SceneError; otherwise the caller's hook runs, the batch ends and the root objects are
 * returned.
 */
#include "platform/scene/SceneLoader.h"

#include <cfloat>
#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/core/JsonRead.h"
#include "platform/scene/Registry.h"

namespace apex {

using json = nlohmann::json;

namespace {

// Words a JSON type for the "expected ..., got ..." messages; whole, unsigned and fractional
// numbers all fall to the default.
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

// A scene's own names and keys in a message: a damaged file may hold megabytes in one.
std::string Q(std::string_view text) {
    return "\"" + Excerpt(text, 60) + "\"";
}

// Tests the value as a double before it is narrowed: 1e38 passes, 1e39 is above FLT_MAX and fails.
// The type test comes first because get<double>() throws on a text or a list.
bool FloatRange(const json& j) {
    return j.is_number() && std::isfinite(j.get<double>()) && std::fabs(j.get<double>()) <= FLT_MAX;
}

// What the first pass hands to the second: an object and, for each component made, the JSON it
// came from. The node pointers lead into the parsed document, which must stay alive and unchanged
// until the fields are set.
struct Built {
    GameObject* object;
    std::string path;  // for messages
    const json* node;
    std::vector<std::pair<Component*, const json*>> components;
};

class Builder {
  public:
    // The engine and both registries are held by reference and must outlive the builder; the file
    // name is copied, as it starts each message.
    Builder(Engine& e, const ComponentRegistry& c, AssetRegistry& a, std::string file)
        : engine_(e), registry_(c), assets_(a), file_(std::move(file)) {}

    std::vector<std::string> faults;
    std::vector<Built> built;
    std::vector<GameObject*> roots;

    // Only the first fault is kept: one clear line, not a cascade of its consequences.
    void Fault(const std::string& where, const std::string& what) {
        if (faults.empty()) faults.push_back(file_ + ": " + where + ": " + what);
    }

    // Depth first in file order, with a stack of our own: how deep a scene nests is the
    // file's business, not the call stack's.
    void Objects(const json& list) {
        struct Pending {
            const json* node;
            GameObject* parent;
            std::string parentPath;
        };
        std::vector<Pending> todo;
        // Queues the entries of one list under a parent. A null parent marks the top list, which
        // is what picks "objects" or "children" in the message.
        auto push = [&](const json& l, GameObject* parent, const std::string& parentPath) {
            if (!l.is_array()) {
                Fault(parentPath.empty() ? "scene" : "object " + Q(parentPath),
                      std::string(parent ? "\"children\"" : "\"objects\"") +
                          " must be a list, not " + TypeOf(l));
                return;
            }
            // Pushed backwards because the stack gives back the last entry first. For [A with
            // children A1 and A2, B] the stack holds B, A; A comes off, A2 and A1 go on, and the
            // objects are built as A, A1, A2, B.
            for (auto it = l.rbegin(); it != l.rend(); ++it)
                todo.push_back({&*it, parent, parentPath});
        };
        push(list, nullptr, "");
        // One fault ends the walk, as the scene will be thrown away in any case.
        while (!todo.empty() && faults.empty()) {
            // Moved out before the pop, since the push below may reallocate the stack and would
            // leave a reference into it dangling.
            Pending p = std::move(todo.back());
            todo.pop_back();
            // Object returns a child record only when the node has a "children" key. The lookup
            // needs that, because operator[] on a const JSON object must not be given a missing
            // key.
            if (auto child = Object(*p.node, p.parent, p.parentPath))
                push((*p.node)["children"], child->object, child->path);
        }
    }

    struct Child {
        GameObject* object;
        std::string path;
    };
    // Builds one object; returns it when it has children to build.
    std::optional<Child> Object(const json& node, GameObject* parent,
                                const std::string& parentPath) {
        // Checked before anything is created: the name is needed for the object, for its path and
        // for each later message about it.
        if (!node.is_object() || !node.contains("name") || !node["name"].is_string()) {
            Fault(parentPath.empty() ? "scene" : "object " + Q(parentPath),
                  "every object needs a \"name\" text");
            return std::nullopt;
        }
        const std::string name = node["name"];
        // Paths join the names with a slash, so a "Wheel" under "Bike" is "Bike/Wheel"; a root's
        // path is its bare name.
        const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        const std::string where = "object " + Q(path);
        GameObject& o = engine_.CreateObject(name, parent);
        if (!parent) roots.push_back(&o);
        // Names may repeat, hence the multimap; Resolve complains only when a reference uses an
        // ambiguous one.
        byName_.emplace(name, &o);
        // A reference by path must find one object, so one path is one object.
        if (!byPath_.emplace(path, &o).second)
            Fault(where, "another object has the same path; give one of them another name");

        // A key outside this set is a fault, so a misspelt "postion" is reported instead of
        // leaving the object at its default place. A new object key must be added here as well as
        // read below.
        static const std::set<std::string> keys = {"name",   "tag",        "layer",
                                                   "active", "position",   "rotation",
                                                   "scale",  "components", "children"};
        for (auto it = node.begin(); it != node.end(); ++it)
            if (!keys.count(it.key())) Fault(where, "unknown key " + Q(it.key()));
        if (node.contains("tag")) {
            if (node["tag"].is_string())
                o.SetTag(node["tag"]);
            else
                Fault(where + ": field \"tag\"", "expected a text, got " + Excerpt(node["tag"]));
        }
        if (node.contains("layer")) {
            const json& l = node["layer"];
            if (l.is_number_integer() && l.get<int>() >= 0 && l.get<int>() <= 31)
                o.SetLayer(l);
            else
                Fault(where + ": field \"layer\"",
                      "expected a whole number 0 to 31, got " + Excerpt(l));
        }
        if (node.contains("active")) {
            if (node["active"].is_boolean())
                o.SetActive(node["active"]);
            else
                Fault(where + ": field \"active\"",
                      "expected true or false, got " + Excerpt(node["active"]));
        }
        // One variable serves all three, since Vec3Of returns true only after writing it. A
        // missing key leaves that part of the transform as the engine made it.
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
                        // After a fault the loop goes on to the next entry; the load fails later,
                        // when LoadText looks at the faults.
                        continue;
                    }
                    const std::string type = c["type"];
                    auto comp = registry_.Create(type);
                    if (!comp) {
                        Fault(where, "unknown component " + Q(type));
                        continue;
                    }
                    // Checks the keys of the component entry itself; those inside "fields" are
                    // checked by FieldSetter once the component has named its fields.
                    for (auto it = c.begin(); it != c.end(); ++it)
                        if (it.key() != "type" && it.key() != "enabled" && it.key() != "fields")
                            Fault(where + ": component " + Q(type), "unknown key " + Q(it.key()));
                    // The object takes the component over here, with its fields still at their
                    // defaults. Attaching in the first pass lets ComponentOf find it later from
                    // any object in the file.
                    Component& ref = o.Attach(std::move(comp));
                    if (c.contains("enabled")) {
                        if (c["enabled"].is_boolean())
                            ref.SetEnabled(c["enabled"]);
                        else
                            Fault(where + ": component " + Q(type) + ": field \"enabled\"",
                                  "expected true or false, got " + Excerpt(c["enabled"]));
                    }
                    // Address of the entry inside the document, not of a copy, so it stays valid
                    // after this loop.
                    b.components.emplace_back(&ref, &c);
                }
            }
        }
        // Objects enter in build order, which is also the order in which LoadText sets their
        // fields.
        built.push_back(b);
        // An empty result covers both a leaf and a node refused above; in either case Objects has
        // nothing to push.
        if (!node.contains("children")) return std::nullopt;
        return Child{&o, path};
    }

    // False means either that the key is missing, which is allowed, or that the value is bad,
    // which has been reported; out is untouched in both cases.
    bool Vec3Of(const json& node, const char* key, const std::string& where, Vec3& out) {
        if (!node.contains(key)) return false;
        const json& a = node[key];
        if (a.is_array() && a.size() == 3 && FloatRange(a[0]) && FloatRange(a[1]) &&
            FloatRange(a[2])) {
            out = {a[0].get<float>(), a[1].get<float>(), a[2].get<float>()};
            return true;
        }
        Fault(where + ": field \"" + key + "\"", "expected 3 numbers, got " + Excerpt(a));
        return false;
    }

    // Tries the text as a full path, then as a bare name. With "A/Wheel" and "B/Wheel" in the
    // scene, "Wheel" matches two names and fails, while "A/Wheel" is found. A root called "Wheel"
    // is found by that text even when nested objects share the name, because its path matches
    // first. On failure error holds the message and the caller adds the place.
    GameObject* Resolve(const std::string& ref, std::string& error) const {
        if (auto it = byPath_.find(ref); it != byPath_.end()) return it->second;
        const auto n = byName_.count(ref);
        if (n == 1) return byName_.find(ref)->second;
        if (n > 1) {
            error = Q(ref) + " names more than one object; use its path";
            return nullptr;
        }
        error = "no object " + Q(ref) + " in the scene";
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
    // Serves one component: the set of seen names belongs to that component's fields. The builder
    // and the JSON are held by reference and must outlive the setter.
    FieldSetter(Builder& b, const json& fields, std::string where)
        : b_(b), fields_(fields), where_(std::move(where)) {}

    // Must run after the component has visited its fields, because a key counts as unknown when no
    // visit asked for it.
    void Finish() {
        for (auto it = fields_.begin(); it != fields_.end(); ++it)
            if (!seen_.count(it.key())) b_.Fault(where_, "unknown field " + Q(it.key()));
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
    // The length must match exactly, so a vector of 3 refuses both 2 and 4 numbers. A bad number
    // ends the loop, with FloatOf having reported it already.
    void Vector(const char* n, float* v, int k) override {
        const json* j = Take(n);
        if (!j) return;
        if (!j->is_array() || int(j->size()) != k)
            return Bad(n, std::to_string(k) + " numbers", *j);
        for (int i = 0; i < k; ++i)
            if (!FloatOf(n, (*j)[i], v[i])) return;
    }
    // This and the other list visits differ only in how one entry is converted; List does the
    // lookup, the type check and the clearing.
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
    // A null entry is stored as nullptr and keeps its place, so the component must expect null
    // among its objects.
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
    // Each visit starts here. The name is marked as seen even when the scene does not give it, and
    // nullptr tells the visitor to leave the default alone. A field visited as runtime state may
    // not be given by a scene and is a fault when it is.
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
                 "expected " + expected + ", got " + TypeOf(got) + " " + Excerpt(got));
    }
    // Goes by how the number is written: 3 is taken, 3.0 is a floating-point value to the JSON
    // library and is refused. The range is tested as long long before narrowing, so 2147483648 is
    // refused instead of wrapping.
    bool IntOf(const char* n, const json& j, int& v) {
        if (j.is_number_integer() && j.get<long long>() >= INT32_MIN &&
            j.get<long long>() <= INT32_MAX) {
            v = j.get<int>();
            return true;
        }
        Bad(n, "a whole number", j);
        return false;
    }
    // Whole numbers are accepted too, so a scene may write 3 for 3.0.
    bool FloatOf(const char* n, const json& j, float& v) {
        // A double beyond a float's range would become infinity.
        if (FloatRange(j)) {
            v = j.get<float>();
            return true;
        }
        Bad(n, j.is_number() ? "a number within a float's range" : "a number", j);
        return false;
    }
    template <class F, class V>
    void List(const char* n, F&& each, V& out) {
        const json* j = Take(n);
        if (!j) return;
        if (!j->is_array()) return Bad(n, "a list", *j);
        // A list in the scene replaces the default entries instead of adding to them. Clearing
        // waits until the value is known to be a list, and a missing key leaves the defaults.
        out.clear();
        for (const json& item : *j) each(item);
    }
    // Returns nullptr both for an explicit null, which is allowed, and after a fault. Callers need
    // not tell them apart, since a fault stops the load anyway.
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
        // The JSON names just the object; the field's own type decides which component is looked
        // up on it.
        Component* c = t.find(*o);
        if (!c)
            b_.Fault(where_ + ": field \"" + n + "\"",
                     "object " + Q(o->name()) + " has no " + t.name + " component");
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
            // The lookup may read a file, and a loader throws when that file is damaged. Catching
            // it here turns it into a fault that names the field, and lets LoadText abort the
            // batch before it throws.
            a = b_.assets().Find(name, t);
        } catch (const std::exception& e) {
            b_.Fault(where_ + ": field \"" + n + "\"", e.what());
            return nullptr;
        }
        if (!a) {
            // The lookup can return an asset of another kind under the same name, so there are two
            // messages: the name is unknown, or it belongs to the wrong kind.
            b_.Fault(where_ + ": field \"" + n + "\"", "no asset " + Q(name));
        } else if (!t.accepts(a)) {
            b_.Fault(where_ + ": field \"" + n + "\"",
                     "asset " + Q(name) + " is a " + a->KindName() + ", not a " + t.name);
            a = nullptr;
        }
        return a;
    }

    Builder& b_;
    const json& fields_;
    std::string where_;
    std::set<std::string> seen_;
};

}  // namespace

// Keeps the first fault both as the what() text and as the single entry of faults_. The empty case
// is tested because front() on an empty vector is undefined.
SceneError::SceneError(const std::vector<std::string>& faults)
    : std::runtime_error(faults.empty() ? std::string() : faults.front()),
      faults_(faults.empty() ? faults : std::vector<std::string>{faults.front()}) {}

std::vector<GameObject*> SceneLoader::LoadFile(const std::string& path,
                                               const std::function<void()>& beforeLife) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SceneError({path + ": cannot open the scene file"});
    std::ostringstream s;
    s << in.rdbuf();
    // The path doubles as the source name that begins each message.
    return LoadText(s.str(), path, beforeLife);
}

std::vector<GameObject*> SceneLoader::LoadText(const std::string& text, const std::string& source,
                                               const std::function<void()>& beforeLife) {
    json doc;
    try {
        doc = ReadJson(text);
    } catch (const JsonReadError& e) {
        // A syntax error is placed by its line. Other read errors are placed by object and field
        // when the reader knows them, and by the path in the document only when it has no object
        // name.
        if (e.syntax)
            throw SceneError(
                {source + ":" + std::to_string(e.line) + ": not valid JSON (" + e.reason + ")"});
        std::string where = source + ": ";
        if (!e.named.empty()) where += "object \"" + e.named + "\": ";
        if (!e.key.empty()) where += "field \"" + e.key + "\": ";
        if (e.named.empty() && !e.path.empty()) where += "at " + e.path + ": ";
        throw SceneError({where + e.reason});
    }
    // Tested before the batch is opened, so this throw has nothing to undo.
    if (!doc.is_object() || !doc.contains("objects"))
        throw SceneError({source + ": a scene is an object with an \"objects\" list"});

    Builder b(engine_, components_, assets_, source);
    engine_.BeginBatch();
    b.Objects(doc["objects"]);
    for (Built& o : b.built) {
        // Stops at the first object after a fault, which also skips this whole pass when the first
        // one failed.
        if (!b.faults.empty()) break;
        for (auto& [comp, node] : o.components) {
            const std::string where =
                "object " + Q(o.path) + ": component \"" + comp->TypeName() + "\"";
            // Components without "fields" still go through the setter and the settings check, so a
            // missing required setting can be reported. The object is static because the setter
            // keeps a reference to it.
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
            // Asked after the fields are set, so a component can judge its settings together,
            // defaults included.
            if (std::string bad = comp->SettingsFault(); !bad.empty()) b.Fault(where, bad);
        }
    }
    if (!b.faults.empty()) {
        // Aborts before throwing, because the batch is still open and the exception leaves this
        // function.
        engine_.AbortBatch();
        throw SceneError(b.faults);
    }
    // Runs only for a scene without faults, when the objects exist and their fields are set but
    // the batch has not ended; it is the caller's last chance to act before that.
    if (beforeLife) beforeLife();
    engine_.EndBatch();
    return b.roots;
}

}  // namespace apex
