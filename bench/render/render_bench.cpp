// Frame times of the race drawn in a window: the Track1 race with its bikes, sun and HUD at
// 1280 x 800, ridden by the player bot. Without a DISPLAY this is SDL's offscreen driver on
// Mesa's llvmpipe. Prints medians of the whole frame and of its parts; the GPU work of each
// part is waited for (glFinish) so software GL is timed where it happens.
//
//   render_bench [--frames N] [--size WxH] [--scene NAME] [--scale S] [--passes] [--no-merge]
//                [--shots DIR [--seconds S]] [--content DIR]
//
// --scale: the 3D scene's render scale, 0 (the default) for the automatic one a player gets.
// --passes: also times the scene's passes one by one (waiting for the GPU after each, which
// makes the whole frame a little slower).
// --no-merge: every mesh renderer drawn by itself, for comparing with merged meshes.
//
// With --shots it rides S seconds (default 80) and writes screenshots along the way: the
// countdown, the race, the pause screen over the blurred race, and the end.
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "PlayerBot.h"
#include "game/Register.h"
#include "game/player/ChaseCamera.h"
#include "platform/app/App.h"
#include "platform/gui/Gui.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"

using namespace apex;
using Clock = std::chrono::steady_clock;

namespace {

double Ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Waits for the GPU at the edges of the renderer's two hooks. One goes in before the
// renderer, one after.
struct Edge : Subsystem {
    Clock::time_point render, gui;
    void Render(Engine&) override {
        glFinish();
        render = Clock::now();
    }
    void EndGui(Engine&) override {
        glFinish();
        gui = Clock::now();
    }
};

// Taps a GUI button found by its style's name, from the start of a frame as a finger would.
struct Tapper : Subsystem {
    InputState* input = nullptr;
    std::string style;
    int phase = 0;  // 1: press this frame, 2: release this frame
    Vec2 at{0};
    void BeginFrame(Engine&) override {
        if (phase == 1) input->TouchBegin(77, at);
        if (phase == 2) input->TouchEnd(77);
        phase = phase == 1 ? 2 : 0;
    }
    bool Tap(Engine& e, const std::string& name) {
        for (const GuiItem& item : Gui::Of(e).DisplayList())
            if (item.style && item.style->name() == name) {
                const Rect& r = item.rect;
                at = {r.x + r.width / 2, float(input->screenHeight()) - (r.y + r.height / 2)};
                phase = 1;
                return true;
            }
        return false;
    }
};

MeshRenderer& Part(App& app, GameObject& parent, const char* mesh, Vec3 at, Vec3 size, Vec4 color,
                   Vec3 euler = Vec3(0)) {
    GameObject& o = app.engine().CreateObject(std::string(mesh) + "Part", &parent);
    o.transform().SetLocalPosition(at);
    o.transform().SetLocalScale(size);
    o.transform().SetLocalEulerAngles(euler);
    MeshRenderer& r = o.AddComponent<MeshRenderer>();
    r.mesh = app.assets().Find<Mesh>(mesh);
    r.color = color;
    return r;
}

GameObject* Child(GameObject& o, const char* path) {
    Transform* t = o.transform().Find(path);
    return t ? &t->gameObject() : nullptr;
}

// A stand-in bike and rider of about the parts the real ones have, for the scenes that do not
// dress their bikes yet.
void DressBike(App& app, GameObject& bike, Vec4 paint) {
    const Vec4 tyre{0.1f, 0.1f, 0.11f, 1}, metal{0.6f, 0.62f, 0.65f, 1},
        suit{0.15f, 0.16f, 0.2f, 1};
    for (const char* w : {"WheelFMesh", "WheelRMesh"})
        if (GameObject* o = Child(bike, w)) Part(app, *o, "Wheel", Vec3(0), Vec3(1), tyre);
    Part(app, bike, "Box", {0, 0.52f, 0.02f}, {0.2f, 0.26f, 1.0f}, paint);
    Part(app, bike, "Box", {0, 0.78f, 0.25f}, {0.3f, 0.2f, 0.45f}, paint);
    Part(app, bike, "Box", {0, 0.8f, -0.28f}, {0.26f, 0.08f, 0.5f}, suit);
    Part(app, bike, "Box", {0, 0.88f, 0.6f}, {0.34f, 0.32f, 0.18f}, paint, {-20, 0, 0});
    Part(app, bike, "Cylinder", {0, 0.62f, 0.68f}, {0.55f, 0.05f, 0.05f}, metal, {0, 0, 70});
    Part(app, bike, "Cylinder", {0, 1.0f, 0.5f}, {0.62f, 0.035f, 0.035f}, metal);
    Part(app, bike, "Cylinder", {0.15f, 0.38f, -0.42f}, {0.55f, 0.09f, 0.09f}, metal, {0, 90, 0});
    if (GameObject* rider = Child(bike, "Rider")) {
        if (GameObject* t = Child(*rider, "Torso"))
            Part(app, *t, "Capsule", Vec3(0), {0.36f, 0.3f, 0.24f}, paint, {35, 0, 0});
        if (GameObject* h = Child(*rider, "Head"))
            Part(app, *h, "Sphere", Vec3(0), Vec3(0.28f), paint);
        for (const char* a : {"ArmL", "ArmR"})
            if (GameObject* o = Child(*rider, a))
                Part(app, *o, "Capsule", Vec3(0), {0.1f, 0.2f, 0.1f}, suit, {70, 0, 0});
    }
}

// Surfaces, sun and bikes, where the scene does not bring its own.
void DressScene(App& app) {
    Engine& e = app.engine();
    if (!e.FindObjectsOfType<MeshRenderer>().empty()) return;
    const std::string track = app.options().scene;
    const struct {
        const char* object;
        const char* texture;
        bool casts;
    } surfaces[] = {
        {"Road", "Asphalt", false}, {"Barriers", "Barrier", true}, {"Terrain", "Grass", false}};
    for (const auto& s : surfaces)
        if (GameObject* o = e.Find(s.object)) {
            MeshRenderer& r = o->AddComponent<MeshRenderer>();
            r.mesh = app.assets().Find<Mesh>(track + "_" + s.object);
            r.texture = app.assets().Find<Texture>(s.texture);
            r.castShadows = s.casts;
        }
    if (!e.FindObjectOfType<DirectionalLight>()) {
        GameObject& sun = e.CreateObject("Sun");
        sun.transform().SetLocalEulerAngles({50, -30, 0});
        sun.AddComponent<DirectionalLight>();
    }
    // Behind the player, as the race scenes will have it.
    GameObject* cam = e.FindWithTag("MainCamera");
    GameObject* player = e.Find("MotoPlayer");
    if (cam && player && !cam->GetComponent<ChaseCamera>())
        cam->AddComponent<ChaseCamera>().target = &player->transform();
    const Vec4 paints[] = {{0.85f, 0.1f, 0.08f, 1},
                           {0.1f, 0.35f, 0.85f, 1},
                           {0.95f, 0.7f, 0.1f, 1},
                           {0.15f, 0.65f, 0.25f, 1}};
    const char* bikes[] = {"MotoPlayer", "MotoEnemy_A", "MotoEnemy_B", "MotoEnemy_C"};
    for (int i = 0; i < 4; ++i)
        if (GameObject* b = e.Find(bikes[i])) DressBike(app, *b, paints[i]);
}

struct Sample {
    double frame, scene, gui, present;
    RenderStats stats;
};

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(double(v.size()) * p))];
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 600, width = 1280, height = 800;
    double seconds = 80;
    std::string scene = "Track1", shots, content = APEX_CONTENT_DIR;
    float scale = 0;
    bool passes = false;
    bool merge = true;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "--frames" && more)
            frames = std::atoi(argv[++i]);
        else if (a == "--size" && more)
            std::sscanf(argv[++i], "%dx%d", &width, &height);
        else if (a == "--scene" && more)
            scene = argv[++i];
        else if (a == "--shots" && more)
            shots = argv[++i];
        else if (a == "--seconds" && more)
            seconds = std::atof(argv[++i]);
        else if (a == "--scale" && more)
            scale = float(std::atof(argv[++i]));
        else if (a == "--passes")
            passes = true;
        else if (a == "--no-merge")
            merge = false;
        else if (a == "--content" && more)  // another tree's content, to compare scenery
            content = argv[++i];
        else {
            std::cerr << "usage: render_bench [--frames N] [--size WxH] [--scene NAME] "
                         "[--scale S] [--passes] [--no-merge] [--shots DIR [--seconds S]] "
                         "[--content DIR]\n";
            return 2;
        }
    }

    AppOptions options;
    options.headless = true;  // silent audio and no window of the app's own: the bench makes it
    options.content = content;
    options.scene = scene;
    options.store = (std::filesystem::temp_directory_path() / "apex_render_bench.db").string();
    options.screenWidth = width;
    options.screenHeight = height;
    App app(options);
    RegisterGameComponents(app.components());
    RegisterRenderComponents(app.components());
    PlayerBot bot(app.input());
    app.engine().AddSubsystem(&bot);
    Tapper tapper;
    tapper.input = &app.input();
    app.engine().AddSubsystem(&tapper);
    try {
        app.Open();
    } catch (const std::exception& e) {
        std::cerr << "render_bench: " << e.what() << "\n";
        return 1;
    }
    DressScene(app);

    Edge before, after;
    app.engine().AddSubsystem(&before);
    std::unique_ptr<Renderer> renderer;
    try {
        WindowOptions w;
        w.width = width;
        w.height = height;
        w.vsync = false;
        renderer = Renderer::Create(app.engine(), w);
        renderer->SetRenderScale(scale);
        renderer->SetTimedPasses(passes);
        renderer->MergeMeshes(merge);
        // As the game has it: frames are only kept to be shot.
        renderer->KeepFrames(!shots.empty());
    } catch (const std::exception& e) {
        std::cerr << "render_bench: " << e.what() << "\n";
        return 1;
    }
    app.engine().AddSubsystem(&after);
    std::printf("%s, %s, %dx%d, scene %s\n",
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
                reinterpret_cast<const char*>(glGetString(GL_VERSION)), renderer->width(),
                renderer->height(), scene.c_str());

    std::vector<Sample> samples;
    const int warmup = 60;
    const int total = shots.empty() ? warmup + frames : int(seconds * 60);
    // Shots at these frames; the pause button is tapped before the pause shot, and resume after.
    const int pauseAt = 25 * 60;
    struct Shot {
        int frame;
        const char* name;
    } const shotList[] = {{90, "countdown"},
                          {6 * 60, "race"},
                          {14 * 60, "race2"},
                          {pauseAt + 30, "pause"},
                          {total - 1, "end"}};
    for (int f = 0; f < total && !app.engine().QuitRequested(); ++f) {
        if (!shots.empty() && f == pauseAt) tapper.Tap(app.engine(), "HudPause");
        if (!shots.empty() && f == pauseAt + 60) tapper.Tap(app.engine(), "HudResume");
        const auto t0 = Clock::now();
        renderer->PollEvents(app.input());
        app.Frame(App::kHeadlessFrame);
        const auto t1 = Clock::now();
        renderer->Present();
        glFinish();
        const auto t2 = Clock::now();
        if (f >= warmup)
            samples.push_back({Ms(t0, t2), Ms(before.render, after.render),
                               Ms(before.gui, after.gui), Ms(t1, t2), renderer->stats()});
        for (const Shot& s : shotList)
            if (!shots.empty() && s.frame == f) {
                std::filesystem::create_directories(shots);
                const std::string path = shots + "/" + s.name + ".png";
                std::printf("%s: %s\n", path.c_str(), renderer->Screenshot(path) ? "ok" : "FAILED");
            }
    }

    auto column = [&](double Sample::*m) {
        std::vector<double> v;
        for (const Sample& s : samples) v.push_back(s.*m);
        return v;
    };
    const RenderStats& st = renderer->stats();
    const double frame = Median(column(&Sample::frame));
    const double slow = Percentile(column(&Sample::frame), 0.95);
    std::printf("frames %zu: median frame %.2f ms (%.0f fps), 95th percentile %.2f ms (%.0f fps)\n",
                samples.size(), frame, frame > 0 ? 1000 / frame : 0, slow,
                slow > 0 ? 1000 / slow : 0);
    std::printf("  scene %.2f ms, gui %.2f ms, present %.2f ms, the rest (game, physics) %.2f ms\n",
                Median(column(&Sample::scene)), Median(column(&Sample::gui)),
                Median(column(&Sample::present)),
                frame - Median(column(&Sample::scene)) - Median(column(&Sample::gui)) -
                    Median(column(&Sample::present)));
    if (passes) {
        auto pass = [&](double RenderStats::*m) {
            std::vector<double> v;
            for (const Sample& s : samples) v.push_back(s.stats.*m);
            return Median(v);
        };
        std::printf(
            "  passes: shadow %.2f, opaque %.2f, sky %.2f, blended %.2f, fx %.2f, blur %.2f, "
            "upscale %.2f ms\n",
            pass(&RenderStats::shadowMs), pass(&RenderStats::opaqueMs), pass(&RenderStats::skyMs),
            pass(&RenderStats::blendedMs), pass(&RenderStats::fxMs), pass(&RenderStats::blurMs),
            pass(&RenderStats::upscaleMs));
    }
    std::printf(
        "  last frame: %d draw calls, %d triangles, %d meshes, %d shadow casters, "
        "%d GUI items, render scale %.3f\n",
        st.drawCalls, st.triangles, st.meshesDrawn, st.shadowCasters, st.guiItems, st.renderScale);
    std::printf("  %d mesh renderers drawn in merged meshes\n", st.mergedParts);
    app.engine().RemoveSubsystem(&after);
    app.engine().RemoveSubsystem(&before);
    app.engine().RemoveSubsystem(&tapper);
    app.engine().RemoveSubsystem(&bot);
    app.engine().DestroyAllObjects();
    return 0;
}
