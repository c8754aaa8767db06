#pragma once
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/Register.h"
#include "platform/app/App.h"
#include "platform/audio/Audio.h"
#include "platform/core/ClassWide.h"
#include "platform/core/Engine.h"
#include "platform/gui/Gui.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/SavedStore.h"
#include "platform/ui/Ui.h"
#include "tests/support/ContentDir.h"
#include "tests/support/InputFeed.h"

namespace front_test {

inline constexpr double kFrame = 1.0 / 60.0;

// A temporary content folder whose scenes each hold one marker object ("MenuMarker", ...).
struct TempFiles : apex::test::ContentDir {
    explicit TempFiles(const std::vector<std::string>& build = {"Menu", "Shop", "Race", "Loading"})
        : ContentDir("apex_front_b", build) {
        for (const auto& s : build) Scene(s, R"({"objects": [{"name": ")" + s + R"(Marker"}]})");
    }
};

// Answers the named messages it is given and notes each as "Name" or "Name arg"; `also` runs
// on every one, for tests that look at the world at that moment.
class Ear : public apex::Component {
    APEX_COMPONENT(Ear)
  public:
    explicit Ear(std::vector<std::string> names) : names_(std::move(names)) {}
    std::vector<std::string> got;
    std::function<void(const std::string&)> also;

    void Messages(apex::MessageTable& m) override {
        for (const std::string& n : names_)
            m.Add(n, [this, n](const apex::MessageArg& a) {
                std::string line = n;
                if (auto* i = std::get_if<int>(&a)) line += " " + std::to_string(*i);
                if (auto* b = std::get_if<bool>(&a)) line += *b ? " true" : " false";
                got.push_back(line);
                if (also) also(line);
                return true;
            });
    }

  private:
    std::vector<std::string> names_;
};

// Every key the store writes, in order: a trigger in the store's own file notes them, so the
// order is the one that reached the disk.
class WriteJournal {
  public:
    explicit WriteJournal(const std::string& path) {
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(db_, 2000);
        sqlite3_exec(db_,
                     "CREATE TABLE IF NOT EXISTS test_journal (seq INTEGER PRIMARY KEY, key TEXT);"
                     "CREATE TRIGGER IF NOT EXISTS test_note AFTER INSERT ON kv BEGIN "
                     "INSERT INTO test_journal (key) VALUES (new.key); END;",
                     nullptr, nullptr, nullptr);
    }
    ~WriteJournal() { sqlite3_close(db_); }
    WriteJournal(const WriteJournal&) = delete;
    WriteJournal& operator=(const WriteJournal&) = delete;

    std::vector<std::string> Keys() const {
        std::vector<std::string> out;
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db_, "SELECT key FROM test_journal ORDER BY seq", -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW)
            out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        return out;
    }
    void Clear() { sqlite3_exec(db_, "DELETE FROM test_journal", nullptr, nullptr, nullptr); }

  private:
    sqlite3* db_ = nullptr;
};

using InputFeed = apex::test::InputFeed;

// An engine with input, store, scenes, GUI, UI and silent audio on a 1280 x 800 screen, with
// the stand-in scene "Shop" loaded. Members are ordered so modules outlive the objects.
struct Rig {
    TempFiles files;
    apex::InputState input;
    InputFeed feed{input};
    apex::SavedStore store{files.store()};
    apex::Engine engine;
    apex::ComponentRegistry components;
    apex::AssetRegistry assets;
    std::unique_ptr<apex::SceneManager> scenes;
    std::unique_ptr<apex::Gui> gui;
    std::unique_ptr<apex::UiSystem> ui;
    std::unique_ptr<apex::AudioSystem> audio;

    Rig() {
        apex::ResetClassWideValues();  // they outlive scenes, and so tests
        input.SetScreenSize(1280, 800);
        engine.Provide<apex::InputState>(&input);
        engine.Provide<apex::SavedStore>(&store);
        engine.AddSubsystem(&feed);
        scenes =
            std::make_unique<apex::SceneManager>(engine, components, assets, files.root.string());
        scenes->LoadBuildList();
        scenes->LoadNow("Shop");
        gui = apex::Gui::Create(engine);
        ui = apex::UiSystem::Create(engine);
        audio = apex::AudioSystem::Create(engine, true, true);
    }
    ~Rig() { engine.DestroyAllObjects(); }

