#include "platform/app/App.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/anim/Animation.h"
#include "platform/audio/Audio.h"
#include "platform/core/ClassWide.h"
#include "platform/core/NumberText.h"
#include "platform/core/StateHash.h"
#include "platform/fx/Light.h"
#include "platform/gui/Gui.h"
#include "platform/input/Bindings.h"
#include "platform/input/SdlInput.h"
#include "platform/input/SdlLibrary.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/ui/ScreenPicture.h"
#include "platform/ui/Ui.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

namespace apex {

// Feeds the window's events and the scripted input (if any) into the input state at the start
// of every frame, then lets the bindings press the on-screen buttons for keys and pads: the
// same way for a person and for a script.
class App::InputFeed : public Subsystem {
  public:
    InputFeed(InputState& state, SdlInput& bindings) : state_(state), bindings_(bindings) {}
    void SetScript(ScriptedInput script) { script_ = std::move(script); }
    // The window's events, read after the state has aged so new touches are seen as begun.
    void SetPump(std::function<void()> pump) { pump_ = std::move(pump); }
    // Writes every event the sources feed, as a script that replays the run.
    bool Record(const std::string& path) {
        out_.open(path, std::ios::binary | std::ios::trunc);
        if (!out_) return false;
        state_.SetRecorder([this](const InputEvent& ev) {
            out_ << ScriptedInput::Line(now_, ev) << "\n";
            ++recorded_;
        });
        return true;
    }
    int recorded() const { return recorded_; }
    void BeginFrame(Engine& e) override {
        now_ = e.time().unscaledTime();
        state_.BeginFrame();
        if (pump_) pump_();
        // A hair of slack: sums of 1/60 s fall just short of events timed on a frame.
        if (script_) script_->Feed(now_ + 1e-9, state_);
        bindings_.BeginFrame(state_);
        if (out_.is_open()) out_.flush();
    }

  private:
    InputState& state_;
    SdlInput& bindings_;
    std::optional<ScriptedInput> script_;
    std::function<void()> pump_;
    std::ofstream out_;
    double now_ = 0;
    int recorded_ = 0;
};

// The scenes in the order visited, each with what it changed in the store.
class App::ScreenLog : public Subsystem {
  public:
    explicit ScreenLog(const SavedStore* const& store) : store_(store) {}
    void SceneLoaded(Engine& e) override {
        Close();
        open_ = true;
        current_ = {{"scene", e.Get<SceneManager>()->currentName()},
                    {"changes", nlohmann::json::object()}};
        before_ = Snapshot();
    }
    // The scene open now counts with what it has changed so far.
    nlohmann::json Report() const {
        nlohmann::json all = screens_;
        if (open_) all.push_back(WithChanges(current_, before_));
        return all;
    }

  private:
    nlohmann::json Snapshot() const {
        nlohmann::json j = nlohmann::json::object();
        if (store_)
            for (const auto& entry : store_->All())
                std::visit([&](const auto& v) { j[entry.key] = v; }, entry.value);
        return j;
    }
    nlohmann::json WithChanges(nlohmann::json screen, const nlohmann::json& before) const {
        const nlohmann::json now = Snapshot();
        for (const auto& [k, v] : now.items())
            if (!before.contains(k) || before[k] != v)
                screen["changes"][k] = {{"from", before.contains(k) ? before[k] : nlohmann::json()},
                                        {"to", v}};
        return screen;
    }
    void Close() {
        if (!open_) return;
        open_ = false;
        screens_.push_back(WithChanges(current_, before_));
    }
    const SavedStore* const& store_;
    bool open_ = false;
    nlohmann::json current_, before_, screens_ = nlohmann::json::array();
};

namespace {

double NumberArg(const std::string& flag, const std::string& v) {
    double d = 0;
    if (!ParseDouble(v, d) || !std::isfinite(d) || d < 0)
        throw std::invalid_argument(flag + " takes a number of 0 or more, not \"" + v + "\"");
    return d;
}

// One file by two names: the same inode when both exist, else the same resolved path.
bool SameFile(const std::string& a, const std::string& b) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::exists(a, ec) && fs::exists(b, ec)) {
        const bool same = fs::equivalent(a, b, ec);
        if (!ec) return same;
    }
    const fs::path ca = fs::weakly_canonical(fs::absolute(a, ec), ec);
    const fs::path cb = fs::weakly_canonical(fs::absolute(b, ec), ec);
    return ca == cb;
}

