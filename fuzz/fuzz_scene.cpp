// Scene files: every component the game registers, field setters and references included.
// A scene that builds is thrown away before it comes to life: the loader is what is fuzzed.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/Register.h"
#include "platform/app/App.h"
#include "platform/scene/SceneLoader.h"

namespace {
struct Built {};

apex::App& TheApp() {
    static apex::App* app = [] {
        apex::AppOptions o;
        o.headless = true;
        o.content = APEX_CONTENT_DIR;
        auto* a = new apex::App(o);
        RegisterGameComponents(a->components());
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
