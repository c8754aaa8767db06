#pragma once
#include <memory>
#include <string>

#include "platform/core/Engine.h"

namespace apex {

class AssetRegistry;
class ComponentRegistry;
class InputState;

struct WindowOptions {
    int width = 1280;
    int height = 800;
    bool fullscreen = false;
    bool vsync = true;
    std::string title = "Apexride";
};

// The game's window and its OpenGL 3.3 renderer, on SDL2. Render draws the scene from the main
// camera (sky, lit meshes, shadows), then the blur effect when the main camera's is on; EndGui
// draws the frame's GUI display list and screen pictures with Dear ImGui over it. Without a
// DISPLAY, SDL's offscreen driver renders the same pixels, so screenshots work anywhere.
class Renderer : public Subsystem {
public:
    // Throws std::runtime_error with SDL's or GL's reason when no window can be made.
    static std::unique_ptr<Renderer> Create(Engine& engine, const WindowOptions& options);
    ~Renderer() override;

    // Pumps the window's events into the input state; false once the window was closed.
    bool PollEvents(InputState& input);
    void Present();  // swaps buffers at the end of a frame

    // Writes what the last presented frame showed, as a PNG of the window's size.
    bool Screenshot(const std::string& path);
    int width() const;
    int height() const;
    void ToggleFullscreen();

    // CPU time of the last frame's drawing, for the report.
    double lastDrawMilliseconds() const;

    void Render(Engine&) override;
    void EndGui(Engine&) override;
};

}  // namespace apex