    void Frame(std::function<void(apex::InputState&)> events = {}) {
        feed.next = std::move(events);
        engine.Frame(kFrame);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // A press and release of the mouse in the middle of a virtual-screen rectangle (the screen is
    // as big as the virtual one); the click lands in the second frame.
    void Click(const apex::Rect& r) {
        const glm::vec2 p(r.x + r.width / 2, 800 - (r.y + r.height / 2));
        Frame([p](apex::InputState& in) {
            in.MouseMove(p);
            in.MouseDown(0, p);
        });
        Frame([p](apex::InputState& in) { in.MouseUp(0, p); });
    }
    // An object that comes to life only when the test activates it, after its fields are set.
    apex::GameObject& Dormant(const std::string& name, apex::GameObject* parent = nullptr) {
        apex::GameObject& o = engine.CreateObject(name, parent);
        o.SetActive(false);
        return o;
    }
    std::vector<std::string> Labels() const {
        std::vector<std::string> out;
        for (const auto& item : gui->DisplayList())
            if (item.kind == apex::GuiItem::Kind::Label) out.push_back(item.text);
        return out;
    }
    const apex::GuiItem* Drawn(const std::string& text) const { return gui->FindText(text); }
};

// Adds a test's events after the app has read its own input for the frame.
class LateFeed : public apex::Subsystem {
  public:
    explicit LateFeed(apex::InputState& in) : in_(in) {}
    std::function<void(apex::InputState&)> next;
    void BeginFrame(apex::Engine&) override {
        if (next) next(in_);
        next = nullptr;
    }

  private:
    apex::InputState& in_;
};

// The whole game, headless, on `content` and the store file `store`, opened on `scene`.
class AppRun {
  public:
    AppRun(const std::string& content, const std::string& store, const std::string& scene,
           const std::string& script = "") {
        apex::AppOptions o;
        o.headless = true;
        o.content = content;
        o.store = store;
        o.scene = scene;
        o.input = script;
        o.screenWidth = 1280;
        o.screenHeight = 800;
        app_ = std::make_unique<apex::App>(o);
        RegisterGameComponents(app_->components());
        late_ = std::make_unique<LateFeed>(app_->input());
        app_->engine().AddSubsystem(late_.get());
        // The pictures, styles and sounds of the game, whatever scenes the test brings.
        if (content != APEX_CONTENT_DIR) app_->assets().Index(APEX_CONTENT_DIR);
        app_->Open();
    }
    ~AppRun() {
        app_->engine().DestroyAllObjects();
        app_->engine().RemoveSubsystem(late_.get());
    }
    apex::App& app() { return *app_; }
    apex::Engine& engine() { return app_->engine(); }
    const std::string& scene() { return app_->scenes().currentName(); }
    apex::GameObject* Find(const std::string& name) { return engine().Find(name); }

    void Frame(std::function<void(apex::InputState&)> events = {}) {
        late_->next = std::move(events);
        app_->Frame(apex::App::kHeadlessFrame);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    void Until(double t) {
        while (engine().time().unscaledTime() + 1e-9 < t) Frame();
    }
    // A finger on the middle of a virtual-screen rectangle (the screen is as big as the virtual
    // one): down in one frame, up in the next, then a frame for what the click started.
    void Tap(const apex::Rect& r) {
        const glm::vec2 p(r.x + r.width / 2, 800 - (r.y + r.height / 2));
        Frame([p](apex::InputState& in) { in.TouchBegin(9, p); });
        Frame([](apex::InputState& in) { in.TouchEnd(9); });
        Frame();
    }
    int Errors() { return engine().log().Count(apex::LogLevel::Error); }
    int Missing() { return engine().log().MissingReceivers(); }

  private:
    std::unique_ptr<apex::App> app_;
    std::unique_ptr<LateFeed> late_;
};

}  // namespace front_test
