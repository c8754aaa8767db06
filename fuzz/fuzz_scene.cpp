// Scene files: the engine's own components and one with a field of every kind, references
// included. A scene that builds is thrown away before it comes to life: the loader is what
// is fuzzed. (The game's components need a newer clang than Debian's 14.)
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/app/App.h"
#include "platform/scene/SceneLoader.h"

namespace {
struct Built {};

class Everything : public apex::Component {
    APEX_COMPONENT(Everything)
  public:
    bool flag = false;
    int count = 0;
    float speed = 0;
    std::string label;
    apex::Vec3 offset{0, 0, 0};
    std::vector<int> prizes;
    std::vector<float> curve;
    std::vector<std::string> names;
    apex::GameObject* target = nullptr;
    std::vector<apex::GameObject*> targets;
    apex::Transform* anchor = nullptr;
    Everything* peer = nullptr;
    std::vector<apex::Transform*> points;
    apex::TextAsset* note = nullptr;
    int state = 0;
    void Fields(apex::FieldVisitor& f) override {
        f("flag", flag);
        f("count", count);
        f("speed", speed);
        f("label", label);
        f("offset", offset);
        f("prizes", prizes);
        f("curve", curve);
        f("names", names);
        f("target", target);
        f("targets", targets);
        f("anchor", anchor);
        f("peer", peer);
        f("points", points);
        f("note", note);
        f.state("state", state);
    }
};

apex::App& TheApp() {
    static apex::App* app = [] {
        apex::AppOptions o;
        o.headless = true;
        o.content = APEX_CONTENT_DIR;
        auto* a = new apex::App(o);
        a->components().Add<Everything>();
        a->assets().Index(o.content);
        return a;
    }();
    return *app;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    apex::App& app = TheApp();
    apex::SceneLoader loader(app.engine(), app.components(), app.assets());
    try {
        loader.LoadText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.scene.json",
                        [] { throw Built{}; });
    } catch (const apex::SceneError&) {
    } catch (const Built&) {
        app.engine().AbortBatch();
    }
    return 0;
}