// What the options cannot mean together; each refusal is one line for the user.
void CheckOptions(const AppOptions& o) {
    if (o.scene.empty() && o.sceneGiven) throw std::invalid_argument("--scene needs a name");
    if (o.seconds && *o.seconds > AppOptions::kMaxSeconds)
        throw std::invalid_argument("--seconds takes at most " +
                                    std::to_string(int(AppOptions::kMaxSeconds)) + " (a day)");
    if (o.screenshotAt > AppOptions::kMaxSeconds)
        throw std::invalid_argument("--at takes at most " +
                                    std::to_string(int(AppOptions::kMaxSeconds)) + " (a day)");
    if (!o.screenshot.empty() && o.headless)
        throw std::invalid_argument(
            "--screenshot needs the window; it cannot go with --headless (with no display the "
            "window is drawn offscreen)");
    if (o.listScenes || o.listFields) return;
    std::string store = o.store;
    if (store.empty()) {
        try {
            store = SavedStore::DefaultPath();
        } catch (const std::exception&) {
        }
    }
    // Written at exit or as the run goes: two of them on one file, or one on the store, would
    // leave a damaged file behind.
    const std::pair<const char*, const std::string*> outputs[] = {
        {"--report", &o.report}, {"--log", &o.log}, {"--screenshot", &o.screenshot}};
    for (size_t i = 0; i < std::size(outputs); ++i) {
        const auto& [flag, path] = outputs[i];
        if (path->empty()) continue;
        if (!store.empty() && SameFile(*path, store))
            throw std::invalid_argument(std::string(flag) + " " + *path +
                                        " is the saved store; it would be overwritten");
        if (!o.input.empty() && SameFile(*path, o.input))
            throw std::invalid_argument(std::string(flag) + " " + *path +
                                        " is the input script; it would be overwritten");
        for (size_t j = i + 1; j < std::size(outputs); ++j)
            if (!outputs[j].second->empty() && SameFile(*path, *outputs[j].second))
                throw std::invalid_argument(std::string(flag) + " and " + outputs[j].first +
                                            " name the same file " + *path);
    }
}

}  // namespace

const char* AppOptions::Usage() {
    return "usage: apexride [--headless] [--scene NAME] [--seconds S] [--input FILE]\n"
           "                [--store PATH] [--report PATH] [--log PATH] [--seed N]\n"
           "                [--screen WxH] [--content DIR] [--list-scenes] [--list-fields]\n"
           "                [--screenshot PNG --at SECONDS] [--record FILE] [--bot]\n"
           "                [--audio-capture]\n"
           "       apexride store list|get KEY|set KEY VALUE [--text] [--store PATH]\n";
}

