#include "platform/render/Renderer.h"

#include <SDL.h>
#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "platform/input/Input.h"
#include "platform/input/SdlLibrary.h"
#include "platform/render/AutoScale.h"
#include "platform/render/BlurPass.h"
#include "platform/render/Camera.h"
#include "platform/render/GpuCache.h"
#include "platform/render/GuiPass.h"
#include "platform/render/ScenePass.h"

namespace apex {

namespace {

constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

using Clock = std::chrono::steady_clock;

// The scaled scene stretched over the frame by one bilinear read a pixel, over a rectangle:
// llvmpipe's fast path for it costs 2.7 ms at 1280x800 on two cores where glBlitFramebuffer's
// linear filter, or this read over one big triangle, costs 6-7; the same picture.
const char* const kUpscaleFragment = R"(in vec2 vUv;
uniform sampler2D uScene;
out vec4 fragColor;
void main() { fragColor = texture(uScene, vUv); }
)";

double MillisecondsSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

}  // namespace

struct Renderer::Impl {
    Engine* engine = nullptr;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool videoStarted = false;
    std::unique_ptr<gl::GpuCache> cache;
    gl::ScenePass scene;
    gl::BlurPass blur;
    gl::GuiPass gui;
    gl::Program upscale;
    gl::FullScreen fullScreen;
    // The picture of the frame, presented and read back for screenshots; without kept frames
    // the picture is drawn straight into the window, a whole-window copy a frame cheaper.
    gl::Target frame;
    gl::Target scaled;  // the 3D scene below full size (or in a window), scaled up into the frame
    bool keepFrames = true;
    int width = 1, height = 1;                  // drawable pixels of this frame
    float asked = 0;                            // the render scale set; 0: automatic
    float scale = Renderer::kStartRenderScale;  // in use
    gl::AutoScale autoScale{Renderer::kStartRenderScale, Renderer::kMinRenderScale};
    Clock::time_point lastRender{};
    RenderStats stats;
    bool timed = false;
    std::function<void(const SDL_Event&)> handler;
    bool closed = false;
    bool drawn = false;
    int windowedWidth = 0, windowedHeight = 0;  // to go back to from full screen

    ~Impl() {
        if (context) {
            MakeCurrent();
            // Every pass lets go of its GL objects while their context is still there.
            gui.Destroy();
            upscale = {};
            fullScreen.Destroy();
            blur.Destroy();
            scene.Destroy();
            frame.Destroy();
            scaled.Destroy();
            cache.reset();
            Sdl().SDL_GL_MakeCurrent(window, nullptr);
            Sdl().SDL_GL_DeleteContext(context);
        }
        if (window) Sdl().SDL_DestroyWindow(window);
        if (videoStarted) Sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Tests and tools may keep two renderers; each draws with its own context.
    void MakeCurrent() {
        if (Sdl().SDL_GL_GetCurrentContext() != context) Sdl().SDL_GL_MakeCurrent(window, context);
    }

    void DrawableSize(int& w, int& h) const {
        Sdl().SDL_GL_GetDrawableSize(window, &w, &h);
        w = std::max(w, 1);
        h = std::max(h, 1);
    }

    // Steps the automatic scale by the frame rate it gets; a chosen scale holds as it is.
    void Adapt() {
        const auto now = Clock::now();
        const bool first = lastRender == Clock::time_point{};
        const double ms = std::chrono::duration<double, std::milli>(now - lastRender).count();
        lastRender = now;
        if (asked > 0) {
            scale = std::clamp(asked, Renderer::kMinRenderScale, 1.0f);
            autoScale.Hold(scale);
        } else if (!first) {
            scale = autoScale.Frame(ms);
        }
    }

    // The frame follows the window's size, whether or not a resize event was seen.
    void Fit() {
        DrawableSize(width, height);
        if (keepFrames)
            frame.Resize(width, height, true);
        else
            frame.Destroy();
    }

    // Where the finished picture goes: the kept frame, or the window itself.
    void BindFrame() const {
        glBindFramebuffer(GL_FRAMEBUFFER, keepFrames ? frame.fbo : 0);
        glViewport(0, 0, width, height);
    }

    // The scaled scene into the frame: copied when it is the frame's size, else stretched.
    void Upscale() {
        if (scaled.width == width && scaled.height == height) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, scaled.fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, keepFrames ? frame.fbo : 0);
            glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                              GL_NEAREST);
            BindFrame();
            return;
        }
        BindFrame();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glDisable(GL_SCISSOR_TEST);
        upscale.Use();
        gl::Set(upscale.Loc("uScene"), 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, scaled.color);
        glBindSampler(0, 0);  // the target's own clamped, unmipmapped filter
        fullScreen.Draw(0, 6);
    }
};

