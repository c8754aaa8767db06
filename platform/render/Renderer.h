#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Engine.h"

union SDL_Event;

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

// What the last frame cost and drew. Times are CPU milliseconds spent issuing the work; the
// driver may still be finishing it when they are taken.
struct RenderStats {
    double sceneMilliseconds = 0;  // Render: shadows, meshes, sky, blur
    double guiMilliseconds = 0;    // EndGui: screen pictures and the display list
    int drawCalls = 0;
    int triangles = 0;
    int meshesDrawn = 0;  // after culling
    int shadowCasters = 0;
    int mergedParts = 0;  // mesh renderers drawn inside merged meshes
    int guiItems = 0;
    bool blurred = false;
    float renderScale = 1;  // of the 3D scene's pixels
    // With SetTimedPasses on: wall milliseconds of each pass, the GPU waited for at its edges.
    bool timed = false;
    double shadowMs = 0, opaqueMs = 0, skyMs = 0, blendedMs = 0, fxMs = 0, blurMs = 0,
           upscaleMs = 0;
};

// The game's window and its OpenGL 3.3 renderer, on SDL2. Render draws the scene from the main
// camera (sky, lit meshes, shadows), then the blur effect when the main camera's is on; EndGui
// draws the frame's GUI display list and screen pictures with Dear ImGui over it. Without a
// DISPLAY, SDL's offscreen driver renders the same pixels, so screenshots work anywhere.
//
// Create provides the renderer to the engine and adds it as a subsystem; destroying it takes
// it out again. Keep it in whatever owns the engine, declared after it. A frame of the app:
//   renderer->PollEvents(input); engine.Frame(dt); renderer->Present();
class Renderer : public Subsystem {
  public:
    // Throws std::runtime_error with SDL's or GL's reason when no window can be made.
    static std::unique_ptr<Renderer> Create(Engine& engine, const WindowOptions& options);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Pumps the window's events into the input state; false once the window was closed.
    // Window events (close, resize) are the renderer's own: a resize sets the input state's
    // screen size to the new drawable size. F11 and Alt+Enter toggle full screen. Every other
    // event (keys, mouse, touches, app pause) goes to the event handler, if one is set.
    bool PollEvents(InputState& input);
    void SetEventHandler(std::function<void(const SDL_Event&)> handler);
    void Present();  // swaps buffers at the end of a frame

    // Writes what the last presented frame showed, as a PNG of the window's size. False when
    // nothing was drawn yet, frames are not kept or the file cannot be written.
    bool Screenshot(const std::string& path);
    // Kept frames (the default) are drawn offscreen, copied into the window and can be shot;
    // off, the picture is drawn straight into the window, which spares a copy of the whole
    // window each frame (a tenth of a frame on a software rasteriser).
    void KeepFrames(bool on);
    int width() const;   // drawable pixels
    int height() const;  // drawable pixels
    void ToggleFullscreen();
    bool fullscreen() const;
    // Sets the windowed size; the next PollEvents reports it to the input state.
    void SetWindowSize(int width, int height);

    // The 3D scene is drawn at this fraction of the window's pixels and scaled up; the GUI
    // always at full size. 0 picks it by itself: it steps down while frames miss 60 a second
    // (without vsync, while they leave less than a tenth of margin under it) and back up while
    // they have time to spare (between kMinRenderScale and 1). In a browser
    // it starts at half and may go down to a quarter: a phone's GPU (or a software one) fills
    // few pixels, and a steady frame rate matters more than a sharp picture.
#ifdef __EMSCRIPTEN__
    static constexpr float kMinRenderScale = 0.25f;
    static constexpr float kStartRenderScale = 0.5f;
#else
    static constexpr float kMinRenderScale = 0.4f;
    static constexpr float kStartRenderScale = 1.0f;
#endif
    void SetRenderScale(float scale);
    float renderScale() const;  // the fraction in use now

    // Waits for the GPU after each pass and times it into stats(): for benchmarks only, as it
    // keeps the CPU and a software rasteriser from overlapping.
    void SetTimedPasses(bool on);
    // Mesh renderers that keep their places among one another and share a material are
    // drawn as one mesh (on by default); off for comparing pictures and costs.
    void MergeMeshes(bool on);
    // GUI pictures of one colour go through a shader that only reads the texture and tints
    // it (on by default), which llvmpipe draws by its fast path; off for comparing.
    void PlainGuiPictures(bool on);

    // CPU time of the last frame's drawing, for the report.
    double lastDrawMilliseconds() const;
    const RenderStats& stats() const;

    void Render(Engine&) override;
    void EndGui(Engine&) override;

  private:
    struct Impl;
    explicit Renderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Registers the components of this folder that scenes can name: Camera, BlurEffect,
// MeshRenderer and DirectionalLight. Needs no window, so headless runs can load the same scenes.
void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace apex