AppOptions AppOptions::Parse(const std::vector<std::string>& args) {
    AppOptions o;
    o.content = APEX_CONTENT_DIR;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
            return args[++i];
        };
        if (a == "--headless")
            o.headless = true;
        else if (a == "--audio-capture")
            o.audioCapture = true;
        else if (a == "--list-scenes")
            o.listScenes = true;
        else if (a == "--list-fields")
            o.listFields = true;
        else if (a == "--scene") {
            o.scene = value();
            o.sceneGiven = true;
        } else if (a == "--seconds")
            o.seconds = NumberArg(a, value());
        else if (a == "--input")
            o.input = value();
        else if (a == "--store")
            o.store = value();
        else if (a == "--report")
            o.report = value();
        else if (a == "--log")
            o.log = value();
        else if (a == "--content")
            o.content = value();
        else if (a == "--screenshot")
            o.screenshot = value();
        else if (a == "--record")
            o.record = value();
        else if (a == "--at")
            o.screenshotAt = NumberArg(a, value());
        else if (a == "--seed") {
            const std::string& v = value();
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), o.seed);
            if (ec != std::errc() || p != v.data() + v.size())
                throw std::invalid_argument("--seed takes a whole number, not \"" + v + "\"");
        } else if (a == "--screen") {
            const std::string& v = value();
            int w = 0, h = 0;
            char x = 0, extra = 0;
            if (std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || x != 'x' || w <= 0 ||
                h <= 0 || w > 16384 || h > 16384)
                throw std::invalid_argument("--screen takes WIDTHxHEIGHT, e.g. 1280x800");
            o.screenWidth = w;
            o.screenHeight = h;
        } else
            throw std::invalid_argument("unknown option \"" + a + "\"");
    }
    CheckOptions(o);
    return o;
}

App::App(AppOptions options) : options_(std::move(options)) {
    // A run starts from the class-wide values the program started with, also when one
    // process runs several (tests).
    ResetClassWideValues();
    engine_.Provide<InputState>(&input_);
    // Physics first: a frame's steps run before anything else reads the bodies.
    physics_ = PhysicsWorld::Install(engine_);
    screens_ = std::make_unique<ScreenLog>(storeView_);
    engine_.AddSubsystem(screens_.get());
    // Input is read before anything else of a frame; what the game adds later sees it. The
    // mouse is a finger, as on the phone the game is made for.
    input_.SetMouseAsTouch(true);
    sdl_ = std::make_unique<SdlInput>();
    feed_ = std::make_unique<InputFeed>(input_, *sdl_);
    engine_.AddSubsystem(feed_.get());
    gui_ = Gui::Create(engine_);
    ui_ = UiSystem::Create(engine_);
    scenes_ = std::make_unique<SceneManager>(engine_, components_, assets_, options_.content);

    components_.Add<RigidBody>();
    components_.Add<HingeJoint>();
    components_.Add<ConeTwistJoint>();
    components_.Add<BoxCollider>();
    components_.Add<SphereCollider>();
    components_.Add<CapsuleCollider>();
    components_.Add<MeshCollider>();
    components_.Add<PhysicsWheel>();
    RegisterRenderComponents(components_);
    RegisterUiComponents(components_);
    RegisterAnimComponents(components_);
    RegisterAudioComponents(components_);
    RegisterFxComponents(components_);
    RegisterGuiAssets(assets_);
    RegisterAnimAssets(assets_);
    RegisterAudioAssets(assets_);
    engine_.random().Seed(options_.seed);
    input_.SetScreenSize(options_.screenWidth, options_.screenHeight);
}

App::~App() {
    // Objects go before the modules their components use; the window before SDL goes.
    engine_.DestroyAllObjects();
    if (feed_) engine_.RemoveSubsystem(feed_.get());
    input_.SetRecorder({});
    sdl_.reset();
    renderer_.reset();
    if (screens_) engine_.RemoveSubsystem(screens_.get());
}

void App::AddReportSection(std::string name, std::function<nlohmann::json()> make) {
    sections_.emplace_back(std::move(name), std::move(make));
}

