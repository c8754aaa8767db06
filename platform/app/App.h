#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/app/Settings.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/SavedStore.h"

namespace apex {
class AudioSystem;
class Gui;
class PhysicsWorld;
class Renderer;
class SdlInput;
class UiSystem;
}  // namespace apex

namespace apex {

// What the command line asks of a run.
struct AppOptions {
    bool headless = false;
    bool audioCapture = false;  // headless: mix the audio on the loopback device anyway
    // The longest run asked for with --seconds or --at: a day.
    static constexpr double kMaxSeconds = 86400;

    std::string scene;              // empty: build index 0
    bool sceneGiven = false;        // --scene was on the command line (an empty name is refused)
    std::optional<double> seconds;  // length of the run in unscaled seconds
    std::string input;              // scripted input file
    std::string store;              // empty: SavedStore::DefaultPath()
    std::string report;
    std::string log;
    std::string content;  // the content folder
    uint64_t seed = 1;
    bool listScenes = false;
    bool listFields = false;  // print every component's settings and runtime state, then end
    int screenWidth = 1280;
    int screenHeight = 800;
    std::string screenshot;   // write the window's picture here ...
    double screenshotAt = 0;  // ... this many seconds into the run, then end it
    std::string record;       // write the input of the run here, as an input script

    // Throws std::invalid_argument with a message for the user.
    static AppOptions Parse(const std::vector<std::string>& args);
    static const char* Usage();
};

// One run of the game: engine, store, input, scenes; the main loop; the report at exit.
class App {
  public:
    // Fixed frame time of headless runs.
    static constexpr double kHeadlessFrame = 1.0 / 60.0;

    using Registration = std::function<void(App&)>;
    explicit App(AppOptions options);
    ~App();

    Engine& engine() { return engine_; }
    InputState& input() { return input_; }
    ComponentRegistry& components() { return components_; }
    AssetRegistry& assets() { return assets_; }
    SceneManager& scenes() { return *scenes_; }
    SavedStore* store() { return store_.get(); }
    const AppOptions& options() const { return options_; }

    // Where the on-screen button of a driving action ("throttle", "reverse", "left", "right")
    // is, in pixels from the bottom-left; keys and gamepads press it with a virtual finger.
    using ButtonLocator = std::function<std::optional<Vec2>(std::string_view action)>;
    void SetButtonLocator(ButtonLocator locator) { locator_ = std::move(locator); }
    const ButtonLocator& buttonLocator() const { return locator_; }

    // Modules and the game add their report sections here.
    void AddReportSection(std::string name, std::function<nlohmann::json()> make);

    // Sets up store, input and build list, loads the first scene, runs, writes the report.
    // Returns the process exit status; errors go to `err`.
    int Run(std::ostream& out, std::ostream& err);

    // Pieces of Run, for tests that drive frames themselves.
    void Open();  // throws std::runtime_error (StoreError, SceneError, InputScriptError)
    void Frame(double dt);
    nlohmann::json Report() const;

  private:
    class InputFeed;
    class ScreenLog;
    AppOptions options_;
    Engine engine_;
    InputState input_;
    ComponentRegistry components_;
    AssetRegistry assets_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<SavedStore> store_;
    std::unique_ptr<InputFeed> feed_;
    std::unique_ptr<ScreenLog> screens_;
    const SavedStore* storeView_ = nullptr;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<Gui> gui_;
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<UiSystem> ui_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<SdlInput> sdl_;
    ButtonLocator locator_;
    // Per frame of a windowed run: whole frame, simulation and drawing, in ms.
    std::vector<double> frameMs_, simMs_, drawMs_;
    int RunWindowed(std::ostream& err);
    void OpenWindow();
    std::vector<std::pair<std::string, std::function<nlohmann::json()>>> sections_;
    double wallSeconds_ = 0;
};

}  // namespace apex
