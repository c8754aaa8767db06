/*
 * Gives rendering tests a window over a small engine and reads what was drawn back as pixels. A
 * test makes a Rig, opens it, adds objects, then calls Frame and after it Shot, which goes through
 * a PNG file to an Image. The renderer is null until Open succeeds, so Frame and Shot must wait
 * for that. Components hold plain pointers to the mesh and textures, which the Rig owns.
 */
#pragma once
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Mesh.h"
#include "platform/core/Texture.h"
#include "platform/gui/Gui.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "tools/meshgen/Primitives.h"

namespace render_test {

using namespace apex;

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// Compares channel by channel, not by overall distance: with tolerance 3, (125, 3, 130) still
// matches (128, 0, 127).
inline bool Near(const Rgb& a, const Rgb& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

inline std::ostream& operator<<(std::ostream& o, const Rgb& c) {
    return o << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// A screenshot read back from its PNG.
struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    Rgb At(int x, int y) const {
        // Four bytes a pixel, row by row: in a picture 320 wide, (160, 100) starts at byte (100 *
        // 320 + 160) * 4 = 128640. The point must lie inside the picture.
        const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
    // Takes fractions from 0 up to but not including 1, as 1 would give the column or row just
    // past the edge.
    Rgb At(float fx, float fy) const { return At(int(fx * float(width)), int(fy * float(height))); }
};

inline std::unique_ptr<Texture> SolidTexture(const std::string& name, Rgb c, int alpha = 255,
                                             int size = 4) {
    std::vector<uint8_t> px;
    for (int i = 0; i < size * size; ++i)
        px.insert(px.end(), {uint8_t(c.r), uint8_t(c.g), uint8_t(c.b), uint8_t(alpha)});
    return std::make_unique<Texture>(name, size, size, std::move(px));
}

// Calls `draw` from OnGui, as the game's HUD components do.
class GuiProbe : public Component {
    APEX_COMPONENT(GuiProbe)
  public:
    std::function<void(Gui&)> draw;

  protected:
    void OnGui() override {
        // Calling an empty std::function throws, so a probe without a `draw` paints nothing
        // instead.
        if (draw) draw(Gui::Of(engine()));
    }
};

// A window and renderer over an engine with input and GUI. Tests call Open() first and skip
// when the machine cannot make a GL context. Members are in the order they must die in reverse.
struct Rig {
    std::unique_ptr<Mesh> box = meshgen::Box();
    std::vector<std::unique_ptr<Texture>> textures;
    InputState input;
    Engine engine;
    std::unique_ptr<Gui> gui;
    std::unique_ptr<Renderer> renderer;
    std::string error;
    // The process id keeps test programs running side by side out of each other's pictures.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("apex_render_" + std::to_string(::getpid()));

    Rig() {
        engine.Provide<InputState>(&input);
        gui = Gui::Create(engine);
        std::filesystem::create_directories(dir);
    }
    ~Rig() {
        // Objects go while the renderer and GUI still exist; member order alone would drop the
        // renderer first.
        engine.DestroyAllObjects();
        renderer.reset();
        std::error_code ec;
        // The error_code form reports failure without throwing, which would end the program from a
        // destructor.
        std::filesystem::remove_all(dir, ec);
    }

    bool Open(int w = 320, int h = 200) {
        WindowOptions o;
        o.width = w;
        o.height = h;
        o.vsync = false;
        try {
            renderer = Renderer::Create(engine, o);
        } catch (const std::exception& e) {
            error = e.what();
            return false;
        }
        return true;
    }

    // A camera at the origin looking along +z, with a plain background.
    Camera& AddCamera(Vec4 background = {0.1f, 0.1f, 0.1f, 1}) {
        GameObject& o = engine.CreateObject("Main Camera");
        o.SetTag("MainCamera");
        Camera& c = o.AddComponent<Camera>();
        c.background = background;
        return c;
    }

    MeshRenderer& AddBox(Vec3 position, Vec3 scale, Vec4 color, bool lit = false) {
        GameObject& o = engine.CreateObject("Box");
        o.transform().SetLocalPosition(position);
        o.transform().SetLocalScale(scale);
        MeshRenderer& r = o.AddComponent<MeshRenderer>();
        r.mesh = box.get();
        r.color = color;
        r.lit = lit;
        return r;
    }

    Texture* Keep(std::unique_ptr<Texture> t) {
        textures.push_back(std::move(t));
        // The vector may move its unique_ptrs as it grows, but the textures stay put, so earlier
        // pointers remain good.
        return textures.back().get();
    }

    void Frame() {
        // Events come first so that this step sees them. The step is a fixed 1/60 s, whatever time
        // really passed.
        renderer->PollEvents(input);
        engine.Frame(1.0 / 60.0);
        renderer->Present();
    }

    Image Shot() {
        // Shared by all rigs in the process, so no file name comes twice.
        static int n = 0;
        const std::string path = (dir / ("shot" + std::to_string(n++) + ".png")).string();
        Image img;
        if (!renderer->Screenshot(path)) {
            // ASSERT macros cannot be used in a function that returns a value, so a failure is
            // recorded and an empty image returned.
            ADD_FAILURE() << "no screenshot";
            return img;
        }
        int comp = 0;
        // Asks for four channels whatever the file holds, as Image::At counts on; `comp` receives
        // the file's own number.
        unsigned char* px = stbi_load(path.c_str(), &img.width, &img.height, &comp, 4);
        if (!px) {
            ADD_FAILURE() << "unreadable screenshot " << path;
            return img;
        }
        img.rgba.assign(px, px + size_t(img.width) * size_t(img.height) * 4);
        stbi_image_free(px);
        return img;
    }
};

// GTEST_SKIP returns from the function it stands in, so this has to be a macro, used in the test
// body itself.
#define OPEN_OR_SKIP(rig, ...) \
    if (!(rig).Open(__VA_ARGS__)) GTEST_SKIP() << "no GL context: " << (rig).error

}  // namespace render_test