std::unique_ptr<Renderer> Renderer::Create(Engine& engine, const WindowOptions& options) {
    auto impl = std::make_unique<Impl>();
    impl->engine = &engine;
    impl->windowedWidth = options.width;
    impl->windowedHeight = options.height;
    if (Sdl().SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw std::runtime_error(std::string("cannot start SDL's video: ") + Sdl().SDL_GetError());
    impl->videoStarted = true;

#ifdef __EMSCRIPTEN__
    // WebGL2, which is OpenGL ES 3.0.
    Sdl().SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    Sdl().SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    Sdl().SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    Sdl().SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    Sdl().SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    Sdl().SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    Sdl().SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Sdl().SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    Sdl().SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    Sdl().SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // Depth lives in the frame's own target; the window only shows the finished picture.
    Sdl().SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
#ifdef __EMSCRIPTEN__
    // The canvas fills the page (its CSS size) in the device's own pixels.
    flags |= SDL_WINDOW_ALLOW_HIGHDPI;
#endif
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    impl->window = Sdl().SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, std::max(options.width, 1),
                                          std::max(options.height, 1), flags);
    if (!impl->window)
        throw std::runtime_error(std::string("cannot open a window: ") + Sdl().SDL_GetError());
    impl->context = Sdl().SDL_GL_CreateContext(impl->window);
    if (!impl->context)
        throw std::runtime_error(std::string("cannot make an OpenGL 3.3 core context: ") +
                                 Sdl().SDL_GetError());
    impl->MakeCurrent();
#ifndef __EMSCRIPTEN__
    if (epoxy_gl_version() < 33)
        throw std::runtime_error("OpenGL 3.3 is needed; the driver offers " +
                                 std::to_string(epoxy_gl_version() / 10) + "." +
                                 std::to_string(epoxy_gl_version() % 10));
    // WebGL2 filters across a cube map's face edges always; desktop GL only when asked.
    glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
#endif
    // Vsync is a wish: some drivers (Xvfb's) cannot, and the game still runs.
    const bool paced = Sdl().SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) == 0 && options.vsync;
    impl->autoScale.SetPaced(paced);

    impl->cache = std::make_unique<gl::GpuCache>();
    impl->scene.Init();
    impl->blur.Init();
    impl->gui.Init(kRegularFont, kBoldFont);
    impl->upscale = gl::Program("upscale", gl::kFullScreenQuadVertex, kUpscaleFragment);
    impl->fullScreen.Init();
    impl->Fit();

    std::unique_ptr<Renderer> r(new Renderer(std::move(impl)));
    if (InputState* in = engine.Get<InputState>()) in->SetScreenSize(r->width(), r->height());
    engine.Provide<Renderer>(r.get());
    engine.AddSubsystem(r.get());
    return r;
}

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Renderer::~Renderer() {
    Engine& e = *impl_->engine;
    e.RemoveSubsystem(this);
    if (e.Get<Renderer>() == this) e.Provide<Renderer>(nullptr);
}

bool Renderer::PollEvents(InputState& input) {
    const Uint32 id = Sdl().SDL_GetWindowID(impl_->window);
    SDL_Event e;
    while (Sdl().SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            impl_->closed = true;
            continue;
        }
        if (e.type == SDL_WINDOWEVENT) {
            if (e.window.windowID == id && e.window.event == SDL_WINDOWEVENT_CLOSE)
                impl_->closed = true;
            continue;  // sizes are read below, whichever event brought them
        }
        if (e.type == SDL_KEYDOWN && !e.key.repeat &&
            (e.key.keysym.sym == SDLK_F11 ||
             (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)))) {
            ToggleFullscreen();
            continue;
        }
        if (impl_->handler) impl_->handler(e);
    }
    input.SetScreenSize(width(), height());
    if (input.sleepTimeout() == InputState::kNeverSleep)
        Sdl().SDL_DisableScreenSaver();
    else
        Sdl().SDL_EnableScreenSaver();
    return !impl_->closed;
}

void Renderer::SetEventHandler(std::function<void(const SDL_Event&)> handler) {
    impl_->handler = std::move(handler);
}

void Renderer::Present() {
    Impl& m = *impl_;
    m.MakeCurrent();
    if (m.keepFrames && m.frame.fbo) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m.frame.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, m.frame.width, m.frame.height, 0, 0, m.frame.width, m.frame.height,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    Sdl().SDL_GL_SwapWindow(m.window);
}