void App::Open() {
    if (!options_.log.empty() && !engine_.log().OpenFile(options_.log))
        throw std::runtime_error("cannot write the log file " + options_.log);
    store_ = std::make_unique<SavedStore>(options_.store.empty() ? SavedStore::DefaultPath()
                                                                 : options_.store);
    storeView_ = store_.get();
    store_->SetErrorSink([this](const std::string& m) { engine_.log().Error(m); });
    engine_.Provide<SavedStore>(store_.get());

    if (!options_.input.empty()) feed_->SetScript(ScriptedInput::FromFile(options_.input));
    if (!options_.record.empty() && !feed_->Record(options_.record))
        throw std::runtime_error("cannot write the input recording " + options_.record);
    // Keys and pads press the on-screen buttons in every run, scripted or live.
    for (const std::string& problem : sdl_->bindings().Load(Bindings::DefaultPath()))
        engine_.log().Warning(problem);
    if (locator_) sdl_->SetButtonLocator(locator_);
    sdl_->SetAppPauseHandler([this](bool paused) { engine_.AppPause(paused); });
    // A headless run mixes only when something listens to the mix.
    audio_ = options_.headless && !options_.audioCapture
                 ? AudioSystem::CreateUnheard(engine_)
                 : AudioSystem::Create(engine_, options_.headless);

    assets_.Index(options_.content);
    scenes_->LoadBuildList();
    if (scenes_->BuildList().empty())
        throw SceneError({options_.content + "/scenes/build.json: the build list is empty"});
    scenes_->LoadNow(options_.scene.empty() ? scenes_->BuildList()[0] : options_.scene);
}

void App::Frame(double dt) {
    engine_.SetRealtime(engine_.time().unscaledTime() + dt);
    engine_.Frame(dt);
}

int App::Run(std::ostream& out, std::ostream& err) {
    const auto wallStart = std::chrono::steady_clock::now();
    if (options_.listFields) {
        out << FieldTable(components_);
        return 0;
    }
    if (options_.listScenes) {
        try {
            scenes_->LoadBuildList();
        } catch (const std::exception& e) {
            err << e.what() << "\n";
            return 1;
        }
        for (size_t i = 0; i < scenes_->BuildList().size(); ++i)
            out << i << " " << scenes_->BuildList()[i] << "\n";
        return 0;
    }
    try {
        Open();
    } catch (const std::exception& e) {
        err << e.what() << "\n";
        return 1;
    }
    int status = 0;
    if (!options_.headless) {
        status = RunWindowed(err);
    } else {
        // Headless runs have a fixed frame time: S seconds are S x 60 frames.
        const std::optional<double> seconds = options_.seconds;
        const int64_t frames = seconds ? int64_t(std::llround(*seconds / kHeadlessFrame)) : -1;
        for (int64_t f = 0; (frames < 0 || f < frames) && !engine_.QuitRequested(); ++f) {
            Frame(kHeadlessFrame);
            if (!scenes_->Failures().empty()) break;
        }
    }
    wallSeconds_ =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    if (!scenes_->Failures().empty()) {
        err << scenes_->Failures().front() << "\n";
        status = 1;
    }
    if (!options_.report.empty()) {
        std::ofstream r(options_.report);
        // A stored text is kept byte for byte, bad UTF-8 included; JSON needs it replaced.
        r << Report().dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
        if (!r) {
            err << "cannot write the report " << options_.report << "\n";
            status = 1;
        }
    }
    return status;
}