bool Renderer::Screenshot(const std::string& path) {
    Impl& m = *impl_;
    if (!m.drawn || !m.keepFrames || !m.frame.fbo) return false;
    m.MakeCurrent();
    const int w = m.frame.width, h = m.frame.height;
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.frame.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL's rows start at the bottom; PNG's at the top. The picture is opaque.
    std::vector<uint8_t> out(px.size());
    const size_t row = size_t(w) * 4;
    for (int y = 0; y < h; ++y)
        std::copy_n(px.data() + size_t(h - 1 - y) * row, row, out.data() + size_t(y) * row);
    for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;
    return stbi_write_png(path.c_str(), w, h, 4, out.data(), int(row)) != 0;
}

int Renderer::width() const {
    int w = 0, h = 0;
    impl_->DrawableSize(w, h);
    return w;
}

int Renderer::height() const {
    int w = 0, h = 0;
    impl_->DrawableSize(w, h);
    return h;
}

void Renderer::ToggleFullscreen() {
    Impl& m = *impl_;
    if (!fullscreen()) {
        Sdl().SDL_GetWindowSize(m.window, &m.windowedWidth, &m.windowedHeight);
        Sdl().SDL_SetWindowFullscreen(m.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    Sdl().SDL_SetWindowFullscreen(m.window, 0);
    // Not every driver gives the old size back by itself (offscreen, X without a window manager).
    if (m.windowedWidth > 0 && m.windowedHeight > 0)
        Sdl().SDL_SetWindowSize(m.window, m.windowedWidth, m.windowedHeight);
}

bool Renderer::fullscreen() const {
    return (Sdl().SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Renderer::SetWindowSize(int width, int height) {
    Sdl().SDL_SetWindowSize(impl_->window, std::max(width, 1), std::max(height, 1));
}

void Renderer::SetRenderScale(float scale) {
    impl_->asked = std::isfinite(scale) && scale > 0 ? std::min(scale, 1.0f) : 0.0f;
}

float Renderer::renderScale() const {
    return impl_->scale;
}

void Renderer::KeepFrames(bool on) {
    impl_->keepFrames = on;
    impl_->drawn = false;  // nothing kept yet to shoot
}

void Renderer::SetTimedPasses(bool on) {
    impl_->timed = on;
}

void Renderer::PlainGuiPictures(bool on) {
    impl_->gui.SetPlainPictures(on);
}

void Renderer::MergeMeshes(bool on) {
    impl_->scene.SetMerging(on);
}

double Renderer::lastDrawMilliseconds() const {
    return impl_->stats.sceneMilliseconds + impl_->stats.guiMilliseconds;
}

const RenderStats& Renderer::stats() const {
    return impl_->stats;
}

void Renderer::Render(Engine& engine) {
    Impl& m = *impl_;
    const auto start = Clock::now();
    m.MakeCurrent();
    m.Fit();
    m.stats = {};
    m.stats.timed = m.timed;
    m.Adapt();
    m.stats.renderScale = m.scale;
    Camera* camera = Camera::shown(engine);
    if (camera && camera->isActiveAndEnabled()) {
        const int w = std::max(1, int(std::lround(float(m.width) * m.scale)));
        const int h = std::max(1, int(std::lround(float(m.height) * m.scale)));
        // The window has no depth buffer: the scene is drawn beside it and copied in.
        const bool full = m.keepFrames && w == m.width && h == m.height;
        gl::Target& target = full ? m.frame : m.scaled;
        if (!full) m.scaled.Resize(w, h, true);
        target.Bind();
        m.scene.Draw(engine, *m.cache, *camera, target.width, target.height, m.stats);
        const BlurEffect* blur = camera->gameObject().GetComponent<BlurEffect>();
        gl::PassTimer timer(m.timed);
        if (blur && blur->isActiveAndEnabled()) {
            m.blur.Apply(target, blur->iterations, blur->blurSpread);
            m.stats.blurred = true;
        }
        timer.Mark(m.stats.blurMs);
        if (!full) m.Upscale();
        timer.Mark(m.stats.upscaleMs);
    } else {
        m.BindFrame();
        // No camera renders: black, as an empty stage would be.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    m.stats.sceneMilliseconds = MillisecondsSince(start);
}

void Renderer::EndGui(Engine& engine) {
    Impl& m = *impl_;
    const auto start = Clock::now();
    m.MakeCurrent();
    m.Fit();
    m.BindFrame();
    // The display list is in the input state's pixels; stretch it should the window differ.
    Vec2 scale(1);
    if (const InputState* in = engine.Get<InputState>())
        if (in->screenWidth() > 0 && in->screenHeight() > 0)
            scale = Vec2(float(m.width) / float(in->screenWidth()),
                         float(m.height) / float(in->screenHeight()));
    m.gui.Draw(engine, *m.cache, m.width, m.height, scale, m.stats);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    m.drawn = true;
    m.stats.guiMilliseconds = MillisecondsSince(start);
}

}  // namespace apex