void App::OpenWindow() {
    WindowOptions w;
    w.width = options_.screenWidth;
    w.height = options_.screenHeight;
    renderer_ = Renderer::Create(engine_, w);
    sdl_->OpenDevices();
    sdl_->SetWindowSize(renderer_->width(), renderer_->height());
    renderer_->SetEventHandler([this](const SDL_Event& e) { sdl_->HandleEvent(e, input_); });
#ifdef __EMSCRIPTEN__
    // SDL has no sensors in a browser: the page's device motion is the accelerometer. Both
    // read the push that holds the device up, in its natural axes.
    emscripten_set_devicemotion_callback(
        this, 1, [](int, const EmscriptenDeviceMotionEvent* m, void* self) -> EM_BOOL {
            // A browser without the sensor sends empty readings (zeros, or NaN where the field
            // is missing): they are no tilt. supportedFields cannot say so: Emscripten 3.1.6
            // never writes it, so it holds whatever its heap block held before.
            if (m->accelerationIncludingGravityX == 0 && m->accelerationIncludingGravityY == 0 &&
                m->accelerationIncludingGravityZ == 0)
                return 0;
            App& app = *static_cast<App*>(self);
            const int angle = EM_ASM_INT({
                return (screen.orientation ? screen.orientation.angle : window.orientation) || 0;
            });
            app.sdl_->SetDisplayOrientation(angle == 90 ? SDL_ORIENTATION_LANDSCAPE
                                            : angle == 270 || angle == -90
                                                ? SDL_ORIENTATION_LANDSCAPE_FLIPPED
                                            : angle == 180 ? SDL_ORIENTATION_PORTRAIT_FLIPPED
                                                           : SDL_ORIENTATION_PORTRAIT);
            app.sdl_->Accelerometer(
                {float(m->accelerationIncludingGravityX), float(m->accelerationIncludingGravityY),
                 float(m->accelerationIncludingGravityZ)},
                app.input_);
            return 0;
        });
#endif
    feed_->SetPump([this] {
        if (!renderer_->PollEvents(input_)) engine_.Quit();
        // A race keeps the screen awake, as on a phone.
        if (input_.sleepTimeout() == InputState::kNeverSleep) Sdl().SDL_DisableScreenSaver();
    });
}

namespace {

// Fields as JSON values by name; a list's items go into one array.
class JsonFields : public FieldReader {
  public:
    nlohmann::json out = nlohmann::json::object();

    void Bool(const char* n, bool& v) override { Put(n, v); }
    void Int(const char* n, int& v) override { Put(n, v); }
    void Float(const char* n, float& v) override { Put(n, v); }
    void Text(const char* n, std::string& v) override { Put(n, v); }
    void Vector(const char* n, float* v, int k) override {
        Put(n, nlohmann::json(std::vector<float>(v, v + k)));
    }
    void Reference(const char* n, const std::string& path) override { Put(n, path); }
    void BeginList(const char* n, size_t) override {
        list_ = n;
        out[list_] = nlohmann::json::array();
    }

  private:
    void Put(const char* n, nlohmann::json v) {
        if (!list_.empty() && std::string_view(n).starts_with(list_ + "["))
            out[list_].push_back(std::move(v));
        else
            list_.clear(), out[n] = std::move(v);
    }
    std::string list_;
};

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}
}  // namespace

#ifdef __EMSCRIPTEN__
namespace {
App* webApp = nullptr;
void WebRunning(App* app) {
    webApp = app;
}
}  // namespace

// The page reads the run's report (the same JSON as --report) and sends the back gesture.
extern "C" EMSCRIPTEN_KEEPALIVE const char* apex_report() {
    static std::string text;
    text = webApp ? webApp->Report().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
                  : "null";
    return text.c_str();
}

// Where an on-screen driving button is ("throttle", "left", ...): [x, y] in the canvas's
// pixels from the bottom-left, or null.
extern "C" EMSCRIPTEN_KEEPALIVE const char* apex_button(const char* action) {
    static std::string text;
    std::optional<Vec2> at;
    if (webApp && webApp->buttonLocator()) at = webApp->buttonLocator()(action);
    text = at ? nlohmann::json{at->x, at->y}.dump() : "null";
    return text.c_str();
}

// The tilt the game reads (gravity in the screen's axes, in g) and whether a sensor gave it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* apex_tilt() {
    static std::string text;
    if (!webApp) return "null";
    const InputState& in = webApp->input();
    const glm::vec3 g = in.acceleration();
    text = nlohmann::json{{"gravity", {g.x, g.y, g.z}}, {"sensor", in.sensorTilt()}}.dump();
    return text.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE void apex_back(int down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = SDLK_AC_BACK;
    e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
    SDL_PushEvent(&e);
}
#endif

int App::RunWindowed(std::ostream& err) {
    try {
        OpenWindow();
    } catch (const std::exception& e) {
        err << "apexride: cannot open a window: " << e.what()
            << " (run with --headless to play without one)\n";
        return 1;
    }
    // A screenshot run steps fixed frames, so the picture at T is the same every time; so does
    // a recorded one, so that its replay (headless, fixed frames) comes out the same.
    const bool shot = !options_.screenshot.empty();
    const bool fixed = shot || !options_.record.empty();
    renderer_->KeepFrames(shot);  // otherwise drawn straight into the window
    auto last = std::chrono::steady_clock::now();
    // One frame; the run's exit status once it is over.
    auto frame = [this, &err, shot, fixed, last]() mutable -> std::optional<int> {
        if (engine_.QuitRequested() || !scenes_->Failures().empty()) return 0;
        const auto start = std::chrono::steady_clock::now();
        const double dt =
            fixed ? kHeadlessFrame : std::chrono::duration<double>(start - last).count();
        last = start;
        // The player's render scale, in percent; 0 or none is automatic. A screenshot is the
        // same picture every time, so it never guesses.
        const int percent = store_ ? store_->GetInt(kRenderScaleKey) : 0;
        renderer_->SetRenderScale(percent > 0 ? float(percent) / 100.0f : shot ? 1.0f : 0.0f);
        Frame(dt);
        renderer_->Present();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        const double draw = renderer_->lastDrawMilliseconds();
        frameMs_.push_back(ms);
        drawMs_.push_back(draw);
        simMs_.push_back(std::max(0.0, ms - draw));
        const double t = engine_.time().unscaledTime();
        if (shot && t + 1e-9 >= options_.screenshotAt) {
            if (!renderer_->Screenshot(options_.screenshot)) {
                err << "apexride: cannot write the screenshot " << options_.screenshot << "\n";
                return 1;
            }
            return 0;
        }
        if (options_.seconds && t >= *options_.seconds) return 0;
        return std::nullopt;
    };
#ifdef __EMSCRIPTEN__
    // The browser owns the loop: a frame on each of its animation frames. Run never returns,
    // so what it and main hold on their stacks stays alive for the page's lifetime.
    static std::function<std::optional<int>()> webFrame;
    webFrame = std::move(frame);
    WebRunning(this);
    emscripten_set_main_loop(
        [] {
            if (webFrame()) emscripten_cancel_main_loop();
        },
        0, 1);
    return 0;
#else
    for (;;)
        if (std::optional<int> status = frame()) return *status;
#endif
}

nlohmann::json App::Report() const {
    using json = nlohmann::json;
    Engine& e = const_cast<Engine&>(engine_);
    json r;
    r["scenes"] = scenes_->History();
    r["frames"] = e.time().frameCount();
    r["physics_steps"] = e.time().physicsStepCount();
    r["sim_seconds"] = e.time().time();
    r["wall_seconds"] = wallSeconds_;
    r["log"] = {{"lines", e.log().Lines().size()},
                {"errors", e.log().Count(LogLevel::Error)},
                {"missing_receivers", e.log().MissingReceivers()}};
    json store = json::object();
    if (store_)
        for (const auto& entry : store_->All())
            std::visit([&](const auto& v) { store[entry.key] = v; }, entry.value);
    r["store"] = store;
    r["screens"] = screens_->Report();
    JsonFields classWide;
    VisitClassWideValues(classWide);
    r["class_wide"] = classWide.out;
    std::ostringstream h;
    h << std::hex << std::setw(16) << std::setfill('0') << StateHash(e);
    r["state_hash"] = h.str();
    if (!frameMs_.empty()) {
        // Slow frames are the low fps: the 5th percentile of fps is the 95th of frame time.
        r["fps"] = {{"median", 1000.0 / std::max(1e-6, Percentile(frameMs_, 0.5))},
                    {"p5", 1000.0 / std::max(1e-6, Percentile(frameMs_, 0.95))}};
        r["cpu_ms"] = {{"simulation", Percentile(simMs_, 0.5)},
                       {"drawing", Percentile(drawMs_, 0.5)}};
    }
    for (const auto& [name, make] : sections_) r[name] = make();
    return r;
}

}  // namespace apex
